#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "match/PlayerTable.h"

namespace match {

// The player table as it travels between screens (encounter set-up -> loading -> match -> pause
// and result overlays): a list of the five opponent slots in slot order. An entry is an object
// {"slot": k, "kind": "none"|"computer"|"player"} to which the match adds "colour", "types"
// (the kind again) and "image" (the slot's portrait frame, only for slots in play); the
// positional form [k, kind, colour] is read as well. The match hands the overlays the table
// with colour 1's portrait on the table itself: {"image": "player_0", "slots": [the five]};
// every reader takes either form.

inline constexpr const char* colourOnePortrait = "player_0";

// The five slot entries of either form.
const nlohmann::json& slotEntries(const nlohmann::json& table);

// The kinds of the five slots; absent (with error) when the table is not five readable entries.
std::optional<std::array<SlotKind, PlayerTable::slotCount>> slotKindsFromJson(const nlohmann::json& table,
                                                                              std::string& error);
// The table with the match's fields filled in, and colour 1's portrait.
nlohmann::json playerTableToJson(const PlayerTable& players);
// Slots that carry a portrait, i.e. the opponents who took part (1..5).
int opponentCountFromJson(const nlohmann::json& table);
// The slot's portrait frame: "robot_k" for a computer, "player_k" for a human, "" for none.
std::string slotPortraitFrame(const Slot& slot);
// "computer,none,player,none,none" -> a table in the object form; absent with error otherwise.
std::optional<nlohmann::json> playerTableFromSlotList(const std::string& list, std::string& error);

}  // namespace match
