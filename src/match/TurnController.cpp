/*
 * Runs a match turn by turn: attacks with their dice, reinforcement, the computer's decisions,
 * saves and the end check. Outside moves enter by play(), which checks them before apply(); the
 * walk and the planner check their attacks and reach the same apply(). Steps return the next step
 * and pump() loops over them until Idle, when a timer or a human has to act. An attack changes the
 * board at once; its panel timer then clears the battle and checks the end, and a second, later
 * timer lets a computer seat go on. A timer handle of 0 means nothing is waiting.
 */
#include "match/TurnController.h"

#include <algorithm>

#include "match/AttackOdds.h"

namespace match {

// The walk's opponent is given the member profile, not the parameter of the same name, which is
// gone once the constructor returns. That works because profile is declared before computer and so
// is initialised first.
TurnController::TurnController(MatchState& state, Scheduler& scheduler, RandomSource& rng,
                               RulesProfile profile, MatchSaver* saver)
    : s(state),
      scheduler(scheduler),
      rng(rng),
      profile(profile),
      saver(saver),
      computer(s, rng, this->profile) {
    seatsFromSlots();
}

TurnController::~TurnController() { stop(); }

// Colours count from 1, so place 0 of both arrays stays unused. A colour without a slot gets no
// computer seat. This overwrites choices made with the setters.
void TurnController::seatsFromSlots() {
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        const Slot* slot = s.players.slotOfColour(c);
        const bool computerPlays = slot && slot->kind == SlotKind::Computer;
        computerSeat[static_cast<std::size_t>(c)] = computerPlays;
        plannerSeat[static_cast<std::size_t>(c)] = computerPlays && s.difficulty == expertDifficulty;
    }
}

// Timers go first, so none set for the last match can fire on the new board. Seats are read from
// the slots again, so a caller that wants playEverySeat() or its own planner seats has to ask for
// them after this call.
void TurnController::newMatch() {
    stop();
    computer.newMatch();
    seatsFromSlots();
    fortlessStreak = 0;
    fast = false;
    log.clear();
}

