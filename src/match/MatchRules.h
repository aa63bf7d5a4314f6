#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/MatchState.h"
#include "match/PlayerTable.h"
#include "match/RandomSource.h"
#include "match/RulesProfile.h"

namespace match {

// The rules of a match as plain functions of its state: set-up, owner draw and troop
// distribution, reinforcement and groups, scores, hidden numbers, dice and the end-of-match
// table. TurnController strings them together in time; the tests call them one by one.
//
// How the match core says no, everywhere: a step that is done or refused returns
// std::optional<std::string>, nothing when done, else why not in words a player or a board
// author understands (a "problem", a "refusal"); a step that makes something returns
// std::optional<T> and says why not in a std::string& error it is handed. A report that carries
// more than the verdict (a replay's) keeps its problem as the same optional text.

// ---- Set-up -------------------------------------------------------------------------------

struct NewMatchOptions {
    int mapNumber = 0;
    std::array<SlotKind, PlayerTable::slotCount> slots{};
    int difficulty = 1;
    int speed = 1;
    bool operator==(const NewMatchOptions&) const = default;
};

// A board the rules can play: forts numbered 1..F, every link naming a fort of the board.
// Nothing when sound, else what is wrong.
std::optional<std::string> boardProblem(const Board& board);

// New free match: the slot walk, races, forts with owners and troops. The caller seeds `rng`
// (from the clock in whole seconds for a real match). Nothing, with `error` said, when the board
// or the slots cannot make a match.
std::optional<MatchState> newMatch(const Board& board, const NewMatchOptions& options, RandomSource& rng,
                                   std::string& error);
// The same into `state`, whatever it held before (MatchState::resetWithForts): the simulator plays
// every match on one state. Nothing when the match is built, else why not, as newMatch says it.
std::optional<std::string> newMatchInto(MatchState& state, const Board& board, const NewMatchOptions& options,
                                        RandomSource& rng);

// A match on a battle board, as the tutorial starts one: owners and troops from each fort's
// `born`, match type "1", race c for colour c, and one hold factor (0..5) drawn per colour for a
// rules profile that keeps it (RulesProfile::holdFactorDrawnOnce). A fort without a sound `born`
// refuses the board.
std::optional<MatchState> newBattleMatch(const Board& board, const NewMatchOptions& options,
                                         RandomSource& rng, std::string& error);

// Draws the owner of every fort uniformly from 1..P until each colour owns at least two.
// A board with fewer than 2 × P forts can never pass, so it is refused: the error says so and
// nothing changes.
std::optional<std::string> assignOwners(MatchState& state, RandomSource& rng);

// Each colour reaches max(its fort count, 3F/P rounded down) troops, at most 10 a fort.
void distributeTroops(MatchState& state, RandomSource& rng);

// ---- Reinforcement, groups and scores -----------------------------------------------------

struct ReinforceReport {
    int colour = 0;
    int gained = 0;           // largestGroupYield at the end of the turn
    std::vector<int> placed;  // fort numbers, one per troop, in placing order
    int reserve = 0;          // left over for later turns
    bool cue = false;         // the cue "up" plays
};

ReinforceReport reinforce(MatchState& state, int colour, RandomSource& rng, const RulesProfile& profile);
// The same into `report`, whose list of placed forts keeps its room from turn to turn.
void reinforce(MatchState& state, int colour, RandomSource& rng, const RulesProfile& profile,
               ReinforceReport& report);

// Total yield of the group grown from `fortNo` among `fortsOfColour`: a fort joins when its own
// linkTable names a fort already in the group.
int groupYield(const MatchState& state, int fortNo, const std::vector<int>& fortsOfColour);
// The best groupYield over `forts`; 0 for none.
int largestGroupYield(const MatchState& state, int colour, const std::vector<int>& forts);
// The same for the colour's own forts on the board as it stands, from the groups the state
// keeps (MatchState::GroupCache): only colours whose forts changed owner are grown again.
int bestGroupYield(const MatchState& state, int colour);

// Score of every colour 1..P: its best group yield plus reserve, into state.scores. An attack
// changes the groups of its two colours only, a reinforcement none, so each call grows again
// just the groups of colours whose forts changed owner since the last.
void refreshScores(MatchState& state);

// ---- Hidden troop numbers (hard difficulty) -----------------------------------------------

// Hides every number except those of the colour's forts and of the forts they link to.
void applyVisibility(MatchState& state, int colour, const RulesProfile& profile);
// After a capture during a human turn: shows the numbers of the captured fort's neighbours.
void applyVisibilityFromFort(MatchState& state, int fortNo, const RulesProfile& profile);

// ---- Dice ---------------------------------------------------------------------------------

// The value a drawn face counts for: at easy difficulty the faces of every colour but 1 count
// 60 % of the drawn face, rounded up (1 2 2 3 3 4).
int countedFace(int drawn, int colour, int difficulty, bool easyHandicap);

struct DiceRoll {
    std::vector<int> faces;  // as counted
    int total = 0;
};
DiceRoll rollDice(RandomSource& rng, int dice, int colour, int difficulty, bool easyHandicap);
// The same into `faces` (its room kept), returning the total: an attack rolls into the report
// its controller keeps instead of allocating two lists per attack.
int rollDice(std::vector<int>& faces, RandomSource& rng, int dice, int colour, int difficulty,
             bool easyHandicap);

// ---- End of match -------------------------------------------------------------------------

enum class MatchOutcome { Win, Lose };
const char* outcomeText(MatchOutcome outcome);  // "win" / "lose"

struct MatchEndDecision {
    MatchOutcome outcome = MatchOutcome::Win;
    int delayMs = 0;  // before the result is handed over
    int nowturn = 0;  // r_nowturn
};

// The end-of-match table of the profile, on the current board; nothing while play goes on.
std::optional<MatchEndDecision> evaluateMatchEnd(const MatchState& state, const RulesProfile& profile);

}  // namespace match
