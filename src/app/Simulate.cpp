/*
 * Carries one simulate command from its words to a JSON summary: options, resource folder, board,
 * optional log, the run, then the figures. Each stage returns early with a message, so JSON is
 * printed only when all of them succeeded. The exit code is 0 for a finished run or a help
 * request, 2 for a refused command line and 1 for a failure after that. A replay check leaves this
 * path at the start and returns its own code.
 */
#include "app/Simulate.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ReplayCheck.h"
#include "app/ResourceLocation.h"
#include "app/SimulateArgs.h"
#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/Board.h"
#include "match/BoardGenerator.h"
#include "match/RandomSource.h"
#include "match/Simulation.h"
#include "persistence/RecordStore.h"

namespace app {

// Map N of the board document in `resources` (dat/maps.json), read by the same index builder
// the match screen's board module uses. The document ships without an integrity file, so the
// store runs in developer mode; nothing is ever written.
std::optional<match::Board> loadBoard(const std::string& resources, int map, std::string& error) {
    // A generated board's number gives the board itself, on any machine.
    if (std::optional<match::Board> generated = match::generatedMapBoard(map)) return generated;
    engine::Files files(resources, resources);
    engine::Log log;
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    // The store unregisters from the events object when it is destroyed, so it has to be declared
    // after it: locals are destroyed in reverse order.
    persistence::RecordStore store(files, log, alerts, system, events);
    persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
    const auto [fullPath, relativePath] = maps.getFilename();
    if (maps.fields().empty()) {
        error = fullPath.string() + ": no boards (missing or empty)";
        return std::nullopt;
    }
    match::BoardIndex index = match::buildBoardIndex(maps.fields(), "map_", relativePath, log);
    auto it = index.find(map);
    if (it == index.end()) {
        error = fullPath.string() + ": has no map " + std::to_string(map);
        return std::nullopt;
    }
    // The board is an element of a local index, not a local variable itself, so without the
    // explicit move it would be copied.
    return std::move(it->second);
}

namespace {

// Adds up in double, so a long list of integers cannot overflow its own type. An empty list gives
// 0 instead of a division by zero.
template <class T>
double mean(const std::vector<T>& values) {
    double sum = 0;
    for (T v : values) sum += static_cast<double>(v);
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The value 95 % of the list stay at or below (the nearest rank).
template <class T>
double percentile95(std::vector<T> values) {
    // The list is taken by value because sorting reorders it; the caller's list keeps its order.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Integer arithmetic that rounds 95 % of the size up. For 20 values it is 1999 / 100 = 19, so
    // the element at index 18 is returned; for 10 values it is 1049 / 100 = 10, the largest value.
    const std::size_t rank = (values.size() * 95 + 99) / 100;
    return static_cast<double>(values[std::max<std::size_t>(rank, 1) - 1]);
}

// Who plays colour c: "expert" for a planner seat, else the slot's kind ("computer" for colour 1).
std::string seatName(const SimulateOptions& options, int c) {
    // Colour 1 is the first seat and has no entry in the slots; its kind comes from --first.
    if (c == 1) return options.firstExpert ? "expert" : "computer";
    int colour = 1;
    for (std::size_t k = 0; k < options.slots.size(); ++k) {
        // Empty slots use up no colour, so colours and slot positions can drift apart. With the
        // slots computer, none, expert, none, none, colour 2 is slot 1 and colour 3 is slot 3.
        if (options.slots[k] == match::SlotKind::None) continue;
        if (++colour == c) return options.expertSlot[k] ? "expert" : match::slotKindText(options.slots[k]);
    }
    return "none";
}

}  // namespace

int simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A match file checked against the rules rather than matches simulated.
    if (std::find(args.begin(), args.end(), "--replay") != args.end()) return checkReplayFile(args, out, err);
    std::string error;
    std::optional<SimulateOptions> options = parseSimulateArgs(args, error);
    if (!options) {
        // The parser reports a help request through the error text "help". The usage is then the
        // wanted output, so it goes to out with code 0 instead of to err.
        if (error == "help") {
            out << simulateUsage;
            return 0;
        }
        err << "fortlink simulate: " << error << "\n" << simulateUsage;
        return 2;
    }
    // A seed drawn from the clock is stored in the options, so the run uses it and the JSON
    // reports it; passing it back with --seed asks for the same seed again.
    if (!options->seedGiven) options->seed = match::SeededRandom::clockSeed();
    const ResourceLocation found = locateResources(buildLookup(options->resources));
    if (!found.folder) {
        err << "fortlink simulate: " << found.error << "\n";
        return 1;
    }
    std::optional<match::Board> board;
    if (!options->boardCode.empty()) {
        // Dereferenced without a check because parseSimulateArgs stores only text that it made
        // from a code it had already parsed.
        std::string why;
        board = match::generateBoard(*match::parseBoardCode(options->boardCode, why)).board;
    } else {
        board = loadBoard(found.folder->string(), options->map, error);
    }
    if (!board) {
        err << "fortlink simulate: " << error << "\n";
        return 1;
    }

