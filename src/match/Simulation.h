#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/LuckLedger.h"
#include "match/PlayerTable.h"

namespace match {

// Whole matches with every seat, colour 1 included, played by the computer on a virtual clock,
// for balance work on boards and for benchmarks (`fortlink simulate` parses its options into a
// SimulationSetup and prints the summary). Every match of a run is played on one state and one
// controller, which keep their storage, and the same setup and seed give the same matches and
// the same log byte for byte.

struct SimulationSetup {
    int map = 0;  // the board's number, as the log and the match's state give it
    std::array<SlotKind, PlayerTable::slotCount> slots{SlotKind::Computer, SlotKind::None, SlotKind::None,
                                                       SlotKind::None, SlotKind::None};
    int difficulty = 1;
    int speed = 1;
    int matches = 1;
    std::uint64_t seed = 0;  // match i plays on seed + i - 1
    int maxTurns = 10000;    // a match still open after this many turns counts as unfinished
    // Seats the planner plays (the expert) instead of the weighted walk: colour 1 by firstExpert,
    // the others by an "expert" slot (a computer slot to the rules).
    bool firstExpert = false;
    std::array<bool, PlayerTable::slotCount> expertSlot{};
    // Colour 1's loss does not end the match: it is played until one colour holds every fort,
    // so every match has a winner whatever seat it is (the strength bench).
    bool playOut = false;
    bool listWinners = false;      // the summary lists each match's winner (paired benches)
    int plannerBudget = 0;         // 0: the planner's shipped budget
    bool plannerPlayouts = false;  // the playouts method, measured against
};

struct SimulationSummary {
    int matches = 0;
    int wins = 0;
    int losses = 0;
    int stalemates = 0;  // boards that can never change again (ComputerOpponent::isDeadlocked)
    int unfinished = 0;  // still open after maxTurns turns
    std::array<int, 7> decidingAttack{};  // by colour: the colour current when a result was decided
    int colours = 0;
    long long turns = 0;
    long long attacks = 0;
    // Every colour's attacks, captures and expected captures summed over the matches.
    std::array<LuckFigures, 7> luck{};
    // By colour: matches it ended holding every fort, and each planner decision's work
    // (positions evaluated) and time in microseconds.
    std::array<int, 7> colourWins{};
    std::vector<int>
        winners;  // by match, with listWinners: the colour holding every fort at its end, 0 for none
    std::array<std::vector<int>, 7> planWork{};
    std::array<std::vector<double>, 7> planMicros{};
    std::array<long long, 7> playouts{};
};

// Plays the matches on `board`; writes the event log (SimulationLog.h) into `log` when given.
// Errors of set-up (a board too small for the slots) come back in `error` with no match played.
std::optional<SimulationSummary> runSimulation(const SimulationSetup& setup, const Board& board,
                                               std::ostream* log, std::string& error);

}  // namespace match
