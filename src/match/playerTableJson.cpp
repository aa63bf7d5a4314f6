/*
 * Converts the five-slot player table between its JSON forms, a match's PlayerTable and a
 * comma-separated text. The JSON readers go through slotEntries first, so the rest of their code
 * deals with a bare list. Reading the kinds and parsing the text are strict: the first bad slot
 * ends them with an error message and no result. Counting opponents is lenient and skips entries
 * it cannot use.
 */
#include "match/playerTableJson.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace match {

// The result refers into the argument, so that table must outlive it. An object without "slots"
// comes back unchanged, and the callers' is_array tests turn it away.
const nlohmann::json& slotEntries(const nlohmann::json& table) {
    if (table.is_object() && table.contains("slots")) return table["slots"];
    return table;
}

std::optional<std::array<SlotKind, PlayerTable::slotCount>> slotKindsFromJson(const nlohmann::json& whole,
                                                                              std::string& error) {
    const nlohmann::json& table = slotEntries(whole);
    if (!table.is_array() || table.size() != PlayerTable::slotCount) {
        error = "the player table is not a list of five slots";
        return std::nullopt;
    }
    std::array<SlotKind, PlayerTable::slotCount> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const nlohmann::json& entry = table[i];
        std::string text;
        // The form is decided entry by entry, so one list may mix both. The type tests come before
        // get, which throws when the value is not a string.
        if (entry.is_object() && entry.contains("kind") && entry["kind"].is_string())
            text = entry["kind"].get<std::string>();
        else if (entry.is_array() && entry.size() >= 2 && entry[1].is_string())
            text = entry[1].get<std::string>();
        std::optional<SlotKind> kind = slotKindFromText(text);
        if (!kind) {
            error = "slot " + std::to_string(i + 1) + " has no kind none, computer or player";
            return std::nullopt;
        }
        kinds[i] = *kind;
    }
    return kinds;
}

std::string slotPortraitFrame(const Slot& slot) {
    if (slot.kind == SlotKind::Computer) return "robot_" + std::to_string(slot.slot);
    if (slot.kind == SlotKind::Player) return "player_" + std::to_string(slot.slot);
    return "";
}

nlohmann::json playerTableToJson(const PlayerTable& players) {
    nlohmann::json table = nlohmann::json::array();
    for (const Slot& slot : players.slots) {
        nlohmann::json entry = {{"slot", slot.slot},
                                {"kind", slotKindText(slot.kind)},
                                {"colour", slot.colour},
                                {"types", slotKindText(slot.kind)}};
        // The field is left out for an empty slot because opponentCountFromJson counts object
        // entries by its presence alone, whatever their kind.
        if (slot.kind != SlotKind::None) entry["image"] = slotPortraitFrame(slot);
        table.push_back(std::move(entry));
    }
    return {{"image", colourOnePortrait}, {"slots", std::move(table)}};
}

// With slots 1 and 3 in play, the output of playerTableToJson counts 2. A table straight from
// playerTableFromSlotList has no portraits yet and counts 0.
int opponentCountFromJson(const nlohmann::json& whole) {
    const nlohmann::json& table = slotEntries(whole);
    if (!table.is_array()) return 0;
    int count = 0;
    for (const nlohmann::json& entry : table) {
        if (entry.is_object() && entry.contains("image")) {
            ++count;
        } else if (!entry.is_object()) {
            // The positional form has no portrait field: a slot in play counts.
            if (entry.is_array() && entry.size() >= 2 && entry[1].is_string() && entry[1] != "none") ++count;
        }
    }
    return count;
}

std::optional<nlohmann::json> playerTableFromSlotList(const std::string& list, std::string& error) {
    nlohmann::json table = nlohmann::json::array();
    std::stringstream in(list);
    std::string word;
    int slot = 0;
    bool anyone = false;
    // Words are not trimmed, so a space after a comma becomes part of the kind. A comma after the
    // fifth word adds no sixth one, since getline finds nothing behind it.
    while (std::getline(in, word, ',')) {
        ++slot;
        std::optional<SlotKind> kind = slotKindFromText(word);
        if (!kind) {
            error = "slot " + std::to_string(slot) + ": '" + word + "' is not none, computer or player";
            return std::nullopt;
        }
        anyone = anyone || *kind != SlotKind::None;
        table.push_back({{"slot", slot}, {"kind", word}});
    }
    // An empty list never enters the loop and ends here with a count of 0.
    if (slot != PlayerTable::slotCount) {
        error = "--slots needs five kinds, got " + std::to_string(slot);
        return std::nullopt;
    }
    if (!anyone) {
        error = "--slots needs at least one opponent";
        return std::nullopt;
    }
    return table;
}

}  // namespace match
