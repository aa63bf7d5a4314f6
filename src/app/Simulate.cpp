#include "app/Simulate.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ReplayCheck.h"
#include "app/ResourceLocation.h"
#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/Board.h"
#include "match/BoardGenerator.h"
#include "match/ComputerOpponent.h"
#include "match/MatchRules.h"
#include "match/RandomSource.h"
#include "match/Scheduler.h"
#include "match/TurnController.h"
#include "persistence/RecordStore.h"

namespace app {

namespace {

const char* usage =
    "usage: fortlink simulate --map N|--board CODE [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2|3]\n"
    "                         [--speed 1|2|3]\n"
    "                         [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
    "                         [--first computer|expert] [--play-out] [--planner-budget N]\n"
    "                         [--planner expectimax|playouts] [--winners]\n"
    "  a slot is none, computer, player or expert (a computer slot the planner plays);\n"
    "  --board plays a generated board by its code (S-, M- or L- and a number from 1 to 99999)\n"
    "       fortlink simulate --replay FILE [--resources DIR]\n"
    "  plays a match file exported from a replay again and prints what it found\n";

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size() && out >= lo && out <= hi;
}

bool parseSlots(const std::string& text, SimulateOptions& options, std::string& error) {
    std::vector<std::string> words;
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');) words.push_back(word);
    if (!text.empty() && text.back() == ',') words.push_back("");
    if (words.size() != match::PlayerTable::slotCount) {
        error = "--slots needs the five opponent slots separated by commas, got \"" + text + "\"";
        return false;
    }
    bool any = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const bool expert = words[k] == "expert";
        auto kind = expert ? std::optional(match::SlotKind::Computer) : match::slotKindFromText(words[k]);
        if (!kind) {
            error = "--slots: slot " + std::to_string(k + 1) + " is \"" + words[k] +
                    "\"; each slot is none, computer, player or expert";
            return false;
        }
        options.slots[k] = *kind;
        options.expertSlot[k] = expert;
        any = any || *kind != match::SlotKind::None;
    }
    if (!any) {
        error = "--slots: every slot is none; a match needs at least one opponent";
        return false;
    }
    return true;
}

// The event log, one JSON object per line. Built by hand: the fields keep the documented order
// and a long run does not pay for a JSON tree per event.
class EventLog : public match::MatchListener {
public:
    EventLog(int matchNo, std::string* out) : matchNo(matchNo), out(out) {}

    int turns = 0;
    int attacks = 0;
    bool ended = false;
    match::MatchResult result;

    void start(const match::MatchState& s) {
        if (!out) return;
        line("start");
        field("map", s.mapNumber);
        field("difficulty", s.difficulty);
        field("colours", s.colours);
        *out += ",\"slots\":[";
        for (std::size_t k = 0; k < s.players.slots.size(); ++k) {
            if (k) *out += ',';
            *out += '"';
            *out += match::slotKindText(s.players.slots[k].kind);
            *out += '"';
        }
        *out += "],\"forts\":[";
        for (const match::Fort& f : s.allForts()) {
            if (f.no > 1) *out += ',';
            *out += "{\"no\":" + std::to_string(f.no) + ",\"flag\":" + std::to_string(f.getFlag()) +
                    ",\"troops\":" + std::to_string(f.getNumber()) +
                    ",\"yield\":" + std::to_string(f.getYield());
            *out += ",\"links\":";
            list(f.linkTable);
            *out += '}';
        }
        *out += "]}\n";
    }

    // Checked at each turn start; the run stops the match when it is set.
    const match::MatchState* watched = nullptr;
    bool deadlocked = false;

    void turnStarted(const match::TurnStart& turn) override {
        ++turns;
        if (watched && match::ComputerOpponent::isDeadlocked(*watched, match::RulesProfile::freeMatch()))
            deadlocked = true;
        if (!out) return;
        line("turn");
        field("colour", turn.colour);
        *out += "}\n";
    }

    void colourEliminated(int colour, bool) override {
        if (!out) return;
        line("skip");
        field("colour", colour);
        *out += "}\n";
    }

