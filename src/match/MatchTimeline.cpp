/*
 * Turns a match's events into a list of steps and reads that list back. TimelineRecorder adds a
 * step with a copy of the board per event, but holds an attack back until a later event, when its
 * effects are on the board. MatchTimeline searches the steps and puts a stored board into a state;
 * storyOf condenses them to forts held per colour, which the JSON pair writes and reads. Call
 * finish before reading the steps of a stopped match, or a held attack is missing.
 */
#include "match/MatchTimeline.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace match {

// A turn of 0 or less accepts a step of any kind, so it answers the set-up step at 0. An empty
// list also answers 0, which is then no valid index.
std::size_t MatchTimeline::turnStart(int turn) const {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].turn >= turn && (list[i].kind == TimelineStep::Kind::Turn || turn <= 0)) return i;
    return list.empty() ? 0 : list.size() - 1;
}

std::size_t MatchTimeline::nextAttack(std::size_t i) const {
    for (std::size_t j = i + 1; j < list.size(); ++j)
        if (list[j].kind == TimelineStep::Kind::Attack) return j;
    return i;
}

std::size_t MatchTimeline::previousAttack(std::size_t i) const {
    // The test comes before the decrement, so i = 0 ends the loop at once instead of wrapping
    // round. i may be at most size().
    for (std::size_t j = i; j-- > 0;)
        if (list[j].kind == TimelineStep::Kind::Attack) return j;
    return i;
}

void MatchTimeline::showOn(std::size_t i, MatchState& state) const {
    if (i >= list.size()) return;
    const TimelineStep& s = list[i];
    for (int no = 1; no <= state.fortCount() && no <= static_cast<int>(s.owners.size()); ++no) {
        const std::size_t k = static_cast<std::size_t>(no - 1);
        if (state.fort(no).getFlag() != s.owners[k]) state.setFlag(no, s.owners[k]);
        if (state.fort(no).getNumber() != s.troops[k]) state.setNumber(no, s.troops[k]);
    }
    state.reserve = s.reserve;
    // A step without a colour leaves the state's current colour as it was.
    if (s.colour > 0) state.currentColour = s.colour;
}

MatchStory storyOf(const MatchTimeline& timeline, int colours) {
    MatchStory story;
    story.colours = colours;
    auto count = [](const TimelineStep& s) {
        MatchState::PerColour held{};
        for (std::uint8_t owner : s.owners)
            if (owner >= 1 && owner <= MatchState::maxColours) ++held[owner];
        return held;
    };
    for (const TimelineStep& s : timeline.steps()) {
        if (s.kind == TimelineStep::Kind::Start) {
            story.forts = static_cast<int>(s.owners.size());
            story.held.push_back(count(s));
        }
        // Turn 1 starts on the set-up board, already held as row 0: one row is not fewer than 1,
        // so nothing is added. Turn 2 finds 1 < 2 and adds row 1, which keeps row t the board on
        // which turn t + 1 began.
        if (s.kind == TimelineStep::Kind::Turn) {
            // The board a turn starts on is the one the step before it left.
            if (story.held.size() < static_cast<std::size_t>(s.turn)) story.held.push_back(count(s));
        }
    }
    if (!timeline.steps().empty()) story.held.push_back(count(timeline.steps().back()));
    int most = 0;
    for (std::size_t t = 1; t < story.held.size(); ++t) {
        // Row t against row t - 1 is what turn t changed. A fort that changes hands counts twice,
        // once lost and once gained: 5 and 5 becoming 7 and 3 gives 4. The doubling is the same
        // for all turns, so the comparison holds.
        int moved = 0;
        for (int c = 1; c <= MatchState::maxColours; ++c)
            moved += std::abs(story.held[t][static_cast<std::size_t>(c)] -
                              story.held[t - 1][static_cast<std::size_t>(c)]);
        if (moved > most) {
            most = moved;
            story.turningPoint = static_cast<int>(t);
        }
    }
    return story;
}

