#pragma once
#include "screens/BoardPictures.h"

namespace app {

// The game's board painter: the art tool's own (boardart), in the slices BoardPictures steps
// through, one a frame.
screens::BoardPictures::Painter boardArtPainter();

}  // namespace app
