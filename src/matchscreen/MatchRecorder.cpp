/*
 * Keeps the record from which a match can be replayed: its setup, computer seats, moves and random
 * draws. beginNew or resume sets the start, attach then listens to the turn controller, and each
 * saveMatch hands out the record as text before passing the save on. record() joins the draws from
 * an earlier save with those of this session. historyOf replays that record on the board to build
 * the history entry, and savedMatchHistory does the same for a match that exists only as a save.
 */
#include "matchscreen/MatchRecorder.h"

#include <nlohmann/json.hpp>

#include "match/BoardGenerator.h"
#include "match/MatchReplay.h"
#include "match/TurnController.h"
#include "match/playerTableJson.h"

namespace match {

MatchRecorder::MatchRecorder(RandomSource& source, MatchSaver* inner,
                             std::function<void(const std::string&)> keep)
    : recording(source), inner(inner), keep(std::move(keep)) {}

void MatchRecorder::beginNew(const NewMatchOptions& options) {
    kept = MatchRecord{};
    kept.kind = MatchRecord::Kind::FreeMatch;
    kept.setup = options;
    earlierDraws = 0;
    known = true;
}

bool MatchRecorder::resume(const std::optional<std::string>& saved, std::string& error) {
    // Cleared first, so after a failed resume record() gives nothing rather than a record with the
    // wrong start.
    known = false;
    if (!saved) {
        error = "the save keeps no record of its moves";
        return false;
    }
    // Parsing without exceptions: malformed text becomes a discarded value, which is left to
    // matchRecordFromJson to judge.
    const nlohmann::json json = nlohmann::json::parse(*saved, nullptr, false);
    std::optional<MatchRecord> record = matchRecordFromJson(json, error);
    if (!record) return false;
    kept = std::move(*record);
    // Marks where the save's draws end and this session's begin.
    earlierDraws = kept.draws.size();
    known = true;
    return true;
}

void MatchRecorder::attach(TurnController& controller, const MatchState& state) {
    // The seats are filled in only when the record has none, so a resumed record keeps those it
    // was saved with. This needs beginNew or resume to have run before attach.
    if (known && kept.computerSeats.empty()) {
        for (int c = 1; c <= state.colours; ++c)
            if (controller.isComputerSeat(c)) kept.computerSeats.push_back(c);
    }
    moves = std::make_unique<MoveRecorder>(state, kept);
    // The controller gets a plain pointer while moves owns the listener, so detach has to come
    // before this recorder is destroyed.
    controller.addListener(moves.get());
}

void MatchRecorder::detach(TurnController& controller) {
    if (moves) controller.removeListener(moves.get());
}

std::optional<MatchRecord> MatchRecorder::record() const {
    if (!known) return std::nullopt;
    MatchRecord r = kept;
    // Works on a copy cut back to the save's draws, so repeated calls don't add the session's
    // draws twice: 40 saved and 5 new give 45 each time.
    r.draws.resize(earlierDraws);
    r.draws.insert(r.draws.end(), recording.draws().begin(), recording.draws().end());
    return r;
}

void MatchRecorder::saveMatch(const MatchState& state) {
    if (keep) {
        const std::optional<MatchRecord> r = record();
        // An unknown start is handed on as an empty string, so keep is called on every save.
        keep(r ? matchRecordToJson(*r).dump() : std::string());
    }
    if (inner) inner->saveMatch(state);
}

nlohmann::json MatchRecorder::historyOf(const MatchState& live, const std::optional<Board>& board,
                                        const std::string& result, int winner, std::string& problem) const {
    persistence::HistorySummary s;
    s.map = live.mapNumber;
    if (auto code = generatedMapCode(live.mapNumber)) s.board = boardCodeText(*code);
    s.difficulty = live.difficulty;
    s.result = result;
    s.hotSeat = live.isMultiplayer;
    s.winner = winner;
    nlohmann::json seats = nlohmann::json::array();
    // Indexed by colour, so entry 0 is unused and stays 0.
    std::vector<int> keys(MatchState::maxColours + 1, 0);
    for (int c = 1; c <= live.colours; ++c) {
        const Slot* slot = live.players.slotOfColour(c);
        // The image key has to start with a number, as std::stoi throws otherwise.
        const int key = std::stoi(live.colourImageKey(c));
        keys[static_cast<std::size_t>(c)] = key;
        seats.push_back({{"colour", c},
                         {"slot", slot ? slot->slot : 0},
                         {"key", key},
                         {"kind", slot ? slotKindText(slot->kind) : "player"},
                         {"image", slot ? slotPortraitFrame(*slot) : std::string("player_0")}});
    }
    s.seats = std::move(seats);
    // A first count from the luck figures; it stands only if the replay below can't be made.
    for (int c = 1; c <= live.colours; ++c) s.attacks += static_cast<int>(live.luck.of(c).attacks);

    nlohmann::json out = {{"keys", keys}};
    const std::optional<MatchRecord> r = record();
    std::optional<WatchedMatch> watched;
    // Without a record or a board there is no replay: problem says why, and the entry is still
    // returned, with its summary but no story.
    if (!r)
        problem = "the match's start is not known (resumed from a save without its record)";
    else if (!board)
        problem = "its board is not in this game";
    else
        watched = watchMatch(*board, *r, problem);
    if (watched) {
        s.turns = watched->timeline.turns();
        s.attacks = watched->attacks;
        s.dice = static_cast<int>(watched->dice);
        out["story"] = storyToJson(watched->story);
    }
    out["summary"] = persistence::historySummaryToJson(s);
    out["record"] = r ? matchRecordToJson(*r) : nlohmann::json();
    return out;
}

nlohmann::json savedMatchHistory(const MatchSources& sources, int difficulty, int speed,
                                 std::string& problem) {
    if (!sources.resume) {
        problem = "no saved match can be read in this build";
        return nullptr;
    }
    std::optional<MatchState> state = sources.resume(difficulty, speed, problem);
    if (!state) return nullptr;
    state->difficulty = difficulty;
    state->setSpeed(speed);
    // Nothing is drawn: the recorder only carries the record the save kept.
    SeededRandom unused;
    MatchRecorder recorder(unused, nullptr, nullptr);
    if (!recorder.resume(sources.savedMoves ? sources.savedMoves() : std::nullopt, problem)) {
        // problem already holds the reason resume failed, so historyOf's own message goes into a
        // throwaway string instead of replacing it.
        std::string ignored;
        return recorder.historyOf(*state, std::nullopt, "given up", 0, ignored);
    }
    const std::optional<Board> board = sources.mapBoard ? sources.mapBoard(state->mapNumber) : std::nullopt;
    return recorder.historyOf(*state, board, "given up", 0, problem);
}

}  // namespace match
