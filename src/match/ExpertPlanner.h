#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "match/MatchState.h"
#include "match/RulesProfile.h"

namespace match {

// Why the planner chose its move, in a form the battle log turns into a few words.
struct PlanReason {
    enum class Kind {
        EndTurn,      // nothing left worth its risk
        CutsGroup,    // the capture splits `colour`'s best group (by `amount` yield)
        GainsYield,   // the capture grows the own best group (by `amount` yield)
        SafeCapture,  // a likely capture that weakens `colour`
        Weakens,      // an attack that mostly wears `colour` down
    };
    Kind kind = Kind::EndTurn;
    int colour = 0;  // the colour the move is about (the defender's), 0 for none
    int amount = 0;
};

// The reason in a few words, `side` naming the colour it is about ("cuts Red's group").
std::string reasonWords(const PlanReason& why, const std::string& side);
// The kind as a word for stored and dumped logs: "endTurn", "cutsGroup", "gainsYield",
// "safeCapture", "weakens"; and back (nothing for another word).
const char* reasonKindText(PlanReason::Kind kind);
std::optional<PlanReason::Kind> reasonKindFromText(const std::string& text);

// The planner's answer for one position: an attack, or the end of the turn.
struct PlannedMove {
    int from = 0, to = 0;  // both 0: end the turn
    bool endsTurn() const { return from == 0; }
    double chance = 0;  // the attack's exact capture chance
    double gain = 0;    // its value over ending the turn now, in the evaluation's troop units
    PlanReason reason;
    int work = 0;      // positions evaluated for this decision
    int playouts = 0;  // of them, whole playouts (the playouts method only)
};

// The weights of the evaluation, in troops: what a side's position is worth to it once its turn
// ends (reinforcement placed, the opponents' replies to come). Tuned by self-play against the
// hard computer on every free board.
struct PlannerWeights {
    double groupYield = 2.5;      // per unit of the own best group's yield (the income of every turn)
    double troops = 1.0;          // per own troop
    double lostTroops = 1.0;      // per own troop expected to be captured in the opponents' round
    double lostYield = 2.0;       // per unit of own best-group yield such a capture would cut
    double leaderYield = 1.0;     // per unit of the best opponent's group yield
    double opponentTroops = 0.3;  // per opponent troop, averaged over the opponents alive
    double forts = 0.3;           // per own fort
};

struct PlannerSettings {
    // Expectimax: exact chances down the chain of own attacks, the evaluation at its ends (the
    // shipped method). Playouts: each root option played on with sampled dice, the rest of the
    // own turn by its likeliest captures and the opponents' round by their rule, averaged; kept
    // to measure against (simulate --planner playouts), it wins less at the same work.
    enum class Method { Expectimax, Playouts };
    Method method = Method::Expectimax;
    std::uint64_t playoutSeed = 0x5eed;  // the playouts' own stream, mixed with the position
    int nodeBudget = 6000;               // positions evaluated per decision, the whole of its work
    // Positions per slice when a decision is spread over frames: about 1 ms of this machine, a
    // few in a phone's browser, well inside a frame.
    int sliceWork = 2000;
    int depth = 3;         // own attacks looked ahead, the root's included
    int rootBreadth = 10;  // root attacks searched deeper than one step
    int breadth = 4;       // attacks searched deeper below the root
    PlannerWeights weights;
};

// Plans a computer seat's turn with the rules: for the side to move it weighs each attack it can
// make by its exact capture chance (the odds table), looking ahead through the chain of its own
// further attacks, against ending the turn now, scoring the positions reached by the
// reinforcement they bring and the replies the opponents' rule is likely to make (the computer
// opponent's own weights). It never rolls a die and draws no random number: its choice is a
// function of the position and its settings alone, and its work is a fixed number of positions,
// so a seeded match is the same on every machine.
//
// A decision runs whole (decide) or in slices (begin, then step until it says done): the game
// spreads it over frames, and the result is the same either way.
class ExpertPlanner {
public:
    explicit ExpertPlanner(PlannerSettings settings = {});

