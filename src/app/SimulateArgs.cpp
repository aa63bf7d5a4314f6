/*
 * Turns the words after the command into checked options, reading from left to right and stopping
 * at the first bad one. Each word must be a known option; two are plain switches and the others
 * take the next word as their value. Numbers pass through parseInt with the range of their option,
 * and the slot list through parseSlots. A repeated option overwrites its earlier value. Whether
 * exactly one board was named is checked after the loop, since the options may come in any order.
 */
#include "app/SimulateArgs.h"

#include <algorithm>
#include <sstream>

#include "match/BoardGenerator.h"

namespace app {

// The replay form is listed here although the parser does not know --replay: simulate looks for
// that word first and hands the command over before parsing.
const char* const simulateUsage =
    "usage: fortlink simulate --map N|--board CODE [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2|3]\n"
    "                         [--speed 1|2|3]\n"
    "                         [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
    "                         [--first computer|expert] [--play-out] [--planner-budget N]\n"
    "                         [--planner expectimax|playouts] [--winners]\n"
    "  a slot is none, computer, player or expert (a computer slot the planner plays);\n"
    "  --board plays a generated board by its code (S-, M- or L- and a number from 1 to 99999)\n"
    "       fortlink simulate --replay FILE [--resources DIR]\n"
    "  plays a match file exported from a replay again and prints what it found\n";

namespace {

// Accepts the text only if the number uses all of it: "12x" stops after 2 of 3 characters and is
// refused. std::stoll throws when there are no digits or the value does not fit, and both become
// false. On a range failure out has already been written, so callers must read it only after true.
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

// Fills the options slot by slot, so a bad third word leaves the first two already stored. The
// caller must drop the options when this returns false, as parseSimulateArgs does.
bool parseSlots(const std::string& text, SimulateOptions& options, std::string& error) {
    std::vector<std::string> words;
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');) words.push_back(word);
    // getline yields no final empty word after a trailing comma. Adding it makes
    // "computer,none,none,none," count as five words with the last one empty, instead of four.
    if (!text.empty() && text.back() == ',') words.push_back("");
    if (words.size() != match::PlayerTable::slotCount) {
        error = "--slots needs the five opponent slots separated by commas, got \"" + text + "\"";
        return false;
    }
    bool any = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // An expert is not a slot kind of its own but a computer slot with a flag beside it. The
        // flag is written for every slot, so a second --slots also clears flags set by the first.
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

}  // namespace

std::optional<SimulateOptions> parseSimulateArgs(const std::vector<std::string>& args, std::string& error) {
    SimulateOptions options;
    bool mapGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // This is seen only if no earlier word was refused. The text "help" is a signal to
        // simulate, not a message for the user.
        if (name == "--help" || name == "-h") {
            error = "help";
            return std::nullopt;
        }
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + name + "\"";
            return std::nullopt;
        }
        // Checked before a value is asked for, so an unknown last word is reported as unknown and
        // not as lacking a value. A new option needs an entry here as well as its own handling
        // below.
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
        // The two switches must be dealt with before the next word is taken, or they would swallow
        // the option that follows them.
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
        // The next word is the value whatever it looks like: "--log --winners" names a log file
        // "--winners". Advancing i keeps the loop from reading the value as an option.
        const std::string& value = args[++i];
        long long n = 0;
        if (name == "--map") {
            // The upper limits here and in the other branches that cast to int all fit a 32-bit
            // int, so the casts lose nothing. Whether a board with this number exists is found out
            // later, in loadBoard.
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
            // Stores the text made from the parsed code, not the user's spelling, so simulate can
            // parse it again and the summary shows one form. A filled boardCode is also how the
            // closing check knows that --board was given.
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
            // The limit lies below the largest long long, about 9.22e18, and the lower bound of 0
            // keeps the cast to unsigned from wrapping.
            if (!parseInt(value, 0, 4000000000000000000LL, n)) {
                error = "--seed needs a whole number from 0, got \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint64_t>(n);
            // Kept apart from the seed because 0 is a valid choice: simulate draws a seed from the
            // clock only when this is false.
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
            // Assigned in both cases, so a later "--first computer" undoes an earlier "--first
            // expert".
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
            // Reached only by a name that is in the known list but has no branch here.
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
    }
    // True when both or neither were given. With both it compares true with true, with neither
    // false with false; exactly one board gets past.
    if (mapGiven == !options.boardCode.empty()) {
        error = mapGiven ? "--map and --board name two boards; give one" : "--map or --board is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace app
