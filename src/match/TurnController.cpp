#include "match/TurnController.h"

#include <algorithm>

#include "match/AttackOdds.h"

namespace match {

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

void TurnController::seatsFromSlots() {
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        const Slot* slot = s.players.slotOfColour(c);
        const bool computerPlays = slot && slot->kind == SlotKind::Computer;
        computerSeat[static_cast<std::size_t>(c)] = computerPlays;
        plannerSeat[static_cast<std::size_t>(c)] = computerPlays && s.difficulty == expertDifficulty;
    }
}

void TurnController::newMatch() {
    stop();
    computer.newMatch();
    seatsFromSlots();
    fortlessStreak = 0;
    fast = false;
    log.clear();
}

void TurnController::addListener(MatchListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void TurnController::removeListener(MatchListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void TurnController::setComputerSeat(int colour, bool computerPlays) {
    if (colour >= 1 && colour <= MatchState::maxColours)
        computerSeat[static_cast<std::size_t>(colour)] = computerPlays;
}

void TurnController::playEverySeat() {
    for (int c = 1; c <= MatchState::maxColours; ++c) setComputerSeat(c, true);
}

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

void TurnController::start() {
    refreshScores();
    if (profile.saves) saveMatch();
    pump(beginTurn(true));
}

void TurnController::stop() {
    planPending = false;
    cancel(startTimer);
    cancel(continuationTimer);
    cancel(panelTimer);
    cancel(resultTimer);
}

void TurnController::abandon() {
    s.matchOver = true;
    stop();
}

// ---- Human controls ------------------------------------------------------------------------

bool TurnController::canSelect(int fortNo) const {
    if (!s.humanTurn || s.panelShowing || s.matchOver) return false;
    if (fortNo < 1 || fortNo > s.fortCount()) return false;
    const Fort& f = s.fort(fortNo);
    return f.getFlag() == s.currentColour && f.getNumber() >= 2;
}

bool TurnController::canAttack(int from, int to) const {
    if (!canSelect(from) || to < 1 || to > s.fortCount()) return false;
    return s.fort(from).linksTo(to) && s.fort(to).getFlag() != s.currentColour;
}

bool TurnController::humanAttack(int from, int to) {
    if (!canAttack(from, to)) return false;
    const int colour = s.currentColour;
    startAttack(from, to);
    if (profile.refreshScoresAfterHumanAttack && colour == 1) refreshScores();
    return true;
}

bool TurnController::endTurn() {
    if (!s.humanTurn || s.battleRunning || s.matchOver) return false;
    nextTurn();
    return true;
}

bool TurnController::useMercenaries() {
    if (s.matchOver || !s.mercenaryReady || s.isMultiplayer) return false;
    if (profile.mercenariesOnOwnTurnOnly && (!s.humanTurn || s.currentColour != 1)) return false;
    s.reserve[1] += 10;
    s.mercenaryReady = false;
    for (MatchListener* l : listeners) l->mercenariesUsed();
    if (profile.saves) saveMatch();
    return true;
}

void TurnController::setSpeed(int speed) { s.setSpeed(speed); }

int TurnController::battleTime() const { return paced(profile.fixedBattleTime.value_or(s.battleTime)); }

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
    fortlessStreak = owns ? 0 : fortlessStreak + 1;
    // Every fort has an owner, so some colour always owns one; the streak only guards a state
    // built by hand without any.
    if (fortlessStreak > s.colours) return {};

    if (!isComputerSeat(c)) {
        if (!owns) {
            for (MatchListener* l : listeners) l->colourEliminated(c, true);
            return {Step::NextTurn};
        }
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
        if (profile.computerSkipsAtOnceWhenEmpty) return {Step::Scan};
    } else {
        const TurnStart turn{c, false, first, false};
        for (MatchListener* l : listeners) l->turnStarted(turn);
    }
    startTimer = scheduler.after(paced(profile.computerStartMs), [this] {
        startTimer = 0;
        pump({isPlannerSeat(s.currentColour) && ExpertPlanner::fits(s) ? Step::Plan : Step::Scan});
    });
    return {};
}

TurnController::Next TurnController::nextTurnStep() {
    const int ending = s.currentColour;
    reinforce(ending);
    for (MatchListener* l : listeners) l->turnEnded(ending);
    s.currentColour = ending % s.colours + 1;
    return beginTurn(false);
}

TurnController::Next TurnController::scanStep() {
    const int fort = computer.computerScan();
    if (fort == 0) return {Step::NextTurn};
    return {Step::FortMove, fort};
}

TurnController::Next TurnController::fortMoveStep(int fortNo) {
    const int defender = computer.attackTarget(fortNo);
    if (defender == 0) {
        if (profile.refreshScoresAfterComputerMove) refreshScores();
        return {Step::Scan};
    }
    const ComputerOpponent::Decision& why = computer.lastDecision();
    AttackReason reason;
    reason.weight = why.weight;
    reason.total = why.total;
    reason.draw = why.draw;
    startAttack(fortNo, defender, reason);
    if (profile.refreshScoresAfterComputerMove) refreshScores();
    continuationTimer = scheduler.after(battleTime() + paced(profile.continuationExtraMs), [this, defender] {
        continuationTimer = 0;
        continueAfterAttack(defender);
    });
    return {};
}

TurnController::Next TurnController::planStep() {
    for (MatchListener* l : listeners) l->planStarted(s.currentColour);
    if (!planInSlices) {
        planner.decide(s, profile);
        return planned();
    }
    planner.begin(s, profile);
    planPending = true;
    if (!planner.busy()) return planned();
    return {};
}

void TurnController::planSlice() {
    if (!planning()) return;
    if (planner.step(1)) pump(planned());
}

TurnController::Next TurnController::planned() {
    planPending = false;
    const PlannedMove& move = planner.result();
    for (MatchListener* l : listeners) l->planMade(move);
    if (move.endsTurn()) return {Step::NextTurn};
    const int defender = move.to;
    AttackReason why;
    why.plan = move.reason;
    startAttack(move.from, defender, why);
    if (profile.refreshScoresAfterComputerMove) refreshScores();
    continuationTimer = scheduler.after(battleTime() + paced(profile.continuationExtraMs), [this] {
        continuationTimer = 0;
        pump({Step::Plan});
    });
    return {};
}

void TurnController::continueAfterAttack(int defender) {
    // Follow-through: a captured fort decides at once, like any other fort of the walk.
    if (s.fort(defender).getFlag() == s.currentColour)
        computerFortMove(defender);
    else
        computerScan();
}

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

void TurnController::saveMatch() {
    applyVisibility(s.currentColour);
    if (saver) saver->saveMatch(s);
}

// ---- Attacks -----------------------------------------------------------------------------

void TurnController::startAttack(int from, int to, std::optional<AttackReason> reason) {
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
    report.attackerTroops = s.fort(from).getNumber();
    report.defenderTroops = s.fort(to).getNumber();
    report.defenderColour = s.fort(to).getFlag();
    report.captureChance = captureChanceOf(s, profile, from, to).value_or(0);
    report.reason = std::move(reason);
    report.attackerTotal = rollDice(report.attackerDice, rng, report.attackerTroops, s.fort(from).getFlag(),
                                    s.difficulty, profile.easyDiceHandicap);
    report.defenderTotal = rollDice(report.defenderDice, rng, report.defenderTroops, report.defenderColour,
                                    s.difficulty, profile.easyDiceHandicap);
    report.captured = report.attackerTotal > report.defenderTotal;
    s.luck.record(report.colour, report.captureChance, report.captured);
    log.add(report);
    for (MatchListener* l : listeners) l->attackResolved(report);

    if (report.captured) {
        s.setFlag(to, report.colour);
        s.setNumber(to, report.attackerTroops - 1);
        s.setNumber(from, 1);
        if (profile.visibilityAfterCapture) applyVisibilityFromFort(to);
    } else {
        s.setNumber(from, 1);
    }
    if (profile.refreshScoresInAttack) refreshScores();

    panelTimer = scheduler.after(battleTime(), [this, from, to] {
        panelTimer = 0;
        removePanel(from, to);
    });
}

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
    s.matchOver = true;
    cancelComputerTimers();
    const MatchResult result{decision->outcome, s.mapNumber, decision->nowturn, s.isMultiplayer};
    for (MatchListener* l : listeners) l->matchDecided(result, decision->delayMs);
    if (decision->delayMs <= 0) {
        handOver(result);
        return;
    }
    resultTimer = scheduler.after(decision->delayMs, [this, result] {
        resultTimer = 0;
        handOver(result);
    });
}

void TurnController::handOver(const MatchResult& result) {
    for (MatchListener* l : listeners) l->matchEnded(result);
}

void TurnController::cancelComputerTimers() {
    cancel(startTimer);
    cancel(continuationTimer);
}

void TurnController::cancel(Scheduler::Handle& handle) {
    if (handle != 0) scheduler.cancel(handle);
    handle = 0;
}

}  // namespace match