    // Opened before the run, so a path that cannot be written is reported before time goes into
    // the matches. A log already there is emptied.
    std::ofstream logFile;
    if (!options->logFile.empty()) {
        logFile.open(options->logFile, std::ios::binary | std::ios::trunc);
        if (!logFile) {
            err << "fortlink simulate: cannot write the log file \"" << options->logFile << "\"\n";
            return 1;
        }
    }

    // The steady clock is not moved by changes to the system time. The span covers the matches and
    // their logging, but not the loading of the board.
    const auto began = std::chrono::steady_clock::now();
    std::optional<match::SimulationSummary> summary =
        match::runSimulation(*options, *board, logFile.is_open() ? &logFile : nullptr, error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!summary) {
        err << "fortlink simulate: " << error << "\n";
        return 1;
    }
    if (logFile.is_open()) {
        // Written text may still sit in the stream's buffer, so a full disk might show only after
        // the flush. The check comes before the JSON, so a run with an incomplete log prints no
        // summary.
        logFile.flush();
        if (!logFile) {
            err << "fortlink simulate: writing the log file \"" << options->logFile << "\" failed\n";
            return 1;
        }
    }

    nlohmann::ordered_json deciding = nlohmann::ordered_json::object();
    // Colours count from 1 in the summary's lists, so the loops start at 1 and include the last
    // colour.
    for (int c = 1; c <= summary->colours; ++c) deciding[std::to_string(c)] = summary->decidingAttack[c];
    nlohmann::ordered_json luck = nlohmann::ordered_json::object();
    for (int c = 1; c <= summary->colours; ++c) {
        const match::LuckFigures& f = summary->luck[static_cast<std::size_t>(c)];
        luck[std::to_string(c)] = {
            {"attacks", f.attacks}, {"captures", f.captures}, {"expected", f.expected}};
    }
    nlohmann::ordered_json colours = nlohmann::ordered_json::object();
    for (int c = 1; c <= summary->colours; ++c) {
        const auto cc = static_cast<std::size_t>(c);
        nlohmann::ordered_json one = {{"seat", seatName(*options, c)}, {"wins", summary->colourWins[cc]}};
        // Planning figures appear only for a colour that has recorded decisions, which also keeps
        // the division for meanPlayouts away from zero. Times are recorded in microseconds and
        // printed in milliseconds: a mean of 2500 becomes 2.5.
        if (!summary->planWork[cc].empty()) {
            one["decisions"] = summary->planWork[cc].size();
            one["meanWork"] = mean(summary->planWork[cc]);
            one["p95Work"] = percentile95(summary->planWork[cc]);
            one["meanMs"] = mean(summary->planMicros[cc]) / 1000.0;
            one["p95Ms"] = percentile95(summary->planMicros[cc]) / 1000.0;
            if (summary->playouts[cc] > 0)
                one["meanPlayouts"] = static_cast<double>(summary->playouts[cc]) /
                                      static_cast<double>(summary->planWork[cc].size());
        }
        colours[std::to_string(c)] = one;
    }
    // Held as a double so that the averages keep their fractions: 7 turns in 2 matches give 3.5.
    const double k = summary->matches;
    nlohmann::ordered_json j = {
        {"matches", summary->matches},
        {"seed", options->seed},
        {"results", {{"win", summary->wins}, {"lose", summary->losses}}},
        {"stalemates", summary->stalemates},
        {"unfinished", summary->unfinished},
        {"decidingAttack", deciding},
        {"luck", luck},
        {"colours", colours},
        {"meanTurns", summary->turns / k},
        {"meanAttacks", summary->attacks / k},
        {"matchesPerSecond", seconds > 0 ? k / seconds : 0.0},
    };
    // Present only for a run started with --board; a run by map number has no such key.
    if (!options->boardCode.empty()) j["board"] = options->boardCode;
    if (options->listWinners) j["winners"] = summary->winners;
    out << j.dump(2) << "\n";
    return 0;
}

}  // namespace app
