#include "match/BattleLog.h"

namespace match {

void BattleLog::add(const AttackReport& report) {
    newest = count == 0 ? 0 : (newest + 1) % capacity;
    AttackReport& entry = ring[newest];
    // Room for the most dice a side rolls, made once: every later copy into the place fits.
    entry.attackerDice.reserve(MatchState::troopCap);
    entry.defenderDice.reserve(MatchState::troopCap);
    entry = report;
    if (count < capacity) ++count;
}

void BattleLog::clear() {
    newest = 0;
    count = 0;
}

const AttackReport& BattleLog::at(std::size_t i) const {
    return ring[(newest + capacity - i % capacity) % capacity];
}

}  // namespace match
