#pragma once
#include <optional>
#include <string>
#include <vector>

#include "match/ExpertPlanner.h"
#include "match/MatchRules.h"
#include "match/MatchState.h"
#include "match/Move.h"

namespace match {

// What TurnController tells the match screen (and the simulator's log) as play goes on. Forts
// report their own changes through FortObserver; these are the events around them. Every event
// arrives after the state it describes is in place, on the thread that runs the controller.

struct TurnStart {
    int colour = 0;
    bool human = false;            // a human acts now: End Turn (and pause) shown
    bool first = false;            // the match's first turn: no blink
    bool showMercenaries = false;  // colour 1's turn in a match where the bonus is still ready
};

// Why the computer attacked. The weighted walk: the weight of the option it chose, the total of
// all its options (hold first, then each link) and the whole number it drew from 0 to the total
// rounded down. The planner (the expert): what the capture would do, in `plan`.
struct AttackReason {
    double weight = 0;
    double total = 0;
    int draw = 0;
    std::optional<PlanReason> plan;
};

struct AttackReport {
    int colour = 0;  // the attacking (current) colour
    int from = 0, to = 0;
    int attackerTroops = 0, defenderTroops = 0;   // before the attack
    int defenderColour = 0;                       // before the attack
    std::vector<int> attackerDice, defenderDice;  // faces as counted
    int attackerTotal = 0, defenderTotal = 0;
    bool captured = false;
    double captureChance = 0;            // exact, from the troops and dice before the roll
    std::optional<AttackReason> reason;  // a computer seat's attack
};

struct MatchResult {
    MatchOutcome outcome = MatchOutcome::Win;
    const char* result() const { return outcomeText(outcome); }
    int mapNumber = 0;
    int nowturn = 0;  // r_nowturn: the colour that made the deciding attack
    bool isMultiplayer = false;
};

class MatchListener {
public:
    virtual ~MatchListener() = default;

    // A colour's turn starts (it owns forts). The screen marks its portrait; for a human it
    // blinks the colour's forts (unless first) and shows its End Turn button.
    virtual void turnStarted(const TurnStart& turn) { (void)turn; }
    // A colour found without forts at the start of its turn; it is skipped. The screen marks it
    // current and shows its eliminated face.
    virtual void colourEliminated(int colour, bool human) { (void)colour, (void)human; }
    // The colour's turn is over: hide its End Turn button. Comes after its reinforcement.
    virtual void turnEnded(int colour) { (void)colour; }
    virtual void reinforced(const ReinforceReport& report) { (void)report; }
    virtual void scoresChanged(const MatchState& state) { (void)state; }

    // An attack: started (ring and fight animation), dice rolled (the panel shows them; the
    // forts change right after), panel time over (remove the panel, clear the selection).
    virtual void attackStarted(int from, int to) { (void)from, (void)to; }
    virtual void attackResolved(const AttackReport& report) { (void)report; }
    virtual void attackFinished(int from, int to) { (void)from, (void)to; }

    // A planner seat starts a decision, and has made it (the move follows at once).
    virtual void planStarted(int colour) { (void)colour; }
    virtual void planMade(const PlannedMove& move) { (void)move; }

    // Colour 1 took the mercenaries; its reserve already holds the 10 troops.
    virtual void mercenariesUsed() {}

    // A move was played (by anyone, through TurnController::play or a computer seat) and its
    // own effects are in place: an attack's dice and capture (its panel still showing), an end
    // of turn's reinforcement with the turn passed on (before the next turn's events), the
    // mercenaries' reserve. `colour` played it. The recorder and stateHash take it from here.
    virtual void movePlayed(int colour, const Move& move) { (void)colour, (void)move; }

    // The end check found a result: no more input. The hand-over follows now or after a delay.
    virtual void matchDecided(const MatchResult& result, int delayMs) { (void)result, (void)delayMs; }
    // Hand the result to the result overlay (gotoResult).
    virtual void matchEnded(const MatchResult& result) { (void)result; }
};

// Writes the match to its record; the match screen passes the one bound to the record "Game".
class MatchSaver {
public:
    virtual ~MatchSaver() = default;
    virtual void saveMatch(const MatchState& state) = 0;
};

}  // namespace match