// Null and a listener already in the list are ignored, so nobody hears an event twice.
void TurnController::addListener(MatchListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void TurnController::removeListener(MatchListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Taking the computer off a seat leaves its planner mark set; that has no effect meanwhile, since
// beginTurn() asks for the computer seat first.
void TurnController::setComputerSeat(int colour, bool computerPlays) {
    if (colour >= 1 && colour <= MatchState::maxColours)
        computerSeat[static_cast<std::size_t>(colour)] = computerPlays;
}

void TurnController::playEverySeat() {
    for (int c = 1; c <= MatchState::maxColours; ++c) setComputerSeat(c, true);
}

// Switching the planner on makes the seat a computer seat too; switching it off leaves it one,
// played by the walk.
void TurnController::setPlannerSeat(int colour, bool planned) {
    if (colour >= 1 && colour <= MatchState::maxColours) {
        plannerSeat[static_cast<std::size_t>(colour)] = planned;
        if (planned) computerSeat[static_cast<std::size_t>(colour)] = true;
    }
}

bool TurnController::isPlannerSeat(int colour) const {
    return colour >= 1 && colour <= MatchState::maxColours && plannerSeat[static_cast<std::size_t>(colour)];
}

bool TurnController::isComputerSeat(int colour) const {
    return colour >= 1 && colour <= MatchState::maxColours && computerSeat[static_cast<std::size_t>(colour)];
}

// Scores are refreshed before the save so that the saved state holds them. Passing true keeps
// beginTurn() from saving the same position again.
void TurnController::start() {
    refreshScores();
    if (profile.saves) saveMatch();
    pump(beginTurn(true));
}

void TurnController::stop() {
    planPending = false;
    cancel(sliceTimer);
    cancel(startTimer);
    cancel(continuationTimer);
    cancel(panelTimer);
    cancel(resultTimer);
}

// Listeners get neither matchDecided nor matchEnded from this, and a result still waiting for its
// delay is dropped with the other timers.
void TurnController::abandon() {
    s.matchOver = true;
    stop();
}

// ---- Human controls ------------------------------------------------------------------------

bool TurnController::canSelect(int fortNo) const { return s.humanTurn && !attackerRefusal(s, fortNo); }

bool TurnController::canAttack(int from, int to) const { return !refusal(Move::attack(from, to)); }

// Mercenaries skip the turn check, so moveRefusal() alone judges them. Once the match is over the
// turn check is skipped as well, leaving the answer to the rules instead of "It is not your turn."
std::optional<std::string> TurnController::refusal(const Move& move) const {
    if (move.kind != Move::Kind::UseMercenaries && !s.matchOver && !s.humanTurn)
        return "It is not your turn.";
    return moveRefusal(s, move, profile);
}

// Returns once pump() comes to rest: after an end of turn the next colour's turn may already have
// begun, and fortless colours in between been passed over.
TurnController::MoveResult TurnController::play(const Move& move) {
    if (std::optional<std::string> why = refusal(move)) return {std::move(why)};
    pump(apply(move, By::Outside));
    return {};
}

TurnController::Next TurnController::apply(const Move& move, By by, std::optional<AttackReason> reason) {
    switch (move.kind) {
        case Move::Kind::Attack: {
            const int colour = s.currentColour;
            startAttack(move.from, move.to, std::move(reason));
            // The condition reads as a choice: walk and planner moves follow the computer's
            // setting, and an outside move refreshes only when its own setting is on and colour 1
            // attacked.
            if (by != By::Outside ? profile.refreshScoresAfterComputerMove
                                  : profile.refreshScoresAfterHumanAttack && colour == 1)
                refreshScores();
            moved(colour, move);
            if (by == By::Walk) {
                const int defender = move.to;
                // Set for later than the panel timer by the extra time, so the end check comes
                // first and can cancel this one. With a battle time of 1000 and an extra of 600,
                // the panel closes at 1000 ms and the walk goes on at 1600; in fast turns, at 250
                // and 400.
                continuationTimer =
                    scheduler.after(battleTime() + paced(profile.continuationExtraMs), [this, defender] {
                        // Cleared before the work, not after: the next attack stores a new handle
                        // here, and clearing it later would lose the means to cancel that timer.
                        continuationTimer = 0;
                        continueAfterAttack(defender);
                    });
            } else if (by == By::Planner) {
                continuationTimer =
                    scheduler.after(battleTime() + paced(profile.continuationExtraMs), [this] {
                        continuationTimer = 0;
                        pump({Step::Plan});
                    });
            }
            return {};
        }
        case Move::Kind::EndTurn: {
            // Kept because passTurn() moves currentColour on. Listeners hear movePlayed for the
            // colour that ended its turn, after turnEnded and before the next colour's
            // turnStarted.
            const int colour = s.currentColour;
            passTurn();
            moved(colour, move);
            return beginTurn(false);
        }
        case Move::Kind::UseMercenaries:
            // Goes to colour 1 whoever's turn it is. The step returned is Idle, so the turn in
            // progress is left as it was.
            s.reserve[1] += 10;
            s.mercenaryReady = false;
            for (MatchListener* l : listeners) l->mercenariesUsed();
            // Told before the save, so that a record kept with the save holds this move too.
            moved(1, move);
            if (profile.saves) saveMatch();
            return {};
    }
    return {};
}

void TurnController::moved(int colour, const Move& move) {
    for (MatchListener* l : listeners) l->movePlayed(colour, move);
}

void TurnController::setSpeed(int speed) { s.setSpeed(speed); }

int TurnController::battleTime() const { return paced(profile.fixedBattleTime.value_or(s.battleTime)); }

// Whole-number division: 1000 becomes 250, and anything below 4 ms becomes 0.
int TurnController::paced(int ms) const { return fast ? ms / fastTurnsDivisor : ms; }

bool TurnController::startFastTurns() {
    if (s.humanTurn || s.matchOver || fast) return false;
    fast = true;
    return true;
}

// ---- Turns -------------------------------------------------------------------------------

void TurnController::nextTurn() { pump({Step::NextTurn}); }

void TurnController::computerScan() { pump({Step::Scan}); }

void TurnController::computerFortMove(int fortNo) { pump({Step::FortMove, fortNo}); }

// Example: FortMove on a fort that holds returns Scan, Scan returns the next fort's FortMove, and
// an attack there returns Idle with its timers set, which ends the loop.
void TurnController::pump(Next next) {
    while (next.step != Step::Idle) {
        switch (next.step) {
            case Step::NextTurn:
                next = nextTurnStep();
                break;
            case Step::Scan:
                next = scanStep();
                break;
            case Step::FortMove:
                next = fortMoveStep(next.fort);
                break;
            case Step::Plan:
                next = planStep();
                break;
            case Step::Idle:
                break;
        }
    }
}

TurnController::Next TurnController::beginTurn(bool first) {
    const int c = s.currentColour;
    const bool owns = s.fortCountOf(c) > 0;
    // With 3 colours, three fortless turns in a row still pass on; the fourth makes the streak 4
    // and stops the cycle. One colour with a fort sets it back to 0.
    fortlessStreak = owns ? 0 : fortlessStreak + 1;
    // Every fort has an owner, so some colour always owns one; the streak only guards a state
    // built by hand without any.
    if (fortlessStreak > s.colours) return {};

    if (!isComputerSeat(c)) {
        // A fortless human is passed over without waiting, and colourEliminated is told again each
        // time the round reaches that colour.
        if (!owns) {
            for (MatchListener* l : listeners) l->colourEliminated(c, true);
            return {Step::NextTurn};
        }
        // Saved before humanTurn is set and before listeners hear of the turn; the first turn was
        // saved by start().
        if (!first && profile.saves) saveMatch();
        fast = false;
        s.humanTurn = true;
        const TurnStart turn{c, true, first, c == 1 && s.mercenaryReady};
        for (MatchListener* l : listeners) l->turnStarted(turn);
        return {};
    }

    s.humanTurn = false;
    if (!owns) {
        for (MatchListener* l : listeners) l->colourEliminated(c, false);
        // The scan finds the colour without forts and returns NextTurn, so the skip takes no time.
        // Without this setting the same happens after the start delay.
        if (profile.computerSkipsAtOnceWhenEmpty) return {Step::Scan};
    } else {
        const TurnStart turn{c, false, first, false};
        for (MatchListener* l : listeners) l->turnStarted(turn);
    }
    startTimer = scheduler.after(paced(profile.computerStartMs), [this] {
        startTimer = 0;
        // Planner or walk is chosen when the timer fires, from the seat and board of that moment.
        // A planner seat whose board does not fit the planner plays the walk.
        pump({isPlannerSeat(s.currentColour) && ExpertPlanner::fits(s) ? Step::Plan : Step::Scan});
    });
    return {};
}

TurnController::Next TurnController::nextTurnStep() {
    passTurn();
    return beginTurn(false);
}

// Reinforces while currentColour is still the ending colour, and turnEnded listeners see it so
// too. The remainder wraps the round: of 3 colours, 2 is followed by 3 % 3, which is 0, plus 1
// only after colour 3; colour 2 gives 2 + 1 = 3.
void TurnController::passTurn() {
    const int ending = s.currentColour;
    reinforce(ending);
    for (MatchListener* l : listeners) l->turnEnded(ending);
    s.currentColour = ending % s.colours + 1;
}

TurnController::Next TurnController::scanStep() {
    const int fort = computer.computerScan();
    if (fort != 0) return {Step::FortMove, fort};
    // The walk is over: a colour that still owns forts ends its turn by a move; one without
    // forts (skipped) plays none.
    if (s.fortCountOf(s.currentColour) == 0) return {Step::NextTurn};
    return apply(Move::endTurn(), By::Walk);
}

// A defender of 0 means the fort holds: the scores may still be refreshed, and the walk goes on to
// its next fort.
TurnController::Next TurnController::fortMoveStep(int fortNo) {
    const int defender = computer.attackTarget(fortNo);
    if (defender == 0) {
        if (profile.refreshScoresAfterComputerMove) refreshScores();
        return {Step::Scan};
    }
    // The computer proposes legal attacks only (its walk stops at own forts with 2 or more troops
    // and draws among their linked enemy forts); the rules' check stands between it and the board
    // all the same, as for every player, and a refused attack would be a hold.
    const Move move = Move::attack(fortNo, defender);
    if (moveRefusal(s, move, profile)) {
        if (profile.refreshScoresAfterComputerMove) refreshScores();
        return {Step::Scan};
    }
    const ComputerOpponent::Decision& why = computer.lastDecision();
    AttackReason reason;
    reason.weight = why.weight;
    reason.total = why.total;
    reason.draw = why.draw;
    return apply(move, By::Walk, reason);
}

// Three ways to a decision: taken from the feed, computed here in one go, or spread over slices.
// All of them end in planned(); only the slices return Idle first and pump again later.
TurnController::Next TurnController::planStep() {
    for (MatchListener* l : listeners) l->planStarted(s.currentColour);
    if (planFeed) return planned(planFeed->nextPlan(s).value_or(PlannedMove{}));
    if (!planInSlices) {
        planner.decide(s, profile);
        return planned(planner.result());
    }
    planner.begin(s, profile);
    // The planner can be done as soon as it has begun; then the move follows without a slice
    // timer.
    if (!planner.busy()) return planned(planner.result());
    planPending = true;
    sliceTimer = scheduler.after(1, [this] {
        sliceTimer = 0;
        planSlice();
    });
    return {};
}

// One timer per slice, each set by the slice before it. The flag check makes a slice do nothing
// once stop() or the end of the match has dropped the plan.
void TurnController::planSlice() {
    if (!planPending) return;
    if (planner.stepFor(planner.settings().sliceWork)) {
        pump(planned(planner.result()));
        return;
    }
    sliceTimer = scheduler.after(1, [this] {
        sliceTimer = 0;
        planSlice();
    });
}

TurnController::Next TurnController::planned(const PlannedMove& move) {
    planPending = false;
    // Told before the move is applied, so listeners still see the board the decision was made on.
    for (MatchListener* l : listeners) l->planMade(move);
    if (move.endsTurn()) {
        if (s.fortCountOf(s.currentColour) == 0) return {Step::NextTurn};
        return apply(Move::endTurn(), By::Planner);
    }
    // As the walk's, the planner's attacks pass the rules' check like every player's; one refused
    // (a fault of the planner) ends its turn rather than asking it again for the same answer.
    const Move attack = Move::attack(move.from, move.to);
    if (moveRefusal(s, attack, profile)) return apply(Move::endTurn(), By::Planner);
    AttackReason why;
    why.plan = move.reason;
    return apply(attack, By::Planner, why);
}

void TurnController::continueAfterAttack(int defender) {
    // Follow-through: a captured fort decides at once, like any other fort of the walk.
    if (s.fort(defender).getFlag() == s.currentColour)
        computerFortMove(defender);
    else
        computerScan();
}

// The report returned is a member that the next reinforcement overwrites, so a caller that needs
// it longer must copy it.
const ReinforceReport& TurnController::reinforce(int colour) {
    match::reinforce(s, colour, rng, profile, reinforcement);
    for (MatchListener* l : listeners) l->reinforced(reinforcement);
    if (profile.refreshScoresAfterReinforce) refreshScores();
    return reinforcement;
}

void TurnController::refreshScores() {
    match::refreshScores(s);
    for (MatchListener* l : listeners) l->scoresChanged(s);
}

void TurnController::applyVisibility(int colour) { match::applyVisibility(s, colour, profile); }

void TurnController::applyVisibilityFromFort(int fortNo) {
    match::applyVisibilityFromFort(s, fortNo, profile);
}

// Visibility is set for the current colour before saving, and on the board itself, so it changes
// even when there is no saver.
void TurnController::saveMatch() {
    applyVisibility(s.currentColour);
    if (saver) saver->saveMatch(s);
}

// ---- Attacks -----------------------------------------------------------------------------

void TurnController::startAttack(int from, int to, std::optional<AttackReason> reason) {
    // resolveAttack() reads both forts back from the state, so they must be set first.
    // attackStarted is heard before any dice are rolled or troops moved.
    s.attacker = from;
    s.defender = to;
    for (MatchListener* l : listeners) l->attackStarted(from, to);
    resolveAttack(std::move(reason));
}

void TurnController::resolveAttack(std::optional<AttackReason> reason) {
    const int from = *s.attacker;
    const int to = *s.defender;
    s.battleRunning = true;
    s.panelShowing = true;

    AttackReport& report = attack;
    report.colour = s.currentColour;
    report.from = from;
    report.to = to;
    // Troops, owner and chance are read before the board changes; afterwards the defender's fort
    // may have a new flag and count.
    report.attackerTroops = s.fort(from).getNumber();
    report.defenderTroops = s.fort(to).getNumber();
    report.defenderColour = s.fort(to).getFlag();
    report.captureChance = captureChanceOf(s, profile, from, to).value_or(0);
    report.reason = std::move(reason);
    // The attacker rolls first. Both rolls draw on the same random source, so swapping them would
    // give other battles from the same sequence.
    report.attackerTotal = rollDice(report.attackerDice, rng, report.attackerTroops, s.fort(from).getFlag(),
                                    s.difficulty, profile.easyDiceHandicap);
    report.defenderTotal = rollDice(report.defenderDice, rng, report.defenderTroops, report.defenderColour,
                                    s.difficulty, profile.easyDiceHandicap);
    // A tie goes to the defender: 9 against 9 captures nothing.
    report.captured = report.attackerTotal > report.defenderTotal;
    s.luck.record(report.colour, report.captureChance, report.captured);
    log.add(report);
    // Listeners get the report while the board still shows the position before the battle; the
    // flag and troop changes follow below.
    for (MatchListener* l : listeners) l->attackResolved(report);

    if (report.captured) {
        s.setFlag(to, report.colour);
        // All but one attacker move in: 4 troops leave 1 behind and put 3 in the captured fort. If
        // the attack fails, the 4 also shrink to 1, but the defender keeps its full count.
        s.setNumber(to, report.attackerTroops - 1);
        s.setNumber(from, 1);
        if (profile.visibilityAfterCapture) applyVisibilityFromFort(to);
    } else {
        s.setNumber(from, 1);
    }
    if (profile.refreshScoresInAttack) refreshScores();

    // The fort numbers are captured by value because removePanel() clears them from the state yet
    // still has to tell listeners which battle ended.
    panelTimer = scheduler.after(battleTime(), [this, from, to] {
        panelTimer = 0;
        removePanel(from, to);
    });
}

// The battle flags are cleared before attackFinished, so listeners see an idle board, and the end
// check comes last. After a human's attack no other timer follows, and the same turn goes on.
void TurnController::removePanel(int from, int to) {
    s.attacker.reset();
    s.defender.reset();
    s.panelShowing = false;
    s.battleRunning = false;
    for (MatchListener* l : listeners) l->attackFinished(from, to);
    checkMatchEnd();
}

// ---- End of match ------------------------------------------------------------------------

void TurnController::checkMatchEnd() {
    if (s.matchOver) return;
    const std::optional<MatchEndDecision> decision = evaluateMatchEnd(s, profile);
    if (!decision) return;
    // Marked over before anything else, so a second check returns at once. Cancelling the
    // computer's timers stops the continuation already set for the attack that decided the match.
    s.matchOver = true;
    cancelComputerTimers();
    const MatchResult result{decision->outcome, s.mapNumber, decision->nowturn, s.isMultiplayer};
    for (MatchListener* l : listeners) l->matchDecided(result, decision->delayMs);
    if (decision->delayMs <= 0) {
        handOver(result);
        return;
    }
    // matchDecided was told at once; matchEnded waits for the delay. A stop() in between cancels
    // it, and the result is then not handed over.
    resultTimer = scheduler.after(decision->delayMs, [this, result] {
        resultTimer = 0;
        handOver(result);
    });
}

void TurnController::handOver(const MatchResult& result) {
    for (MatchListener* l : listeners) l->matchEnded(result);
}

// Leaves the panel and result timers alone, unlike stop(), since the match is ending by its own
// rules and its result may still be due.
void TurnController::cancelComputerTimers() {
    planPending = false;
    cancel(sliceTimer);
    cancel(startTimer);
    cancel(continuationTimer);
}

// Takes the handle by reference to set it to 0, so cancelling twice is harmless and
// computerTimerPending() stays right.
void TurnController::cancel(Scheduler::Handle& handle) {
    if (handle != 0) scheduler.cancel(handle);
    handle = 0;
}

}  // namespace match
