#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "match/MatchRecord.h"
#include "match/RandomSource.h"
#include "matchscreen/MatchSources.h"
#include "persistence/MatchHistory.h"

namespace match {

class TurnController;

// Keeps the match on screen as a MatchRecord while it is played, so that once it is over it can
// be stored in the history and watched again: every draw of the match's random source, every
// move with the state's hash after it. The record travels with each save of the match (the
// record "Game" keeps it beside its lists) and a resumed match carries on the record it was
// saved with, so a match played over several sittings is still one record from its set-up.
class MatchRecorder : public MatchSaver {
public:
    // `source` is the match's own random source; `inner` writes the saved match, and `keep`
    // hands it the record's JSON text just before each save (both may be empty: no saving).
    MatchRecorder(RandomSource& source, MatchSaver* inner, std::function<void(const std::string&)> keep);

    // What the match draws from: the source, each draw kept.
    RandomSource& random() { return recording; }
    // A new match with these options (before its set-up draws anything).
    void beginNew(const NewMatchOptions& options);
    // A resumed match, with the record text its save kept; false (and nothing recorded from
    // before) when there is none or it cannot be read, as in a save of an earlier version.
    bool resume(const std::optional<std::string>& saved, std::string& error);
    // Once the controller is made: which colours the computer plays, and the moves from now on.
    void attach(TurnController& controller, const MatchState& state);
    void detach(TurnController& controller);

    // The record as it stands: set-up, moves and every draw up to now; nothing when the match's
    // start is unknown (resumed from a save that kept no record).
    std::optional<MatchRecord> record() const;

    // The finished (or given-up) match for the history and its story, {"summary", "record",
    // "story", "keys"}, as the result overlay takes it; `result` is "won", "lost" or "given up",
    // `winner` the colour that took every fort (0 when none did). The record is played again
    // through the rules on `board` for the turns, attacks, dice and story; when it does not play
    // back whole, the row is still kept (with the live figures) and `problem` says why.
    nlohmann::json historyOf(const MatchState& live, const std::optional<Board>& board,
                             const std::string& result, int winner, std::string& problem) const;

    // MatchSaver: the record's text goes with the save.
    void saveMatch(const MatchState& state) override;

private:
    RecordingRandom recording;
    MatchSaver* inner;
    std::function<void(const std::string&)> keep;
    MatchRecord kept;  // set-up, earlier draws (of a resumed match) and the moves
    std::size_t earlierDraws = 0;
    bool known = false;
    std::unique_ptr<MoveRecorder> moves;
};

// The saved unfinished match given up where it stands (the resume prompt's retreat), as
// MatchRecorder::historyOf builds a given-up match: rebuilt from the saved match with the record
// its save kept, played with the difficulty and speed a resume would take. A save of an earlier
// version kept no record: the row then has no moves and `problem` says so. Null when no saved
// match can be rebuilt.
nlohmann::json savedMatchHistory(const MatchSources& sources, int difficulty, int speed,
                                 std::string& problem);

}  // namespace match
