/*
 * Turns a match record into JSON and back, fills one while a match is played, and replays one on a
 * board to check that the same moves and state hashes come out. Reading goes field by field: the
 * first check to fail writes `error`, and the whole record is dropped. A replay builds the match
 * from the recorded set-up and draws, hands in the moves of seats that are not computers, and runs
 * the scheduler for the rest. ReplayCheck and the loop in replayMatch share one ReplayReport,
 * whose movesPlayed is the index of the next recorded move.
 */
#include "match/MatchRecord.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/RandomSource.h"
#include "match/Scheduler.h"
#include "match/TurnController.h"

namespace match {

namespace {

using nlohmann::json;

// Pads with zeros to 16 digits because hashFromText takes no other length: 31 becomes
// "000000000000001f". The 17th char is the closing zero.
std::string hashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::optional<std::uint64_t> hashFromText(const std::string& text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: for a text ending in "1f", the 1 becomes
        // 16, then 16 | 15 = 31. Sixteen digits fill the 64 bits exactly, so no digit is pushed
        // out.
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    return v;
}

// A whole number field of `object` within lo..hi.
bool readInt(const json& object, const char* name, int lo, int hi, int& out, std::string& error,
             const std::string& where) {
    const auto it = object.find(name);
    // A number written as 3.0 is a float to the JSON library and is refused like a missing field
    // or a text.
    if (it == object.end() || !it->is_number_integer()) {
        error = where + ": \"" + name + "\" must be a whole number";
        return false;
    }
    // Taken at 64 bits so that the range is checked before narrowing: 4294967297 fails against
    // `hi` here, where an int would have cut it to 1. `out` is written only once the value has
    // passed.
    const std::int64_t v = it->get<std::int64_t>();
    if (v < lo || v > hi) {
        error = where + ": \"" + name + "\" must be from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The pointer leads into `object` itself, with no copy made, so it is good only while that JSON
// lives and stays unchanged. Null means `error` has been set.
const json* arrayField(const json& object, const char* name, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_array()) {
        error = std::string("\"") + name + "\" must be a list";
        return nullptr;
    }
    return &*it;
}

// On failure `setup` may already hold the fields read before the bad one, so a caller must drop
// it, as matchRecordFromJson does.
bool readSetup(const json& j, NewMatchOptions& setup, std::string& error) {
    const auto it = j.find("setup");
    if (it == j.end() || !it->is_object()) {
        error = "\"setup\" must be an object";
        return false;
    }
    const json& s = *it;
    if (!readInt(s, "map", 0, 1000000, setup.mapNumber, error, "setup") ||
        !readInt(s, "difficulty", 0, 2, setup.difficulty, error, "setup") ||
        !readInt(s, "speed", 1, 3, setup.speed, error, "setup"))
        return false;
    const auto slots = s.find("slots");
    // The exact size is checked first because the loop below indexes the list without looking at
    // its length again.
    if (slots == s.end() || !slots->is_array() || slots->size() != PlayerTable::slotCount) {
        error = "setup: \"slots\" must be a list of 5 kinds";
        return false;
    }
    for (std::size_t k = 0; k < PlayerTable::slotCount; ++k) {
        const json& kind = (*slots)[k];
        const std::optional<SlotKind> parsed =
            kind.is_string() ? slotKindFromText(kind.get<std::string>()) : std::nullopt;
        if (!parsed) {
            error = "setup: slot " + std::to_string(k + 1) + " is not \"none\", \"computer\" or \"player\"";
            return false;
        }
        setup.slots[k] = *parsed;
    }
    return true;
}

bool readMove(const json& m, std::size_t index, PlayedMove& out, std::string& error) {
    const std::string where = "move " + std::to_string(index + 1);
    if (!m.is_object()) {
        error = where + " must be an object";
        return false;
    }
    if (!readInt(m, "colour", 1, MatchState::maxColours, out.colour, error, where)) return false;
    const auto kind = m.find("move");
    const std::optional<Move::Kind> parsed =
        kind != m.end() && kind->is_string() ? moveKindFromName(kind->get<std::string>()) : std::nullopt;
    if (!parsed) {
        error = where + ": \"move\" must be \"attack\", \"endTurn\" or \"mercenaries\"";
        return false;
    }
    out.move.kind = *parsed;
    // Only an attack has forts to read; for the other kinds `from` and `to` keep the values they
    // had. The upper limit on forts is just a bound on the number, since the board is not known
    // while reading.
    if (*parsed != Move::Kind::Attack) return true;
    return readInt(m, "from", 1, 1000000, out.move.from, error, where) &&
           readInt(m, "to", 1, 1000000, out.move.to, error, where);
}

// Compares what the replay plays with the record, move for move.
class ReplayCheck : public MatchListener {
public:
    ReplayCheck(const MatchState& state, const MatchRecord& record, ReplayReport& report)
        : state(state), record(record), report(report) {}

    void movePlayed(int colour, const Move& move) override {
        // The first problem stands: the controller may still report moves before the replay loop
        // looks again, and they must not overwrite it.
        if (report.problem) return;
        // movesPlayed doubles as the index of the move now expected. It goes up only at the end,
        // after move and hash both agree, so on a problem it still points at the move that failed.
        const std::size_t i = report.movesPlayed;
        const PlayedMove played{colour, move};
        if (i >= record.moves.size()) {
            report.problem = "move " + std::to_string(i + 1) + ": colour " + std::to_string(colour) +
                             " played " + moveText(move) + " past the recorded moves";
            return;
        }
        const PlayedMove& recorded = record.moves[i];
        if (!(played == recorded)) {
            report.problem = "move " + std::to_string(i + 1) + ": recorded colour " +
                             std::to_string(recorded.colour) + " " + moveText(recorded.move) +
                             ", the replay played colour " + std::to_string(colour) + " " + moveText(move);
            return;
        }
        // Hashed after the move's own effects, the same moment at which MoveRecorder took its
        // hash. A record with fewer hashes than moves has its later moves compared by colour and
        // move alone.
        report.finalHash = stateHash(state);
        if (i < record.hashes.size() && record.hashes[i] != report.finalHash) {
            report.problem = "move " + std::to_string(i + 1) + " (" + moveText(move) + "): state hash " +
                             hashText(report.finalHash) + ", recorded " + hashText(record.hashes[i]);
            return;
        }
        ++report.movesPlayed;
    }

private:
    const MatchState& state;
    const MatchRecord& record;
    ReplayReport& report;
};

bool isComputerSeat(const MatchRecord& record, int colour) {
    return std::find(record.computerSeats.begin(), record.computerSeats.end(), colour) !=
           record.computerSeats.end();
}

// Whether the record's next move is one the replay hands in itself (it is not a computer
// seat's) and the match is at the point where it was played.
bool dueFromOutside(const TurnController& controller, const MatchState& state, const MatchRecord& record,
                    const PlayedMove& next) {
    // Using the mercenaries skips the seat and turn checks, so for that move the controller's
    // refusal alone decides whether its time has come.
    if (next.move.kind != Move::Kind::UseMercenaries) {
        if (isComputerSeat(record, next.colour) || state.currentColour != next.colour) return false;
    }
    return !controller.refusal(next.move);
}

}  // namespace

const char* matchRecordKindName(MatchRecord::Kind kind) {
    return kind == MatchRecord::Kind::Tutorial ? "tutorial" : "free";
}

RulesProfile rulesOf(MatchRecord::Kind kind) {
    return kind == MatchRecord::Kind::Tutorial ? RulesProfile::tutorial() : RulesProfile::freeMatch();
}

json matchRecordToJson(const MatchRecord& record) {
    json slots = json::array();
    for (const SlotKind kind : record.setup.slots) slots.push_back(slotKindText(kind));
    json moves = json::array();
    for (const PlayedMove& m : record.moves) {
        // `from` and `to` are written for attacks only, matching readMove, which asks for them
        // only there.
        json entry = {{"colour", m.colour}, {"move", moveKindName(m.move.kind)}};
        if (m.move.kind == Move::Kind::Attack) {
            entry["from"] = m.move.from;
            entry["to"] = m.move.to;
        }
        moves.push_back(std::move(entry));
    }
    json hashes = json::array();
    // Written as text because many JSON readers hold numbers as doubles, which cannot keep every
    // whole number above 2^53 exact.
    for (const std::uint64_t h : record.hashes) hashes.push_back(hashText(h));
    return {{"version", MatchRecord::version},
            {"kind", matchRecordKindName(record.kind)},
            {"setup",
             {{"map", record.setup.mapNumber},
              {"slots", std::move(slots)},
              {"difficulty", record.setup.difficulty},
              {"speed", record.setup.speed}}},
            {"computerSeats", record.computerSeats},
            {"moves", std::move(moves)},
            {"draws", record.draws},
            {"hashes", std::move(hashes)}};
}

std::optional<MatchRecord> matchRecordFromJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a match record must be an object";
        return std::nullopt;
    }
    int version = 0;
    if (!readInt(j, "version", 1, 1000000, version, error, "record")) return std::nullopt;
    // Checked before the other fields, so a record of another version is reported as such and not
    // as having some bad field.
    if (version != MatchRecord::version) {
        error = "record: version " + std::to_string(version) + " is not one this game reads";
        return std::nullopt;
    }
    MatchRecord record;
    const auto kind = j.find("kind");
    // Comparing the JSON value with a text is simply false when it holds another type, so a number
    // here ends in the error below without a type check.
    if (kind != j.end() && *kind == "free")
        record.kind = MatchRecord::Kind::FreeMatch;
    else if (kind != j.end() && *kind == "tutorial")
        record.kind = MatchRecord::Kind::Tutorial;
    else {
        error = "record: \"kind\" must be \"free\" or \"tutorial\"";
        return std::nullopt;
    }
    if (!readSetup(j, record.setup, error)) return std::nullopt;

