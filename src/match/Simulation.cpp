/*
 * Plays a run of matches one after another and adds their results into one summary. A match is
 * seeded, set up on the shared state and driven by the scheduler's calls until its listener
 * reports an ending, a deadlock or too many turns. The listener lives for one match, counting
 * events and filling the line buffer, which is written to the log once that match is over.
 */
#include "match/Simulation.h"

#include <ostream>

#include "match/ExpertPlanner.h"
#include "match/MatchRules.h"
#include "match/RandomSource.h"
#include "match/Scheduler.h"
#include "match/SimulationLog.h"
#include "match/TurnController.h"

namespace match {

std::optional<SimulationSummary> runSimulation(const SimulationSetup& options, const Board& board,
                                               std::ostream* log, std::string& error) {
    SimulationSummary summary;
    SeededRandom rng;
    VirtualScheduler scheduler;
    // One buffer for the whole run: each match's lines are written into it, handed to the log
    // and cleared, its room kept.
    LogBuffer lines;
    // Every match is played on this one state and controller, which keep their storage.
    MatchState state;
    TurnController controller(state, scheduler, rng);
    // With neither option the controller keeps the settings it has; with one, the other setting
    // stays at its PlannerSettings default.
    if (options.plannerBudget > 0 || options.plannerPlayouts) {
        PlannerSettings settings;
        if (options.plannerBudget > 0) settings.nodeBudget = options.plannerBudget;
        if (options.plannerPlayouts) settings.method = PlannerSettings::Method::Playouts;
        controller.setPlannerSettings(settings);
    }
    for (int i = 1; i <= options.matches; ++i) {
        // Reseeding frees a match from the draws made before it: with seed 10, match 3 plays on
        // 12, as does match 1 of a run seeded with 12.
        rng.reseed(options.seed + static_cast<std::uint64_t>(i) - 1);
        // Calls left pending by a match that was cut short must not fire into the next one.
        scheduler.reset();
        NewMatchOptions setup;
        setup.mapNumber = options.map;
        setup.slots = options.slots;
        setup.difficulty = options.difficulty;
        setup.speed = options.speed;
        if (std::optional<std::string> problem = newMatchInto(state, board, setup, rng)) {
            error = std::move(*problem);
            return std::nullopt;
        }
        summary.colours = state.colours;

        lines.clear();
        SimulationLog events(i, log ? &lines : nullptr);
        events.start(state);
        events.watched = &state;
        if (options.playOut) state.isMultiplayer = true;  // colour 1's loss no longer ends it
        controller.newMatch();
        controller.playEverySeat();
        controller.setPlannerSeat(1, options.firstExpert);
        for (const Slot& slot : state.players.slots)
            if (slot.kind != SlotKind::None && options.expertSlot[static_cast<std::size_t>(slot.slot - 1)])
                controller.setPlannerSeat(slot.colour, true);
        events.summary = &summary;
        controller.addListener(&events);
        controller.start();
        // The condition is read before each call, so with maxTurns 10000 the match stops once turn
        // 10001 has started, and that turn is counted. An emptied queue ends the loop too; with
        // neither flag set the match then counts as unfinished.
        scheduler.runUntilIdle(
            [&] { return events.ended || events.deadlocked || events.turns > options.maxTurns; });
        controller.stop();
        // The listener is local to this pass of the loop, so the controller must let go of it
        // before it is destroyed.
        controller.removeListener(&events);

        ++summary.matches;
        summary.turns += events.turns;
        summary.attacks += events.attacks;
        for (int c = 1; c <= state.colours; ++c)
            summary.luck[static_cast<std::size_t>(c)].add(state.luck.of(c));
        int winner = 0;
        for (int c = 1; c <= state.colours; ++c)
            if (state.ownsAll(c)) {
                ++summary.colourWins[static_cast<std::size_t>(c)];
                winner = c;
            }
        // One entry per match, 0 included, keeps winners[i - 1] in step with match i.
        if (options.listWinners) summary.winners.push_back(winner);
        if (events.ended) {
            (events.result.outcome == MatchOutcome::Win ? summary.wins : summary.losses)++;
            if (events.result.nowturn >= 1 && events.result.nowturn <= 6)
                ++summary.decidingAttack[events.result.nowturn];
        } else if (events.deadlocked) {
            ++summary.stalemates;
            events.unfinished("stalemate");
        } else {
            ++summary.unfinished;
            events.unfinished("unfinished");
        }
        if (log && lines.size()) log->write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
    return summary;
}

}  // namespace match
