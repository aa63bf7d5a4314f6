#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/MatchEvents.h"
#include "match/MatchRules.h"
#include "match/Move.h"

namespace match {

// A match as a value others can store and play again: its set-up, who the computer played, the
// moves in the order they were played, every random draw (set-up first) and the stateHash after
// each move. Replaying it on the same board gives the same match move for move.
//
// Recording one: wrap the match's source in a RecordingRandom before the set-up, set the match
// up and make the controller with it, add a MoveRecorder, play; at the end copy the source's
// draws into the record. replayMatch plays it back and says where a replay parts from it.
struct PlayedMove {
    int colour = 0;  // who played it: the current colour, or 1 for the mercenaries
    Move move;
    bool operator==(const PlayedMove&) const = default;
};

struct MatchRecord {
    static constexpr int version = 1;
    // How the match was set up and which rules it played by: a free match (newMatch, the free
    // match's rules) or a battle board as the tutorial plays it (newBattleMatch, its rules).
    enum class Kind { FreeMatch, Tutorial };
    Kind kind = Kind::FreeMatch;
    NewMatchOptions setup;
    std::vector<int> computerSeats;  // colours the controller's computer played, ascending
    std::vector<PlayedMove> moves;
    std::vector<int> draws;
    std::vector<std::uint64_t> hashes;  // stateHash after each move; may be empty (not checked)
    bool operator==(const MatchRecord&) const = default;
};

// The JSON form:
//   {"version": 1, "kind": "free" | "tutorial",
//    "setup": {"map": 6, "slots": ["computer", "none", ...five], "difficulty": 1, "speed": 1},
//    "computerSeats": [2, 3],
//    "moves": [{"colour": 1, "move": "attack", "from": 3, "to": 7},
//              {"colour": 1, "move": "endTurn"}, {"colour": 1, "move": "mercenaries"}],
//    "draws": [4, 1, 6, ...],
//    "hashes": ["9f86d081884c7d65", ...]}   (16 hex digits each: a JSON number cannot hold 64 bits)
nlohmann::json matchRecordToJson(const MatchRecord& record);
// The record, or nothing with `error` saying what is wrong (a field missing, of the wrong type
// or out of range, an unknown version); nothing is trusted that was not checked.
std::optional<MatchRecord> matchRecordFromJson(const nlohmann::json& json, std::string& error);

const char* matchRecordKindName(MatchRecord::Kind kind);  // "free" / "tutorial"
RulesProfile rulesOf(MatchRecord::Kind kind);

// Keeps every move with the state's hash after it in `record`: a listener on the controller.
class MoveRecorder : public MatchListener {
public:
    MoveRecorder(const MatchState& state, MatchRecord& record) : state(state), record(record) {}
    void movePlayed(int colour, const Move& move) override;

private:
    const MatchState& state;
    MatchRecord& record;
};

struct ReplayReport {
    std::optional<std::string> problem;  // nothing when every recorded move was played again as recorded
    std::size_t movesPlayed = 0;
    std::uint64_t finalHash = 0;  // stateHash after the last move played
};

// Plays the record again on `board` (the board of its map, or battle, number): set-up from the
// recorded draws, the computer seats deciding for themselves, every other move handed in through
// TurnController::play when the match reaches it; each move played is compared with the record
// (who, what and the hash after it). Stops at the first difference, or after the last move.
//
// `watch`, when given, is told once the match is set up and its controller made, before the
// first turn (a watcher adds its own listeners there: a replay screen keeping every step), and
// once more when the replay stops, with the state as it left it.
class TurnController;
struct ReplayWatcher {
    std::function<void(const MatchState& state, TurnController& controller)> started;
    std::function<void(const MatchState& state)> stopped;
};
ReplayReport replayMatch(const Board& board, const MatchRecord& record, const ReplayWatcher& watch = {});

}  // namespace match