    const json* seats = arrayField(j, "computerSeats", error);
    if (!seats) return std::nullopt;
    for (const json& c : *seats) {
        // The type test must come first: get throws on a text or a list, and the || stops before
        // reaching it.
        if (!c.is_number_integer() || c.get<std::int64_t>() < 1 ||
            c.get<std::int64_t>() > MatchState::maxColours) {
            error = "\"computerSeats\" must list colours from 1 to 6";
            return std::nullopt;
        }
        record.computerSeats.push_back(c.get<int>());
    }
    const json* moves = arrayField(j, "moves", error);
    if (!moves) return std::nullopt;
    record.moves.resize(moves->size());
    for (std::size_t i = 0; i < moves->size(); ++i)
        if (!readMove((*moves)[i], i, record.moves[i], error)) return std::nullopt;

    const json* draws = arrayField(j, "draws", error);
    if (!draws) return std::nullopt;
    record.draws.reserve(draws->size());
    for (const json& d : *draws) {
        // Compared at 64 bits against the 32-bit limits, so that get<int> below cannot change the
        // value.
        if (!d.is_number_integer() || d.get<std::int64_t>() < INT32_MIN ||
            d.get<std::int64_t>() > INT32_MAX) {
            error = "\"draws\" must be whole numbers";
            return std::nullopt;
        }
        record.draws.push_back(d.get<int>());
    }
    const json* hashes = arrayField(j, "hashes", error);
    if (!hashes) return std::nullopt;
    for (const json& h : *hashes) {
        const std::optional<std::uint64_t> v =
            h.is_string() ? hashFromText(h.get<std::string>()) : std::nullopt;
        if (!v) {
            error = "\"hashes\" must be 16 lower-case hex digits each";
            return std::nullopt;
        }
        record.hashes.push_back(*v);
    }
    return record;
}

