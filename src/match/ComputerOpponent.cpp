/*
 * Decides a computer seat's turn one fort at a time. The scan position kept in the match state
 * lets computerScan resume, so a caller can alternate it with attackTarget until the scan answers
 * 0. attackTarget turns a fort's troops and links into a weight list with the hold option first,
 * draws one number up to the total and lets choose map it to an option. No troops or flags are set
 * here.
 */
#include "match/ComputerOpponent.h"

#include <cmath>

namespace match {

ComputerOpponent::ComputerOpponent(MatchState& state, RandomSource& rng, const RulesProfile& profile)
    : state(state), rng(rng), profile(profile) {}

// The position is stored at the fort that stopped the walk, so the next call goes on from there
// whether that fort held or attacked.
int ComputerOpponent::computerScan() {
    const int c = state.currentColour;
    for (int no = state.nextFortOf(c, state.scanPosition); no != 0; no = state.nextFortOf(c, no))
        if (state.fort(no).getNumber() > 1) {
            state.scanPosition = no;
            return no;
        }
    state.scanPosition = 0;
    return 0;
}

// Few troops per fort give a large factor and so more holding. With 3 forts, 9 troops and a score
// of 3 the base is 18 / 15 = 1.2 and the factor 1.44.
double ComputerOpponent::hardHoldFactor(int colour) const {
    int n = 0;
    int m = 0;
    for (const Fort& f : state.allForts())
        if (f.getFlag() == colour) {
            ++n;
            m += f.getNumber();
        }
    const double s = state.scores[static_cast<std::size_t>(colour)];
    const double denominator = m + 2 * s;
    if (denominator <= 0) return 0;  // a colour without forts never gets here; keep the draw defined
    const double base = 6.0 * n / denominator;
    return base * base;
}

// Only attack weights are scaled, so 0.5 makes a small garrison hold relatively more often.
double ComputerOpponent::attackScale(int troops) const {
    if (!profile.hardTerms || (state.difficulty != 2 && state.difficulty != expertDifficulty)) return 1;
    return troops <= 6 ? 0.5 : 1;
}

ComputerOpponent::Weights ComputerOpponent::weights(int fortNo, double holdFactor, double scale) const {
    Weights w;
    fillWeights(fortNo, holdFactor, scale, w);
    return w;
}

void ComputerOpponent::fillWeights(int fortNo, double holdFactor, double scale, Weights& w) const {
    const Fort& fort = state.fort(fortNo);
    const int t = fort.getNumber();
    // The total is summed in option order as each option is worked out: the same additions, in
    // the same order, as summing the finished list.
    w.options.clear();
    w.options.push_back((MatchState::troopCap - t) * holdFactor);
    w.total = 0;
    w.total += w.options[0];
    for (int link : fort.linkTable) {
        const Fort& other = state.fort(link);
        const double x =
            other.getFlag() == state.currentColour ? 0.0 : (t - 1) * scale * fort.sign / other.getNumber();
        // An own neighbour gets weight 0 but keeps its slot, so option i stays entry i - 1 of the
        // link table.
        w.options.push_back(x);
        w.total += x;
    }
}

// With weights {2, 0, 3}, r = 2 holds, while r = 3 leaves 1 after the first two and stops at
// option 2.
int ComputerOpponent::choose(const Weights& weights, int r) {
    double left = r;
    for (std::size_t i = 0; i < weights.options.size(); ++i) {
        left -= weights.options[i];
        if (left <= 0) return static_cast<int>(i);
    }
    return 0;
}

bool ComputerOpponent::isDeadlocked(const MatchState& state, const RulesProfile& profile) {
    for (const Fort& f : state.allForts())
        if (f.getNumber() < MatchState::troopCap) return false;
    // Every fort is full: the scale at 10 troops is 1 at any difficulty, every defender holds 10.
    (void)profile;
    for (const Fort& f : state.allForts()) {
        double total = 0;
        for (int link : f.linkTable)
            if (state.fort(link).getFlag() != f.getFlag())
                total += (MatchState::troopCap - 1) * f.sign / MatchState::troopCap;
        // At sign 1, one enemy neighbour gives 0.9, rounded down to 0; two give 1.8, enough to
        // draw a 1 and attack.
        if (std::floor(total) >= 1) return false;
    }
    return true;
}

int ComputerOpponent::attackTarget(int fortNo) {
    if (profile.skipFortWithOwnLinksOnly && !state.linksBeyond(fortNo, state.currentColour)) return 0;
    const Fort& fort = state.fort(fortNo);
    const int colour = fort.getFlag();
    double h;
    if (profile.holdFactorDrawnOnce)
        h = state.holdFactor[static_cast<std::size_t>(colour)];
    else if (profile.hardTerms && (state.difficulty == 2 || state.difficulty == expertDifficulty))
        h = hardHoldFactor(colour);
    else
        h = rng.range(0, 5);
    Weights& w = scratch;
    fillWeights(fortNo, h, attackScale(fort.getNumber()), w);
    const int r = rng.range(0, static_cast<int>(std::floor(w.total)));
    const int choice = choose(w, r);
    // Stored before the hold returns, so lastDecision explains a drawn hold as well as an attack.
    decision = Decision{choice, w.options[static_cast<std::size_t>(choice)], w.total, r};
    if (choice == 0) return 0;
    return fort.linkTable[static_cast<std::size_t>(choice - 1)];
}

}  // namespace match
