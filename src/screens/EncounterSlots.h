#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "match/PlayerTable.h"

namespace screens {

// Who sits in the five opponent slots of the encounter set-up, as the player cycles them with
// the arrows. Every visit starts with five computers; nothing is remembered between visits.
//
// Arrow steps (kinds in their cycling order none, computer, player):
//   right: none -> computer -> player -> none
//   left:  player -> computer -> none -> player
class EncounterSlots {
public:
    static constexpr int count = match::PlayerTable::slotCount;

    match::SlotKind kind(int slot) const;  // slot 1..5
    void stepForward(int slot);
    void stepBack(int slot);

    // Hints are a single-human resource, so their panel goes away once a further human sits in.
    bool anyPlayer() const;
    // The slots that are not "none"; a match needs at least one opponent.
    int taking() const;
    bool canStart() const { return taking() > 0; }

    // The player table as the match receives it: entry i is {"slot": i, "kind": name}.
    nlohmann::json playerTable() const;

private:
    std::array<match::SlotKind, count> kinds{match::SlotKind::Computer, match::SlotKind::Computer,
                                             match::SlotKind::Computer, match::SlotKind::Computer,
                                             match::SlotKind::Computer};
};

// The difficulty item selected for a stored "ishard": 3 expert, 2 hard, 0 easy, anything else
// (or no stored value) normal.
int difficultyShown(std::optional<int> ishard);

}  // namespace screens
