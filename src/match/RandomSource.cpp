/*
 * Gives the clock seed and replays recorded draws, turning to its own generator for good after the
 * first mismatch.
 */
#include "match/RandomSource.h"

#include <ctime>
#include <string>

namespace match {

std::uint64_t SeededRandom::clockSeed() { return static_cast<std::uint64_t>(std::time(nullptr)); }

int ReplayRandom::drawRange(int lo, int hi) {
    if (fault) return fallback.uniform(lo, hi);
    // Counted before the checks, so used() includes the draw that failed: a fourth draw from three
    // recorded ones leaves it at 4.
    const std::size_t at = next++;
    if (at >= recorded.size()) {
        if (!fault)
            fault = "draw " + std::to_string(at + 1) + ": past the " + std::to_string(recorded.size()) +
                    " recorded draws";
        return fallback.uniform(lo, hi);
    }
    const int v = recorded[at];
    if (v < lo || v > hi) {
        if (!fault)
            fault = "draw " + std::to_string(at + 1) + ": recorded " + std::to_string(v) + " is outside " +
                    std::to_string(lo) + ".." + std::to_string(hi);
        return fallback.uniform(lo, hi);
    }
    return v;
}

}  // namespace match
