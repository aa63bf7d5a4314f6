#pragma once
#include <array>
#include <optional>
#include <string>

namespace match {

// The five opponent slots of the encounter set-up and the colours the match gives them.
// Colour 1 is always the local first human; colours 2 to P go to the slots that are not "none",
// in slot order. The kinds stay text ("none", "computer", "player") where they are stored or
// handed on; SlotKind is their in-memory form.
enum class SlotKind { None, Computer, Player };

const char* slotKindText(SlotKind kind);
std::optional<SlotKind> slotKindFromText(const std::string& text);

struct Slot {
    int slot = 0;  // 1 to 5
    SlotKind kind = SlotKind::None;
    int colour = 0;     // 0 for "none"
    std::string types;  // copy of the kind as text, as the overlays read it
};

struct PlayerTable {
    static constexpr int slotCount = 5;
    std::array<Slot, slotCount> slots;  // slots[k - 1] is slot k

    // The slot walk: numbers the slots, gives colours 2.. to the non-"none" ones in order and
    // reports P. Kinds must be set before.
    int assignColours();
    static PlayerTable fromKinds(const std::array<SlotKind, slotCount>& kinds);

    int colourCount() const;     // P = 1 + the slots that are not "none"
    bool isMultiplayer() const;  // any slot of kind "player"
    // The slot holding a colour 2..P; nothing for colour 1 or an unused colour.
    const Slot* slotOfColour(int colour) const;
    // "1" for colour 1, else the holding slot's number plus 1 as text; "1" for an unused colour.
    std::string colourImageKey(int colour) const;
};

}  // namespace match
