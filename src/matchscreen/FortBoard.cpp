/*
 * Turns a script's "tap fort N" into a real tap at the fort's place on the screen, so it takes the
 * same input path as a player's.
 */
#include "matchscreen/FortBoard.h"

#include <cstdlib>

#include "engine/Runtime.h"
#include "match/MatchState.h"

namespace match {

std::optional<bool> FortBoard::tapFort(engine::Runtime& rt, const std::vector<std::string>& w,
                                       std::string& error) const {
    // No value means the words are another command; false means this command failed, with the
    // reason in error.
    if (w.size() != 3 || w[0] != "tap" || w[1] != "fort") return std::nullopt;
    const MatchState* state = matchState();
    if (!state) {
        error = "no match is on screen";
        return false;
    }
    char* end = nullptr;
    const long no = std::strtol(w[2].c_str(), &end, 10);
    // The end check turns down trailing characters such as "3x"; an empty word parses as 0 and
    // fails the range.
    if (*end != '\0' || no < 1 || no > state->fortCount()) {
        error = "'" + w[2] + "' is not a fort of this board (1.." + std::to_string(state->fortCount()) + ")";
        return false;
    }
    const engine::Point p = fortScreenPosition(int(no));
    rt.input.tap(p.x, p.y);
    rt.settle();
    return true;
}

}  // namespace match
