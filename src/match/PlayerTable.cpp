/*
 * Numbers the opponent slots, hands out their colours and answers questions about them.
 * assignColours must run after the kinds are set, as fromKinds does, before colours are looked up.
 */
#include "match/PlayerTable.h"

namespace match {

const char* slotKindText(SlotKind kind) {
    switch (kind) {
        case SlotKind::Computer:
            return "computer";
        case SlotKind::Player:
            return "player";
        case SlotKind::None:
            break;
    }
    return "none";
}

std::optional<SlotKind> slotKindFromText(const std::string& text) {
    if (text == "none") return SlotKind::None;
    if (text == "computer") return SlotKind::Computer;
    if (text == "player") return SlotKind::Player;
    return std::nullopt;
}

// Kinds none, computer, player, none, none give colours 0, 2, 3, 0, 0 and the answer 3.
int PlayerTable::assignColours() {
    int p = 1;
    for (int k = 0; k < slotCount; ++k) {
        Slot& s = slots[k];
        s.slot = k + 1;
        s.types = slotKindText(s.kind);
        s.colour = s.kind == SlotKind::None ? 0 : ++p;
    }
    return p;
}

PlayerTable PlayerTable::fromKinds(const std::array<SlotKind, slotCount>& kinds) {
    PlayerTable table;
    for (int k = 0; k < slotCount; ++k) table.slots[k].kind = kinds[k];
    table.assignColours();
    return table;
}

// Counts kinds rather than colours, so it is right even before assignColours has run.
int PlayerTable::colourCount() const {
    int p = 1;
    for (const Slot& s : slots)
        if (s.kind != SlotKind::None) ++p;
    return p;
}

bool PlayerTable::isMultiplayer() const {
    for (const Slot& s : slots)
        if (s.kind == SlotKind::Player) return true;
    return false;
}

const Slot* PlayerTable::slotOfColour(int colour) const {
    if (colour < 2) return nullptr;
    for (const Slot& s : slots)
        if (s.kind != SlotKind::None && s.colour == colour) return &s;
    return nullptr;
}

std::string PlayerTable::colourImageKey(int colour) const {
    const Slot* s = slotOfColour(colour);
    // The key follows the slot, not the colour: colour 2 held by slot 4 gives "5".
    return s ? std::to_string(s->slot + 1) : "1";
}

}  // namespace match