// Both lists grow together, so hashes[i] is the state right after moves[i]; ReplayCheck relies on
// that pairing.
void MoveRecorder::movePlayed(int colour, const Move& move) {
    record.moves.push_back({colour, move});
    record.hashes.push_back(stateHash(state));
}

ReplayReport replayMatch(const Board& board, const MatchRecord& record, const ReplayWatcher& watch) {
    ReplayReport report;
    // The set-up and the controller share this one source, so the draws are used up in the order
    // of the match, those of the set-up first.
    ReplayRandom rng(record.draws);
    std::string error;
    std::optional<MatchState> made = record.kind == MatchRecord::Kind::Tutorial
                                         ? newBattleMatch(board, record.setup, rng, error)
                                         : newMatch(board, record.setup, rng, error);
    if (!made) {
        report.problem = "set-up: " + error;
        return report;
    }
    MatchState& state = *made;
    VirtualScheduler scheduler;
    TurnController controller(state, scheduler, rng, rulesOf(record.kind));
    for (int c = 1; c <= MatchState::maxColours; ++c)
        controller.setComputerSeat(c, isComputerSeat(record, c));
    ReplayCheck check(state, record, report);
    controller.addListener(&check);
    if (watch.started) watch.started(state, controller);
    // Seats and listener must be in place by now: a move played before the check listens would not
    // be counted, and the comparison would be off by one from there.
    controller.start();
    // For a record where colour 1 (a player) attacks and ends its turn and colour 2 (a computer)
    // then attacks, the first two moves go in through play, and the third comes out of a timer run
    // by runNext. Each reaches ReplayCheck, which takes movesPlayed from 0 to 3 and so ends the
    // loop.
    while (!report.problem && !rng.problem() && report.movesPlayed < record.moves.size()) {
        const PlayedMove& next = record.moves[report.movesPlayed];
        if (dueFromOutside(controller, state, record, next)) {
            controller.play(next.move);
            continue;
        }
        // Not yet due, so one waiting timer is run and the question asked again. With no timer
        // left nothing can change the state any more, and the replay is stuck at this move.
        if (!scheduler.runNext()) {
            // The refusal can be empty here, when the controller would take the move but
            // dueFromOutside turned it down for its seat or colour; the fallback text covers that.
            const std::optional<std::string> why = controller.refusal(next.move);
            report.problem = "move " + std::to_string(report.movesPlayed + 1) + " (colour " +
                             std::to_string(next.colour) + " " + moveText(next.move) +
                             ") cannot be played: " + why.value_or("it is not that colour's turn");
        }
    }
    // A mismatch found by the check is kept in preference to a problem with the draws.
    if (!report.problem && rng.problem()) report.problem = rng.problem();
    if (watch.stopped) watch.stopped(state);
    controller.stop();
    // `check` is declared after the controller and so is destroyed before it; removing it keeps
    // the controller from holding a listener that is gone.
    controller.removeListener(&check);
    return report;
}

}  // namespace match
