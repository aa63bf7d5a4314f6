#pragma once
#include <string>
#include <vector>

namespace persistence {
class Database;
}

namespace screens {

// The player's dice figures over every finished match (the progress database's `luckTotals`)
// as the lines shown with the leaderboards: attacks, captures and the captures the exact odds
// expected, then the luck they make. Nothing when the row is missing or damaged.
std::vector<std::string> luckTotalsLines(const persistence::Database& database);

}  // namespace screens
