#pragma once
#include <optional>
#include <vector>

#include "match/MatchState.h"
#include "match/RandomSource.h"
#include "match/RulesProfile.h"

namespace match {

// The computer's play of one turn: a walk over the forts in number order (computerScan) and, at
// each own fort with at least 2 troops, a weighted draw between holding and attacking one of its
// enemy neighbours (computerFortMove). It only decides; TurnController carries the decisions out
// in time (attacks, the continuation timer, the next turn), so the walk is a loop there and not
// a chain of calls.
class ComputerOpponent {
public:
    ComputerOpponent(MatchState& state, RandomSource& rng, const RulesProfile& profile);

    // The walk up to the next fort to decide at: an own fort with at least 2 troops stops it, any
    // other fort is passed. 0 once the last fort is passed (and the scan position back at 0): the
    // walk, and with it the turn, is over. Nothing happens between passing one fort and the next,
    // so one call walks the whole stretch.
    int computerScan();

    // The decision at a fort of the current colour: the neighbour to attack, or nothing to hold.
    std::optional<int> computerFortMove(int fortNo) {
        const int target = attackTarget(fortNo);
        return target != 0 ? std::optional<int>(target) : std::nullopt;
    }
    // The same decision as a plain number, 0 to hold: the turn asks it hundreds of times a match,
    // and a returned optional goes through memory where a number stays in a register.
    int attackTarget(int fortNo);

    // ---- The weight table, exposed for tests and tools ----
    struct Weights {
        std::vector<double> options;  // [0] hold, [i] link i of the linkTable, in listed order
        double total = 0;
    };
    // The hold factor h and attack scale a for a fort with `troops` troops.
    double hardHoldFactor(int colour) const;
    double attackScale(int troops) const;
    Weights weights(int fortNo, double holdFactor, double scale) const;
    // The same into `w`, reusing its storage.
    void fillWeights(int fortNo, double holdFactor, double scale, Weights& w) const;
    // Walks the options subtracting each weight from r; the first that brings r to 0 or below
    // wins (so r = 0 always holds). Nothing chosen also holds. Result: index into options.
    static int choose(const Weights& weights, int r);

    // True when no computer fort can ever attack again and no troop can ever be placed: every
    // fort holds 10 (so every hold weight is 0 and every room is 0) and no fort's attack weights
    // reach 1 (so the draw from 0 to the rounded-down total is always 0, which holds). Such a
    // board never changes again; with computers in every seat the match cannot end.
    static bool isDeadlocked(const MatchState& state, const RulesProfile& profile);

    // The last draw computerFortMove made: the chosen option (0 hold) and its weight, the total
    // of all options and the number drawn. The battle log gives it as a computer attack's reason.
    struct Decision {
        int choice = 0;
        double weight = 0;
        double total = 0;
        int draw = 0;
    };
    const Decision& lastDecision() const { return decision; }
    // A new match on the same state: no decision made yet.
    void newMatch() { decision = Decision{}; }

private:
    MatchState& state;
    RandomSource& rng;
    RulesProfile profile;  // a copy: small, and fixed for the match
    Decision decision;
    Weights scratch;  // the weights of the last decision, kept so a decision allocates nothing
};

}  // namespace match