    // The move for the current colour of `state`. `hiddenFrom`, when not 0, is the colour whose
    // view is planned for: troop numbers hidden from it are not read (the hint of a human seat).
    PlannedMove decide(const MatchState& state, const RulesProfile& profile, int hiddenFrom = 0);

    void begin(const MatchState& state, const RulesProfile& profile, int hiddenFrom = 0);
    // Searches up to `rootMoves` more root attacks; true once the decision is made.
    bool step(int rootMoves = 1);
    // Searches root attacks (at least one) until `positions` more positions were evaluated, or
    // the decision is made; true then. A slice of the game's frame is a number of positions, not
    // a time, so a match plays the same frame for frame on every machine.
    bool stepFor(int positions);
    // Positions evaluated so far in the decision in progress (or the last one).
    int workDone() const { return nodes; }
    bool busy() const { return running; }
    const PlannedMove& result() const { return answer; }

    const PlannerSettings& settings() const { return config; }

    // A position as the planner sees it: owners and troops of at most 64 forts in arrays and
    // sets of bits, cheap to copy at every step of the search.
    struct Position {
        using Word = std::uint64_t;
        std::array<std::int8_t, 64> owner{};
        std::array<std::int8_t, 64> troops{};
        std::array<Word, MatchState::maxColours + 1> owned{};
        std::array<int, MatchState::maxColours + 1> reserve{};
    };
    // The value of `p` for `me` once its turn ends there (exposed for tests and tuning).
    double evaluate(const Position& p, int me) const;
    // Whether the board fits the planner (at most 64 forts); beyond, the caller plays the rule.
    static bool fits(const MatchState& state) { return state.fortCount() <= 64; }

private:
    struct Candidate {
        int from = 0, to = 0;
        double chance = 0;
        double capturedValue = 0, heldValue = 0;  // each outcome with the turn ended there
        double value = 0;                         // one step: the two outcomes weighed by their chances
    };
    // The attacks of `p`, each looked at one step deep (two positions of the budget), best first;
    // those beyond `limit` positions are left out.
    void candidates(const Position& p, std::vector<Candidate>& out, int limit);
    // The value of `p` (whose own value, the turn ended there, is `known`) when its side may go on.
    double search(const Position& p, double known, int depth, int limit);
    double attackValue(const Position& p, const Candidate& c, int depth, int limit);
    Position captured(const Position& p, int from, int to) const;
    Position held(const Position& p, int from) const;
    int bestGroup(std::uint64_t set) const;
    void finish();
    PlanReason reasonFor(const Candidate& c) const;
    double playoutValue(int option, int limit);
    double playout(Position p, int option);
    void rollAttack(Position& p, int from, int to, int colour);
    void reinforceSampled(Position& p, int colour);
    void opponentTurn(Position& p, int colour);

    PlannerSettings config;
    // The board, fixed for a decision.
    int fortCount = 0;
    int colours = 0;
    int me = 0;
    int difficulty = 1;
    bool hardTerms = true;
    std::array<std::uint64_t, 64> links{};    // each fort's own linkTable as a set
    std::array<std::uint64_t, 64> joiners{};  // the forts whose linkTable names it
    std::array<int, 64> yields{};
    std::array<double, 64> sign{};
    std::vector<std::vector<int>> linkLists;
    Position root;

    // The decision in progress.
    bool running = false;
    int nodes = 0;
    std::vector<Candidate> rootMoves;
    std::size_t nextRoot = 0;
    double endValue = 0;
    std::vector<double> rootValues;
    PlannedMove answer;
    std::vector<std::vector<Candidate>> scratch;  // candidate lists per depth, kept for their room
    int playoutCount = 0;
    bool endPending = false;  // playouts: ending the turn still to be played out
    engine::Random playoutRng;
};

}  // namespace match
