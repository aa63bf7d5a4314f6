/*
 * Looks up the capture chance between two forts on the board and words it as a percentage. Fort
 * numbers run from 1 to fortCount(), and one outside that yields no value rather than reaching
 * state.fort().
 */
#include "match/AttackOdds.h"

#include <algorithm>
#include <cmath>

#include "match/MatchState.h"
#include "match/RulesProfile.h"

namespace match {

std::optional<double> captureChanceOf(const MatchState& state, const RulesProfile& profile, int from,
                                      int to) {
    if (from < 1 || from > state.fortCount() || to < 1 || to > state.fortCount()) return std::nullopt;
    const Fort& a = state.fort(from);
    const Fort& d = state.fort(to);
    return AttackOdds::captureChance(
        a.getNumber(), d.getNumber(),
        diceHandicapped(a.getFlag(), state.difficulty, profile.easyDiceHandicap),
        diceHandicapped(d.getFlag(), state.difficulty, profile.easyDiceHandicap));
}

std::optional<double> shownCaptureChance(const MatchState& state, const RulesProfile& profile, int from,
                                         int to) {
    // The range is checked first, since numberShown() needs a valid fort.
    if (to < 1 || to > state.fortCount() || !state.fort(to).numberShown()) return std::nullopt;
    return captureChanceOf(state, profile, from, to);
}

std::string percentText(double chance) {
    long percent = std::lround(chance * 100);
    // A chance of 0.004 rounds to 0 and is raised to 1; 0.998 rounds to 100 and is lowered to 99.
    if (chance > 0 && chance < 1) percent = std::clamp(percent, 1L, 99L);
    return std::to_string(percent) + "%";
}

}  // namespace match
