#pragma once
#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchEvents.h"
#include "match/MatchState.h"

namespace match {

struct SimulationSummary;

// The bytes of the log before they go out: one buffer for a whole run, grown when a match needs
// more and kept, so a line costs a few copies and no allocation.
class LogBuffer {
public:
    const char* data() const { return bytes.get(); }
    std::size_t size() const { return used; }
    void clear() { used = 0; }
    // Room for n more bytes at the end.
    char* room(std::size_t n) {
        if (used + n > capacity) grow(used + n);
        return bytes.get() + used;
    }
    void advance(char* to) { used = static_cast<std::size_t>(to - bytes.get()); }
    template <std::size_t N>
    void text(const char (&literal)[N]) {
        std::memcpy(room(N - 1), literal, N - 1);
        used += N - 1;
    }
    void text(const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(room(n), s, n);
        used += n;
    }
    void put(char c) {
        *room(1) = c;
        ++used;
    }
    void number(long long value);

private:
    void grow(std::size_t atLeast);
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0, capacity = 0;
};

// The simulator's view of one match: it counts turns and attacks, notices a board that can never
// change again, times the planner's decisions and, when given a buffer, writes every event as a
// JSON line into it:
//   {"t":"start","match":1,"map":7,"difficulty":1,"colours":3,"slots":[...],"forts":[{"no":1,
//     "flag":2,"troops":3,"yield":1,"links":[2,5]},...]}
//   {"t":"turn","match":1,"colour":2}   {"t":"skip","match":1,"colour":3}
//   {"t":"reinforce","match":1,"colour":2,"gained":4,"placed":[3,3,9],"reserve":0}
//   {"t":"attack","match":1,"colour":2,"from":3,"to":9,"attackerTroops":4,"defenderTroops":2,
//     "attackerDice":[...],"defenderDice":[...],"captured":true}
//   {"t":"end","match":1,"result":"win","nowturn":2,"turns":40,"attacks":212}
//   {"t":"stalemate"|"unfinished","match":1,"turns":...,"attacks":...}
// Numbers are written straight into the buffer (no text made per number), which the run keeps
// from match to match: the writer was half of a logged run's time.
class SimulationLog : public MatchListener {
public:
    SimulationLog(int matchNo, LogBuffer* out) : matchNo(matchNo), out(out) {}

    int turns = 0;
    int attacks = 0;
    bool ended = false;
    MatchResult result;
    // Checked at each turn start; the run stops the match when it is set.
    const MatchState* watched = nullptr;
    bool deadlocked = false;
    // Where the planner's decisions are counted and timed.
    SimulationSummary* summary = nullptr;

    void start(const MatchState& s);
    // The match stopped without a result: "stalemate" or "unfinished".
    void unfinished(const char* why);

    void turnStarted(const TurnStart& turn) override;
    void colourEliminated(int colour, bool human) override;
    void reinforced(const ReinforceReport& r) override;
    void attackResolved(const AttackReport& a) override;
    void planStarted(int colour) override;
    void planMade(const PlannedMove& move) override;
    void matchEnded(const MatchResult& r) override;

private:
    void line(const char* type);
    template <std::size_t N>
    void field(const char (&name)[N], long long value) {
        out->text(",\"");
        out->text(name);
        out->text("\":");
        out->number(value);
    }
    void list(const std::vector<int>& values);

    int matchNo;
    LogBuffer* out;
    std::chrono::steady_clock::time_point planBegan;
};

}  // namespace match
