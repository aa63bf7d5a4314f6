#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "match/MatchEvents.h"
#include "match/MatchState.h"

namespace match {

// A finished match laid out step by step for watching it again: where each turn starts, each
// attack with its dice, each reinforcement, and after every step the board as it stood (owner
// and troops of every fort, reserves and whose turn). A replay jumps to any step by putting that
// board back; nothing is played again while it is watched.
struct TimelineStep {
    enum class Kind { Start, Turn, Attack, Reinforce };
    Kind kind = Kind::Start;
    int turn = 0;                              // the colours' turns counted from 1; 0 is the board as set up
    int colour = 0;                            // whose turn it is
    AttackReport attack;                       // Kind::Attack: the roll as the battle panel shows it
    ReinforceReport reinforce;                 // Kind::Reinforce
    std::vector<std::uint8_t> owners, troops;  // fort n at n - 1, after the step
    MatchState::PerColour reserve{};
};

class MatchTimeline {
public:
    const std::vector<TimelineStep>& steps() const { return list; }
    std::size_t size() const { return list.size(); }
    const TimelineStep& at(std::size_t i) const { return list[i]; }
    int turns() const { return list.empty() ? 0 : list.back().turn; }
    // The first step of turn t (the Turn step), or the last step for a turn past the end.
    std::size_t turnStart(int turn) const;
    // The next or previous attack from step i; i itself when there is none.
    std::size_t nextAttack(std::size_t i) const;
    std::size_t previousAttack(std::size_t i) const;

    // Puts step i's board into a state built for the same match: its observers (the fort
    // tokens) hear only the forts that change.
    void showOn(std::size_t i, MatchState& state) const;

    void add(TimelineStep step) { list.push_back(std::move(step)); }

private:
    std::vector<TimelineStep> list;
};

// Forts held by each colour at the start of every turn and at the end, for the story graph.
struct MatchStory {
    int colours = 0;
    int forts = 0;
    // held[t][c]: colour c's forts when turn t + 1 began (t = 0 is the board as set up); the last
    // entry is the board at the end.
    std::vector<MatchState::PerColour> held;
    // The turn in which most forts changed hands (the first of equals), 0 for a match without one.
    int turningPoint = 0;
};
MatchStory storyOf(const MatchTimeline& timeline, int colours);
// {"colours", "forts", "turningPoint", "held": [[colour 1's, colour 2's, ...] per turn]}; the
// reader answers absent for anything else.
nlohmann::json storyToJson(const MatchStory& story);
std::optional<MatchStory> storyFromJson(const nlohmann::json& json);

// Writes the timeline as the match is played (live or replayed): a listener on its controller,
// looking at its state. The set-up step is taken when it is built.
class TimelineRecorder : public MatchListener {
public:
    TimelineRecorder(const MatchState& state, MatchTimeline& timeline);

    void turnStarted(const TurnStart& turn) override;
    void colourEliminated(int colour, bool human) override;
    void attackResolved(const AttackReport& report) override;
    void attackFinished(int from, int to) override;
    void reinforced(const ReinforceReport& report) override;
    void matchDecided(const MatchResult& result, int delayMs) override;
    // The play stopped: an attack still on its panel time is kept with the board it left.
    void finish() { flushAttack(); }

private:
    TimelineStep snapshot(TimelineStep::Kind kind) const;
    // The board changes after attackResolved: the attack's step is kept until it has.
    void flushAttack();

    const MatchState& state;
    MatchTimeline& timeline;
    int turn = 0;
    std::optional<AttackReport> pending;
};

}  // namespace match

namespace match {

// A finished match made ready to watch: the board as it was set up, every step after it, its
// story, and the state hash at the start of every turn and at the end (what a replay and the
// match it came from must agree on).
struct WatchedMatch {
    MatchState start;
    MatchState end;
    MatchTimeline timeline;
    MatchStory story;
    std::vector<std::uint64_t> turnHashes;  // [t]: when turn t + 1 began; the last one at the end
    int attacks = 0;
    long long dice = 0;  // every die rolled, both sides of every attack
};

}  // namespace match
