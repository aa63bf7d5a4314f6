/*
 * Keeps the latest reports in a ring, overwriting the oldest once full.
 */
#include "match/core/BattleLog.h"

namespace match {

void BattleLog::add(const AttackReport& report) {
    newest = count == 0 ? 0 : (newest + 1) % capacity;
    ring[newest] = report;
    if (count < capacity) ++count;
}

const AttackReport& BattleLog::at(std::size_t i) const {
    // Counts back from newest: with capacity 5 and newest 1, i = 2 gives slot 4.
    return ring[(newest + capacity - i % capacity) % capacity];
}

}  // namespace match
