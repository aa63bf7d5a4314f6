#pragma once
#include <array>
#include <cstddef>

#include "match/MatchEvents.h"

namespace match {

// The last attacks of a match, newest first, as the pause overlay's log shows them: who attacked
// whom, the dice and totals, the outcome, the exact chance it had and, for a computer's attack,
// the weights it drew from. Older attacks fall off the end. A ring of fixed places whose dice
// lists keep their room, so a long simulated run adds entries without allocating.
class BattleLog {
public:
    static constexpr std::size_t capacity = 30;

    void add(const AttackReport& report);
    // Empty again, for a new match; the places keep their room.
    void clear();
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // i from 0 (the newest) to size() - 1 (the oldest kept).
    const AttackReport& at(std::size_t i) const;

private:
    std::array<AttackReport, capacity> ring{};
    std::size_t newest = 0;  // place of the newest entry
    std::size_t count = 0;
};

}  // namespace match