    void reinforced(const match::ReinforceReport& r) override {
        if (!out) return;
        line("reinforce");
        field("colour", r.colour);
        field("gained", r.gained);
        *out += ",\"placed\":";
        list(r.placed);
        field("reserve", r.reserve);
        *out += "}\n";
    }

    void attackResolved(const match::AttackReport& a) override {
        ++attacks;
        if (!out) return;
        line("attack");
        field("colour", a.colour);
        field("from", a.from);
        field("to", a.to);
        field("attackerTroops", a.attackerTroops);
        field("defenderTroops", a.defenderTroops);
        *out += ",\"attackerDice\":";
        list(a.attackerDice);
        *out += ",\"defenderDice\":";
        list(a.defenderDice);
        *out += a.captured ? ",\"captured\":true}\n" : ",\"captured\":false}\n";
    }

    // The planner's decisions, timed from the start of each to its move.
    SimulationSummary* summary = nullptr;
    std::chrono::steady_clock::time_point planBegan;
    void planStarted(int) override { planBegan = std::chrono::steady_clock::now(); }
    void planMade(const match::PlannedMove& move) override {
        const auto took = std::chrono::steady_clock::now() - planBegan;
        const auto c = static_cast<std::size_t>(watched ? watched->currentColour : 0);
        if (!summary || c < 1 || c > 6) return;
        summary->planWork[c].push_back(move.work);
        summary->playouts[c] += move.playouts;
        summary->planMicros[c].push_back(std::chrono::duration<double, std::micro>(took).count());
    }

    void matchEnded(const match::MatchResult& r) override {
        ended = true;
        result = r;
        if (!out) return;
        line("end");
        *out += ",\"result\":\"";
        *out += r.result();
        *out += '"';
        field("nowturn", r.nowturn);
        field("turns", turns);
        field("attacks", attacks);
        *out += "}\n";
    }

    void unfinished(const char* why) {
        if (!out) return;
        line(why);
        field("turns", turns);
        field("attacks", attacks);
        *out += "}\n";
    }

private:
    void line(const char* type) {
        *out += "{\"t\":\"";
        *out += type;
        *out += "\",\"match\":" + std::to_string(matchNo);
    }
    void field(const char* name, long long value) {
        *out += ",\"";
        *out += name;
        *out += "\":" + std::to_string(value);
    }
    void list(const std::vector<int>& values) {
        *out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) *out += ',';
            *out += std::to_string(values[i]);
        }
        *out += ']';
    }

    int matchNo;
    std::string* out;
};

}  // namespace

// Map N of the board document in `resources` (dat/maps.json), read by the same index builder
// the match screen's board module uses. The document ships without an integrity file, so the
// store runs in developer mode; nothing is ever written.
std::optional<match::Board> loadBoard(const std::string& resources, int map, std::string& error) {
    engine::Files files(resources, resources);
    engine::Log log;
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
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
    return std::move(it->second);
}