nlohmann::json storyToJson(const MatchStory& story) {
    nlohmann::json held = nlohmann::json::array();
    for (const auto& h : story.held) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 1; c <= story.colours; ++c) row.push_back(h[static_cast<std::size_t>(c)]);
        held.push_back(std::move(row));
    }
    return {{"colours", story.colours},
            {"forts", story.forts},
            {"turningPoint", story.turningPoint},
            {"held", held}};
}

std::optional<MatchStory> storyFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    MatchStory story;
    auto whole = [&](const char* key, int& out, int lo, int hi) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return false;
        out = it->get<int>();
        return out >= lo && out <= hi;
    };
    if (!whole("colours", story.colours, 1, MatchState::maxColours) ||
        !whole("forts", story.forts, 0, 1 << 20) || !whole("turningPoint", story.turningPoint, 0, 1 << 24))
        return std::nullopt;
    auto held = j.find("held");
    if (held == j.end() || !held->is_array()) return std::nullopt;
    for (const auto& row : *held) {
        // The length is checked before the row is indexed, and colours is already known to be at
        // most maxColours, so h is not overrun either.
        if (!row.is_array() || static_cast<int>(row.size()) != story.colours) return std::nullopt;
        MatchState::PerColour h{};
        for (int c = 1; c <= story.colours; ++c) {
            const auto& v = row[static_cast<std::size_t>(c - 1)];
            if (!v.is_number_integer()) return std::nullopt;
            h[static_cast<std::size_t>(c)] = v.get<int>();
        }
        story.held.push_back(h);
    }
    return story;
}

TimelineRecorder::TimelineRecorder(const MatchState& state, MatchTimeline& timeline)
    : state(state), timeline(timeline) {
    timeline.add(snapshot(TimelineStep::Kind::Start));
}

TimelineStep TimelineRecorder::snapshot(TimelineStep::Kind kind) const {
    TimelineStep s;
    s.kind = kind;
    s.turn = turn;
    s.colour = state.currentColour;
    s.owners.reserve(static_cast<std::size_t>(state.fortCount()));
    s.troops.reserve(static_cast<std::size_t>(state.fortCount()));
    // showOn reads fort n at n - 1, so the forts must come in number order, and flags and troops
    // must fit in 8 bits.
    for (const Fort& f : state.allForts()) {
        s.owners.push_back(static_cast<std::uint8_t>(f.getFlag()));
        s.troops.push_back(static_cast<std::uint8_t>(f.getNumber()));
    }
    s.reserve = state.reserve;
    return s;
}

void TimelineRecorder::flushAttack() {
    if (!pending) return;
    TimelineStep s = snapshot(TimelineStep::Kind::Attack);
    s.attack = std::move(*pending);
    // The current colour may have moved on by the time the attack is written; the report still
    // names the attacker's.
    s.colour = s.attack.colour;
    // Moving the report out leaves the optional filled, so without the reset the next event would
    // add the attack again.
    pending.reset();
    timeline.add(std::move(s));
}

void TimelineRecorder::turnStarted(const TurnStart&) {
    // Flushed before the count goes up, so a held attack belongs to the turn it was made in.
    flushAttack();
    ++turn;
    timeline.add(snapshot(TimelineStep::Kind::Turn));
}

void TimelineRecorder::colourEliminated(int, bool) { flushAttack(); }

void TimelineRecorder::attackResolved(const AttackReport& report) {
    flushAttack();
    pending = report;
}

void TimelineRecorder::attackFinished(int, int) { flushAttack(); }

void TimelineRecorder::reinforced(const ReinforceReport& report) {
    flushAttack();
    TimelineStep s = snapshot(TimelineStep::Kind::Reinforce);
    s.reinforce = report;
    s.colour = report.colour;
    timeline.add(std::move(s));
}

void TimelineRecorder::matchDecided(const MatchResult&, int) { flushAttack(); }

}  // namespace match
