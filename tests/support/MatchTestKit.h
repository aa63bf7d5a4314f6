#pragma once
// Small builders shared by the match rule tests: boards by hand, states with chosen owners and
// troops, random sources that draw what a test needs, and a listener that keeps a timeline.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "match/MatchEvents.h"
#include "match/MatchState.h"
#include "match/RandomSource.h"
#include "match/Scheduler.h"

namespace matchtest {

// Draws the values given, in order; a value outside the asked range or a draw past the end fails
// the test, so a rule that draws more (or differently) than expected is caught.
class ScriptedRandom : public match::RandomSource {
public:
    explicit ScriptedRandom(std::deque<int> values = {}) : values(std::move(values)) {}
    void push(int v) { values.push_back(v); }
    bool exhausted() const { return values.empty(); }

protected:
    int drawRange(int lo, int hi) override {
        if (values.empty()) {
            ADD_FAILURE() << "unexpected draw in [" << lo << ", " << hi << "]";
            return lo;
        }
        const int v = values.front();
        values.pop_front();
        EXPECT_GE(v, lo) << "scripted draw below its range";
        EXPECT_LE(v, hi) << "scripted draw above its range";
        return v;
    }

private:
    std::deque<int> values;
};

// The top of the range, stepping down on draws that repeat the same range (so a redraw loop
// moves on): the computer's draw sits at its total (the last option with weight wins), without
// scripting every draw. Tests pick attacks whose dice cannot fail (8+ dice against 1).
class HighRandom : public match::RandomSource {
protected:
    int drawRange(int lo, int hi) override {
        repeat = (lo == lastLo && hi == lastHi) ? repeat + 1 : 0;
        lastLo = lo;
        lastHi = hi;
        return hi - repeat % (hi - lo + 1);
    }

private:
    int lastLo = 0, lastHi = -1, repeat = 0;
};

struct FortSpec {
    int yield = 1;
    std::vector<int> links;
    double sign = 1;
};

inline match::Board makeBoard(const std::vector<FortSpec>& forts) {
    match::Board board;
    for (std::size_t i = 0; i < forts.size(); ++i) {
        match::BoardFort f;
        f.no = static_cast<int>(i) + 1;
        f.yield = forts[i].yield;
        f.linkTable = forts[i].links;
        f.sign = forts[i].sign;
        board.forts.push_back(f);
    }
    return board;
}

// Forts in a line, each linked to its neighbours.
inline match::Board lineBoard(int count, int yield = 1, double sign = 1) {
    std::vector<FortSpec> forts(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        auto& f = forts[static_cast<std::size_t>(i - 1)];
        f.yield = yield;
        f.sign = sign;
        if (i > 1) f.links.push_back(i - 1);
        if (i < count) f.links.push_back(i + 1);
    }
    return makeBoard(forts);
}

inline std::array<match::SlotKind, 5> slotsOf(const std::string& text) {
    std::array<match::SlotKind, 5> kinds{};
    std::size_t k = 0, start = 0;
    while (k < 5) {
        const std::size_t end = text.find(',', start);
        kinds[k++] = *match::slotKindFromText(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kinds;
}

// A state on `board` with the given slots, owners and troops (both 1-based lists by fort).
inline match::MatchState makeState(const match::Board& board, const std::string& slots,
                                   const std::vector<int>& owners, const std::vector<int>& troops,
                                   int difficulty = 1) {
    match::MatchState s;
    s.players = match::PlayerTable::fromKinds(slotsOf(slots));
    s.colours = s.players.colourCount();
    s.isMultiplayer = s.players.isMultiplayer();
    s.mercenaryReady = !s.isMultiplayer;
    s.difficulty = difficulty;
    s.placeForts(board);
    for (std::size_t i = 0; i < owners.size(); ++i) s.setFlag(static_cast<int>(i) + 1, owners[i]);
    for (std::size_t i = 0; i < troops.size(); ++i) s.setNumber(static_cast<int>(i) + 1, troops[i]);
    return s;
}

// Every event with the virtual time it came at, as short text lines a test can compare.
class Timeline : public match::MatchListener {
public:
    explicit Timeline(const match::VirtualScheduler& clock) : clock(clock) {}
    std::vector<std::string> lines;
    std::vector<match::AttackReport> attacks;
    std::vector<match::ReinforceReport> reinforcements;
    int saves = 0;
    bool ended = false;
    match::MatchResult result;

    std::string at(const std::string& what) const { return std::to_string(clock.now()) + " " + what; }
    void turnStarted(const match::TurnStart& t) override {
        lines.push_back(at("turn " + std::to_string(t.colour) + (t.human ? " human" : " computer")));
    }
    void colourEliminated(int c, bool) override { lines.push_back(at("eliminated " + std::to_string(c))); }
    void reinforced(const match::ReinforceReport& r) override { reinforcements.push_back(r); }
    void attackStarted(int from, int to) override {
        lines.push_back(at("attack " + std::to_string(from) + ">" + std::to_string(to)));
    }
    void attackResolved(const match::AttackReport& a) override { attacks.push_back(a); }
    void attackFinished(int, int) override { lines.push_back(at("panel off")); }
    void matchDecided(const match::MatchResult& r, int delay) override {
        lines.push_back(at(std::string("decided ") + r.result() + " +" + std::to_string(delay)));
    }
    void matchEnded(const match::MatchResult& r) override {
        ended = true;
        result = r;
        lines.push_back(at(std::string("result ") + r.result() + " nowturn " + std::to_string(r.nowturn)));
    }

private:
    const match::VirtualScheduler& clock;
};

class CountingSaver : public match::MatchSaver {
public:
    int saves = 0;
    std::vector<int> colours;
    void saveMatch(const match::MatchState& s) override {
        ++saves;
        colours.push_back(s.currentColour);
    }
};

}  // namespace matchtest