namespace {

template <class T>
double mean(const std::vector<T>& values) {
    double sum = 0;
    for (T v : values) sum += static_cast<double>(v);
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The value 95 % of the list stay at or below (the nearest rank).
template <class T>
double percentile95(std::vector<T> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = (values.size() * 95 + 99) / 100;
    return static_cast<double>(values[std::max<std::size_t>(rank, 1) - 1]);
}

// Who plays colour c: "expert" for a planner seat, else the slot's kind ("computer" for colour 1).
std::string seatName(const SimulateOptions& options, int c) {
    if (c == 1) return options.firstExpert ? "expert" : "computer";
    int colour = 1;
    for (std::size_t k = 0; k < options.slots.size(); ++k) {
        if (options.slots[k] == match::SlotKind::None) continue;
        if (++colour == c) return options.expertSlot[k] ? "expert" : match::slotKindText(options.slots[k]);
    }
    return "none";
}

}  // namespace

std::optional<SimulateOptions> parseSimulateArgs(const std::vector<std::string>& args, std::string& error) {
    SimulateOptions options;
    bool mapGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            error = "help";
            return std::nullopt;
        }
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + name + "\"";
            return std::nullopt;
        }
        static const char* known[] = {"--map",
                                      "--board",
                                      "--slots",
                                      "--difficulty",
                                      "--speed",
                                      "--matches",
                                      "--seed",
                                      "--log",
                                      "--resources",
                                      "--max-turns",
                                      "--first",
                                      "--play-out",
                                      "--planner-budget",
                                      "--planner",
                                      "--winners"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
        if (name == "--play-out") {
            options.playOut = true;
            continue;
        }
        if (name == "--winners") {
            options.listWinners = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        long long n = 0;
        if (name == "--map") {
            if (!parseInt(value, 1, 1000000, n)) {
                error = "--map needs a board number (a whole number from 1), got \"" + value + "\"";
                return std::nullopt;
            }
            options.map = static_cast<int>(n);
            mapGiven = true;
        } else if (name == "--board") {
            std::string why;
            const auto code = match::parseBoardCode(value, why);
            if (!code) {
                error = "--board: " + why;
                return std::nullopt;
            }
            options.boardCode = match::boardCodeText(*code);
        } else if (name == "--slots") {
            if (!parseSlots(value, options, error)) return std::nullopt;
        } else if (name == "--difficulty") {
            if (!parseInt(value, 0, 3, n)) {
                error =
                    "--difficulty is 0 (easy), 1 (normal), 2 (hard) or 3 (expert: every computer slot "
                    "plans), got \"" +
                    value + "\"";
                return std::nullopt;
            }
            options.difficulty = static_cast<int>(n);
        } else if (name == "--speed") {
            if (!parseInt(value, 1, 3, n)) {
                error = "--speed is 1, 2 or 3, got \"" + value + "\"";
                return std::nullopt;
            }
            options.speed = static_cast<int>(n);
        } else if (name == "--matches") {
            if (!parseInt(value, 1, 100000000, n)) {
                error = "--matches needs a whole number from 1, got \"" + value + "\"";
                return std::nullopt;
            }
            options.matches = static_cast<int>(n);
        } else if (name == "--seed") {
            if (!parseInt(value, 0, 4000000000000000000LL, n)) {
                error = "--seed needs a whole number from 0, got \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint64_t>(n);
            options.seedGiven = true;
        } else if (name == "--log") {
            options.logFile = value;
        } else if (name == "--resources") {
            options.resources = value;
        } else if (name == "--first") {
            if (value != "computer" && value != "expert") {
                error = "--first is computer or expert, got \"" + value + "\"";
                return std::nullopt;
            }
            options.firstExpert = value == "expert";
        } else if (name == "--planner") {
            if (value != "expectimax" && value != "playouts") {
                error = "--planner is expectimax or playouts, got \"" + value + "\"";
                return std::nullopt;
            }
            options.plannerPlayouts = value == "playouts";
        } else if (name == "--planner-budget") {
            if (!parseInt(value, 1, 100000000, n)) {
                error = "--planner-budget needs a whole number of positions from 1, got \"" + value + "\"";
                return std::nullopt;
            }
            options.plannerBudget = static_cast<int>(n);
        } else if (name == "--max-turns") {
            if (!parseInt(value, 1, 100000000, n)) {
                error = "--max-turns needs a whole number from 1, got \"" + value + "\"";
                return std::nullopt;
            }
            options.maxTurns = static_cast<int>(n);
        } else {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
    }
    if (mapGiven == !options.boardCode.empty()) {
        error = mapGiven ? "--map and --board name two boards; give one" : "--map or --board is required";
        return std::nullopt;
    }
    return options;
}

std::optional<SimulationSummary> runSimulation(const SimulateOptions& options, const match::Board& board,
                                               std::ostream* log, std::string& error) {
    SimulationSummary summary;
    match::SeededRandom rng;
    match::VirtualScheduler scheduler;
    std::string lines;
    // Every match is played on this one state and controller, which keep their storage.
    match::MatchState state;
    match::TurnController controller(state, scheduler, rng);
    if (options.plannerBudget > 0 || options.plannerPlayouts) {
        match::PlannerSettings settings;
        if (options.plannerBudget > 0) settings.nodeBudget = options.plannerBudget;
        if (options.plannerPlayouts) settings.method = match::PlannerSettings::Method::Playouts;
        controller.setPlannerSettings(settings);
    }
    for (int i = 1; i <= options.matches; ++i) {
        rng.reseed(options.seed + static_cast<std::uint64_t>(i) - 1);
        scheduler.reset();
        match::NewMatchOptions setup;
        setup.mapNumber = options.map;
        setup.slots = options.slots;
        setup.difficulty = options.difficulty;
        setup.speed = options.speed;
        if (std::optional<std::string> problem = match::newMatchInto(state, board, setup, rng)) {
            error = std::move(*problem);
            return std::nullopt;
        }
        summary.colours = state.colours;

        lines.clear();
        EventLog events(i, log ? &lines : nullptr);
        events.start(state);
        events.watched = &state;
        if (options.playOut) state.isMultiplayer = true;  // colour 1's loss no longer ends it
        controller.newMatch();
        controller.playEverySeat();
        controller.setPlannerSeat(1, options.firstExpert);
        for (const match::Slot& slot : state.players.slots)
            if (slot.kind != match::SlotKind::None &&
                options.expertSlot[static_cast<std::size_t>(slot.slot - 1)])
                controller.setPlannerSeat(slot.colour, true);
        events.summary = &summary;
        controller.addListener(&events);
        controller.start();
        scheduler.runUntilIdle(
            [&] { return events.ended || events.deadlocked || events.turns > options.maxTurns; });
        controller.stop();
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
        if (options.listWinners) summary.winners.push_back(winner);
        if (events.ended) {
            (events.result.outcome == match::MatchOutcome::Win ? summary.wins : summary.losses)++;
            if (events.result.nowturn >= 1 && events.result.nowturn <= 6)
                ++summary.decidingAttack[events.result.nowturn];
        } else if (events.deadlocked) {
            ++summary.stalemates;
            events.unfinished("stalemate");
        } else {
            ++summary.unfinished;
            events.unfinished("unfinished");
        }
        if (log) log->write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
    return summary;
}

int simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A match file checked against the rules rather than matches simulated.
    if (std::find(args.begin(), args.end(), "--replay") != args.end()) return checkReplayFile(args, out, err);
    std::string error;
    std::optional<SimulateOptions> options = parseSimulateArgs(args, error);
    if (!options) {
        if (error == "help") {
            out << usage;
            return 0;
        }
        err << "fortlink simulate: " << error << "\n" << usage;
        return 2;
    }
    if (!options->seedGiven) options->seed = match::SeededRandom::clockSeed();
    const ResourceLocation found = locateResources(buildLookup(options->resources));
    if (!found.folder) {
        err << "fortlink simulate: " << found.error << "\n";
        return 1;
    }
    std::optional<match::Board> board;
    if (!options->boardCode.empty()) {
        std::string why;
        board = match::generateBoard(*match::parseBoardCode(options->boardCode, why)).board;
    } else {
        board = loadBoard(found.folder->string(), options->map, error);
    }
    if (!board) {
        err << "fortlink simulate: " << error << "\n";
        return 1;
    }

    std::ofstream logFile;
    if (!options->logFile.empty()) {
        logFile.open(options->logFile, std::ios::binary | std::ios::trunc);
        if (!logFile) {
            err << "fortlink simulate: cannot write the log file \"" << options->logFile << "\"\n";
            return 1;
        }
    }

    const auto began = std::chrono::steady_clock::now();
    std::optional<SimulationSummary> summary =
        runSimulation(*options, *board, logFile.is_open() ? &logFile : nullptr, error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!summary) {
        err << "fortlink simulate: " << error << "\n";
        return 1;
    }
    if (logFile.is_open()) {
        logFile.flush();
        if (!logFile) {
            err << "fortlink simulate: writing the log file \"" << options->logFile << "\" failed\n";
            return 1;
        }
    }

    nlohmann::ordered_json deciding = nlohmann::ordered_json::object();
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
    if (!options->boardCode.empty()) j["board"] = options->boardCode;
    if (options->listWinners) j["winners"] = summary->winners;
    out << j.dump(2) << "\n";
    return 0;
}

}  // namespace app
