#pragma once
#include <array>
#include <optional>
#include <vector>

#include "match/BattleLog.h"
#include "match/ComputerOpponent.h"
#include "match/ExpertPlanner.h"
#include "match/MatchEvents.h"
#include "match/MatchRules.h"
#include "match/MatchState.h"
#include "match/Move.h"
#include "match/RandomSource.h"
#include "match/RulesProfile.h"
#include "match/Scheduler.h"

namespace match {

// Where a planner seat's decisions come from when they are not made here: a device of an online
// match plays the decisions the server's planner made, as it plays the server's dice, and never
// plans itself.
class PlanFeed {
public:
    virtual ~PlanFeed() = default;
    // The next decision for the current colour of `state`; nothing when the feed has none left
    // (the controller then ends the turn, and the feed knows it ran dry).
    virtual std::optional<PlannedMove> nextPlan(const MatchState& state) = 0;
};

// The turn cycle of a match: whose turn it is, what ending and starting a turn does, attacks in
// time (board changed at once, panel time, then the end check), the computer's turns on their
// timers, and the end of the match. The match screen, the tutorial (with its rules profile) and
// the simulator all drive a match through this one class.
//
// States of a turn:
//   human, idle          -- play(attack) -> human, battle; play(end turn) -> next colour
//   human, battle        -- battleTime  -> end check -> human, idle (or match over)
//   computer, waiting    -- 1000 ms     -> computer, walking
//   computer, walking    -- attack      -> computer, attacking; last fort -> next colour
//   computer, attacking  -- battleTime  -> end check; + 600 ms -> walking (or follow-through)
//   match over           -- the result is handed over now, or 2000 ms later for a "win"
//
// Every timer goes through the Scheduler given here, and the controller cancels its own on
// stop() and destruction, so the scheduler must outlive it.
//
// From a screen: build the MatchState (newMatch, newBattleMatch or SavedMatch::resume), register
// the fort tokens with state.addObserver (setFlag/setNumber/hidden numbers arrive there, the
// model already changed), make the controller with a TimerScheduler over the managed timers,
// a SeededRandom seeded from the clock and the SavedMatch, add the screen as a MatchListener,
// and call start() on entering. Every move of a player goes to play() (see Move.h): the board
// view's selection rule asks canSelect/canAttack and hands in the attack, End Turn and the bonus
// hand in theirs; a closed overlay's speed goes to setSpeed; matchEnded is the cue for
// gotoResult. The computer seats' moves go through the same door from inside. Listener calls arrive inside
// the controller's own calls: a listener must not call back into the controller from them.
class TurnController {
public:
    TurnController(MatchState& state, Scheduler& scheduler, RandomSource& rng,
                   RulesProfile profile = RulesProfile::freeMatch(), MatchSaver* saver = nullptr);
    ~TurnController();
    TurnController(const TurnController&) = delete;
    TurnController& operator=(const TurnController&) = delete;

    void addListener(MatchListener* listener);
    void removeListener(MatchListener* listener);

    // Who plays a colour: by default the computer plays the "computer" slots and humans play
    // colour 1 and the "player" slots. The simulator hands every seat to the computer; the
    // rules (dice, end check, hidden numbers) still see the colours as the slots say.
    void setComputerSeat(int colour, bool computer);
    void playEverySeat();
    bool isComputerSeat(int colour) const;
    // A computer seat whose turns the planner plays (the expert) instead of the weighted walk.
    // On the expert difficulty every computer slot is one; the simulator picks seats itself.
    void setPlannerSeat(int colour, bool planned);
    bool isPlannerSeat(int colour) const;
    void setPlannerSettings(const PlannerSettings& settings) { planner = ExpertPlanner(settings); }
    // Planner seats take their decisions from `feed` instead of planning (null: they plan). The
    // listeners hear each one in planMade as if it had been made here.
    void setPlanFeed(PlanFeed* feed) { planFeed = feed; }

    // ---- The planner in slices ----
    // Off (the default), a planner seat decides at once when its timer fires. On (the match
    // screen), the decision then runs a slice of PlannerSettings::sliceWork positions at a time,
    // each on a call 1 ms after the last, which the screen's timers run once a frame; the move
    // follows on the slice that finishes it. The decision is the same either way.
    void setPlanInSlices(bool on) { planInSlices = on; }
    bool planning() const { return planPending; }

    // The state holds a new match now (newMatchInto on the same state, by the simulator, which
    // plays thousands on one state and one controller): everything of the last match is
    // forgotten as if the controller were built for the new one (pending timers, fast turns, the
    // battle log, whose places keep their room; the seats follow the new slots). Listeners stay.
    void newMatch();

    // Entering the match: scores, the entry save, then the current colour's turn begins.
    void start();
    // Leaving it: every pending timer of the match is cancelled.
    void stop();
    // The match ends without a decision of its own (given up, its result already shown): it is
    // over, so nothing can be played and a battle still on its timer cannot decide it again.
    void abandon();

