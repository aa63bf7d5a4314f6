/*
 * Turns the stored dice totals into two lines of text, taking the luck wording from
 * match::LuckFigures; when the database yields no totals the list is empty.
 */
#include "screens/LuckTotals.h"

#include <cstdio>

#include "match/LuckLedger.h"
#include "persistence/database.h"

namespace screens {

std::vector<std::string> luckTotalsLines(const persistence::Database& database) {
    const std::optional<persistence::LuckTotals> totals = database.getLuckTotals();
    if (!totals) return {};
    const match::LuckFigures f{totals->attacks, totals->captures, totals->expected};
    // snprintf cuts at the buffer's end, and the expected captures keep one decimal.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f", f.expected);
    return {"Your dice in every match: " + std::to_string(f.attacks) + " attacks, " +
                std::to_string(f.captures) + " captures, " + expected + " expected",
            "Luck: " + f.luckText() + " captures"};
}

}  // namespace screens
