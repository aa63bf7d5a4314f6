/*
 * Plays a match record again and collects what a viewer needs: the starting state, a timeline of
 * steps, a hash per turn and dice totals. The JSON entry point parses the record, finds its board
 * and hands both to the replay. Two listeners attached before the first turn fill one shared
 * result, which is returned only if the whole replay succeeds.
 */
#include "match/MatchReplay.h"

#include <nlohmann/json.hpp>

#include "match/TurnController.h"

namespace match {

namespace {

// The hash at every turn start, and the dice of every roll.
class TurnHashes : public MatchListener {
public:
    TurnHashes(const MatchState& state, WatchedMatch& out) : state(state), out(out) {}
    void turnStarted(const TurnStart&) override { out.turnHashes.push_back(stateHash(state)); }
    void attackResolved(const AttackReport& report) override {
        ++out.attacks;
        // Three attacker dice against two defender dice add 5 here.
        out.dice += static_cast<long long>(report.attackerDice.size() + report.defenderDice.size());
    }

private:
    const MatchState& state;
    WatchedMatch& out;
};

}  // namespace

std::optional<WatchedMatch> watchMatch(const Board& board, const MatchRecord& record, std::string& error) {
    WatchedMatch watched;
    // Both listeners need the match state, which exists only once the replay has set up; declared
    // out here, they outlive the callback that hands their addresses to the controller.
    std::optional<TimelineRecorder> steps;
    std::optional<TurnHashes> hashes;
    ReplayWatcher watch;
    watch.started = [&](const MatchState& state, TurnController& controller) {
        watched.start = state;
        steps.emplace(state, watched.timeline);
        hashes.emplace(state, watched);
        controller.addListener(&*steps);
        controller.addListener(&*hashes);
    };
    // The last attack's panel time never runs out in a replay: its board is taken as it stands.
    watch.stopped = [&](const MatchState&) {
        if (steps) steps->finish();
    };
    const ReplayReport report = replayMatch(board, record, watch);
    if (report.problem) {
        error = *report.problem;
        return std::nullopt;
    }
    if (watched.timeline.size() == 0) {
        error = "the record sets up no match";
        return std::nullopt;
    }
    // The closing hash follows the turn starts, so five started turns leave six entries.
    watched.turnHashes.push_back(report.finalHash);
    watched.story = storyOf(watched.timeline, watched.start.colours);
    return watched;
}

std::optional<WatchedMatch> watchRecord(const nlohmann::json& json,
                                        const std::function<std::optional<Board>(int map)>& boardOf,
                                        std::string& error) {
    std::optional<MatchRecord> record = matchRecordFromJson(json, error);
    if (!record) return std::nullopt;
    // An empty boardOf counts as a board not found, since calling it would throw.
    std::optional<Board> board = boardOf ? boardOf(record->setup.mapNumber) : std::nullopt;
    if (!board) {
        error = "its board, map " + std::to_string(record->setup.mapNumber) + ", is not in this game";
        return std::nullopt;
    }
    return watchMatch(*board, *record, error);
}

}  // namespace match
