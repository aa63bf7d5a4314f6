/*
 * Stores one cycle position per slot and derives the kinds, names, counts and player table from
 * it, so they cannot disagree. Only the two step methods change a position. Slots count from 1;
 * one out of range reads as none and ignores steps.
 */
#include "screens/EncounterSlots.h"

#include <nlohmann/json.hpp>

namespace screens {

namespace {

constexpr int kindsInCycle = 4;
constexpr int onlinePosition = 3;

bool inRange(int slot) { return slot >= 1 && slot <= EncounterSlots::count; }

}  // namespace

match::SlotKind EncounterSlots::kind(int slot) const {
    if (!inRange(slot)) return match::SlotKind::None;
    switch (positions[static_cast<std::size_t>(slot - 1)]) {
        case 1:
            return match::SlotKind::Computer;
        case 2:
        // An online seat is a player here, so anyPlayer, taking and playerTable count it as a
        // human; only isOnline and kindName tell the two apart.
        case onlinePosition:
            return match::SlotKind::Player;
        default:
            return match::SlotKind::None;
    }
}

bool EncounterSlots::isOnline(int slot) const {
    return inRange(slot) && positions[static_cast<std::size_t>(slot - 1)] == onlinePosition;
}

bool EncounterSlots::anyOnline() const {
    for (int slot = 1; slot <= count; ++slot)
        if (isOnline(slot)) return true;
    return false;
}

std::string EncounterSlots::kindName(int slot) const {
    return isOnline(slot) ? "online" : match::slotKindText(kind(slot));
}

void EncounterSlots::stepForward(int slot) {
    if (!inRange(slot)) return;
    int& p = positions[static_cast<std::size_t>(slot - 1)];
    p = (p + 1) % kindsInCycle;
}

void EncounterSlots::stepBack(int slot) {
    if (!inRange(slot)) return;
    int& p = positions[static_cast<std::size_t>(slot - 1)];
    // Adding 3 instead of subtracting 1 avoids a negative remainder: from 0 it gives 3 % 4 = 3,
    // online.
    p = (p + kindsInCycle - 1) % kindsInCycle;
}

bool EncounterSlots::anyPlayer() const {
    for (int slot = 1; slot <= count; ++slot)
        if (kind(slot) == match::SlotKind::Player) return true;
    return false;
}

int EncounterSlots::taking() const {
    int n = 0;
    for (int slot = 1; slot <= count; ++slot)
        if (kind(slot) != match::SlotKind::None) ++n;
    return n;
}

nlohmann::json EncounterSlots::playerTable() const {
    nlohmann::json table = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) table.push_back({{"slot", i}, {"kind", match::slotKindText(kind(i))}});
    return table;
}

// An empty optional equals no number, so it falls through to 1, as does a stored value such as 7.
int difficultyShown(std::optional<int> ishard) {
    if (ishard == 3) return 3;
    if (ishard == 2) return 2;
    if (ishard == 0) return 0;
    return 1;
}

}  // namespace screens
