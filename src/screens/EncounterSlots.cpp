#include "screens/EncounterSlots.h"

#include <nlohmann/json.hpp>

namespace screens {

namespace {

// Kinds as cycle positions 0, 1, 2 in the order none, computer, player.
int position(match::SlotKind kind) {
    switch (kind) {
        case match::SlotKind::None:
            return 0;
        case match::SlotKind::Computer:
            return 1;
        case match::SlotKind::Player:
            return 2;
    }
    return 0;
}

match::SlotKind atPosition(int p) {
    static constexpr match::SlotKind order[] = {match::SlotKind::None, match::SlotKind::Computer,
                                                match::SlotKind::Player};
    return order[((p % 3) + 3) % 3];
}

bool inRange(int slot) { return slot >= 1 && slot <= EncounterSlots::count; }

}  // namespace

match::SlotKind EncounterSlots::kind(int slot) const {
    return inRange(slot) ? kinds[static_cast<std::size_t>(slot - 1)] : match::SlotKind::None;
}

void EncounterSlots::stepForward(int slot) {
    if (!inRange(slot)) return;
    auto& k = kinds[static_cast<std::size_t>(slot - 1)];
    k = atPosition(position(k) + 1);
}

void EncounterSlots::stepBack(int slot) {
    if (!inRange(slot)) return;
    auto& k = kinds[static_cast<std::size_t>(slot - 1)];
    k = atPosition(position(k) - 1);
}

bool EncounterSlots::anyPlayer() const {
    for (auto k : kinds)
        if (k == match::SlotKind::Player) return true;
    return false;
}

int EncounterSlots::taking() const {
    int n = 0;
    for (auto k : kinds)
        if (k != match::SlotKind::None) ++n;
    return n;
}

nlohmann::json EncounterSlots::playerTable() const {
    nlohmann::json table = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) table.push_back({{"slot", i}, {"kind", match::slotKindText(kind(i))}});
    return table;
}

int difficultyShown(std::optional<int> ishard) {
    if (ishard == 3) return 3;
    if (ishard == 2) return 2;
    if (ishard == 0) return 0;
    return 1;
}

}  // namespace screens
