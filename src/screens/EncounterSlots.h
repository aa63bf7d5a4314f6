#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "match/PlayerTable.h"

namespace screens {

// Who sits in the five opponent slots of the encounter set-up, as the player cycles them with
// the arrows. Every visit starts with five computers; nothing is remembered between visits.
//
// Arrow steps (kinds in their cycling order none, computer, player, online):
//   right: none -> computer -> player -> online -> none
//   left:  online -> player -> computer -> none -> online
// "online" is a seat for a friend on another device: a match with one is made on the match
// server (it is a human seat of a multiplayer match to the rules).
class EncounterSlots {
public:
    static constexpr int count = match::PlayerTable::slotCount;

    // The rules' kind of the slot (an online seat is a "player"), slot 1..5.
    match::SlotKind kind(int slot) const;
    bool isOnline(int slot) const;
    bool anyOnline() const;
    // "none", "computer", "player" or "online".
    std::string kindName(int slot) const;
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
    // Cycle positions: 0 none, 1 computer, 2 player, 3 online.
    std::array<int, count> positions{1, 1, 1, 1, 1};
};

// The difficulty item selected for a stored "ishard": 3 expert, 2 hard, 0 easy, anything else
// (or no stored value) normal.
int difficultyShown(std::optional<int> ishard);

}  // namespace screens