    // ---- Moves handed in from outside (a human at the screen, a replay, a remote player) ----
    // The answer to play(): played, or the refusal in the player's words (nothing happened).
    struct MoveResult {
        std::optional<std::string> refusal;
        explicit operator bool() const { return !refusal; }
    };
    // The one door for a move: an attack starts (board changed at once, panel time, then the end
    // check), an end of turn reinforces and passes the turn on, the mercenaries put colour 1's 10
    // troops into its reserve and save (the screen checks and spends "helpNum" itself before).
    // An attack or an end of turn is refused outside a turn played from outside (a computer seat
    // plays), during a battle and once the match is decided; see moveRefusal for the rest.
    MoveResult play(const Move& move);
    // Why play(move) would refuse it now; nothing when it would be played.
    std::optional<std::string> refusal(const Move& move) const;
    // An own fort with 2 or more troops, during a turn played from outside with no panel showing.
    bool canSelect(int fortNo) const;
    // canSelect(from) and `to` is a linked fort of another colour: play(Move::attack) would take it.
    bool canAttack(int from, int to) const;
    // After an overlay closes: the speed is read again and battleTime follows it.
    void setSpeed(int speed);
    // The panel time of an attack: the speed's, or the profile's fixed one, divided while fast
    // turns run.
    int battleTime() const;

    // ---- Fast computer turns ----
    // While on, the computer's start and continuation timers and the panel time are divided by
    // fastTurnsDivisor. Only a computer turn can switch it on; the next human turn to begin
    // switches it off, so it lasts for the rest of the round. A timer already running keeps
    // the time it was given.
    static constexpr int fastTurnsDivisor = 4;
    bool startFastTurns();
    bool fastTurns() const { return fast; }

    // The last attacks of the match, newest first (the luck ledger is in the state).
    const BattleLog& battleLog() const { return log; }

    // ---- The rules' operations, in time ----
    void nextTurn();
    void computerScan();
    void computerFortMove(int fortNo);
    const ReinforceReport& reinforce(int colour);
    void refreshScores();
    void applyVisibility(int colour);
    void applyVisibilityFromFort(int fortNo);
    void checkMatchEnd();
    void saveMatch();

    const MatchState& state() const { return s; }
    const RulesProfile& rules() const { return profile; }
    bool computerTimerPending() const { return startTimer != 0 || continuationTimer != 0 || sliceTimer != 0; }

private:
    enum class Step { Idle, NextTurn, Scan, FortMove, Plan };
    struct Next {
        Step step = Step::Idle;
        int fort = 0;
    };

    // Runs steps until one waits on a timer or a human: the walk over the forts, holds, skips of
    // eliminated colours and whole fortless computer turns loop here instead of recursing.
    void pump(Next next);
    Next beginTurn(bool first);
    Next nextTurnStep();
    Next scanStep();
    Next fortMoveStep(int fortNo);
    Next planStep();
    Next planned(const PlannedMove& move);
    // Who hands a move in: a player from outside (play), the computer's walk or the planner; the
    // computer's own go on after the panel time with their next decision.
    enum class By { Outside, Walk, Planner };
    // A move of the current colour (colour 1 for the mercenaries), already found legal: its
    // effects, movePlayed, and what runs next.
    Next apply(const Move& move, By by, std::optional<AttackReason> reason = std::nullopt);
    void passTurn();
    void moved(int colour, const Move& move);

    void startAttack(int from, int to, std::optional<AttackReason> reason = std::nullopt);
    int paced(int ms) const;
    void resolveAttack(std::optional<AttackReason> reason);
    void removePanel(int from, int to);
    void continueAfterAttack(int defender);
    void handOver(const MatchResult& result);
    void cancelComputerTimers();
    void cancel(Scheduler::Handle& handle);
    void seatsFromSlots();

    MatchState& s;
    Scheduler& scheduler;
    RandomSource& rng;
    RulesProfile profile;
    MatchSaver* saver;
    ComputerOpponent computer;
    std::vector<MatchListener*> listeners;
    std::array<bool, MatchState::maxColours + 1> computerSeat{};
    std::array<bool, MatchState::maxColours + 1> plannerSeat{};
    ExpertPlanner planner;
    PlanFeed* planFeed = nullptr;
    bool planInSlices = false;
    bool planPending = false;
    Scheduler::Handle sliceTimer = 0;
    void planSlice();
    Scheduler::Handle startTimer = 0;
    Scheduler::Handle continuationTimer = 0;
    Scheduler::Handle panelTimer = 0;
    Scheduler::Handle resultTimer = 0;
    int fortlessStreak = 0;
    bool fast = false;
    BattleLog log;
    // The last attack and reinforcement as the listeners were told them, kept so that their lists
    // (dice, placed forts) keep their room instead of being allocated for each one.
    AttackReport attack;
    ReinforceReport reinforcement;
};

}  // namespace match
