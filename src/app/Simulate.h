#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/LuckLedger.h"
#include "match/PlayerTable.h"

namespace app {

// `fortlink simulate`: whole matches with every seat, colour 1 included, played by the computer
// opponent on a virtual clock, for balance work on boards and for benchmarks. It prints a JSON
// summary and can write every match's events as JSON lines (README, "Simulation").

struct SimulateOptions {
    int map = 0;            // a shipped map, or 0 with
    std::string boardCode;  // a generated board's code ("M-48213")
    std::array<match::SlotKind, match::PlayerTable::slotCount> slots{
        match::SlotKind::Computer, match::SlotKind::None, match::SlotKind::None, match::SlotKind::None,
        match::SlotKind::None};
    int difficulty = 1;
    int speed = 1;
    int matches = 1;
    std::uint64_t seed = 0;  // match i plays on seed + i - 1
    bool seedGiven = false;
    std::string logFile;    // empty: no log
    std::string resources;  // empty: the build's resource folder
    int maxTurns = 10000;   // a match still open after this many turns counts as unfinished
    // Seats the planner plays (the expert) instead of the weighted walk: colour 1 by --first,
    // the others by an "expert" slot (a computer slot to the rules).
    bool firstExpert = false;
    std::array<bool, match::PlayerTable::slotCount> expertSlot{};
    // Colour 1's loss does not end the match: it is played until one colour holds every fort,
    // so every match has a winner whatever seat it is (the strength bench).
    bool playOut = false;
    bool listWinners = false;      // --winners: the summary lists each match's winner (paired benches)
    int plannerBudget = 0;         // 0: the planner's shipped budget
    bool plannerPlayouts = false;  // --planner playouts: the method measured against
};

// Map N of the board document in the resource folder `resources` (dat/maps.json).
std::optional<match::Board> loadBoard(const std::string& resources, int map, std::string& error);

// Parses the words after "simulate". On a bad option: nothing, with `error` saying what is wrong.
std::optional<SimulateOptions> parseSimulateArgs(const std::vector<std::string>& args, std::string& error);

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
    std::array<match::LuckFigures, 7> luck{};
    // By colour: matches it ended holding every fort, and each planner decision's work
    // (positions evaluated) and time in microseconds.
    std::array<int, 7> colourWins{};
    std::vector<int> winners;  // by match: the colour holding every fort at its end, 0 for none
    std::array<std::vector<int>, 7> planWork{};
    std::array<std::vector<double>, 7> planMicros{};
    std::array<long long, 7> playouts{};
};

// Plays the matches on `board`; writes the event log into `log` when given. Errors of set-up
// (a board too small for the slots) come back in `error` with no match played.
std::optional<SimulationSummary> runSimulation(const SimulateOptions& options, const match::Board& board,
                                               std::ostream* log, std::string& error);

// The command: arguments after "simulate"; the exit code. Output goes to out, messages to err.
int simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
