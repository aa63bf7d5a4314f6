#pragma once
#include "Sheet.h"

// The pictures of the match's additions (odds badges and switch, battle log, hand-off banners,
// fast-turn marker), drawn at fixed spots in the free band of "image/app_ui.png" below the
// portraits, so the packed first sheet keeps its room.
namespace artgen {

void addMatchExtras(Sheet& sheet);

}  // namespace artgen
