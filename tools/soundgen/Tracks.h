#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

// What the game plays: five music tracks and eleven cues, each under its file name in audio/.
namespace soundgen {

struct Piece {
    std::string file;  // e.g. "audio/Ri001.mp3"
    int rate;          // sample rate of the render
    int kbps;          // encoder bit rate
    std::function<Buffer()> render;
};

std::vector<Piece> allPieces();

}  // namespace soundgen
