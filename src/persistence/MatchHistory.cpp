/*
 * Converts a finished match between its structs and JSON. historyEntryFromJson() reads the summary
 * through historySummaryFromJson() and gives nothing when that fails, while the record is handed
 * on as it stands. The summary's id is not part of the JSON, so one read back has id 0.
 */
#include "persistence/MatchHistory.h"

namespace persistence {

nlohmann::json historySummaryToJson(const HistorySummary& s) {
    return {
        {"finished", s.finished},     {"map", s.map},         {"board", s.board},     {"seats", s.seats},
        {"difficulty", s.difficulty}, {"result", s.result},   {"hotSeat", s.hotSeat}, {"winner", s.winner},
        {"turns", s.turns},           {"attacks", s.attacks}, {"dice", s.dice}};
}

std::optional<HistorySummary> historySummaryFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    HistorySummary s;
    try {
        // value() lets `finished` and `board` be missing, while at() throws for the other fields;
        // the catch below turns that into an absent summary.
        s.finished = j.value("finished", std::string());
        s.map = j.at("map").get<int>();
        s.board = j.value("board", std::string());
        s.seats = j.at("seats");
        s.difficulty = j.at("difficulty").get<int>();
        s.result = j.at("result").get<std::string>();
        s.hotSeat = j.at("hotSeat").get<bool>();
        s.winner = j.at("winner").get<int>();
        s.turns = j.at("turns").get<int>();
        s.attacks = j.at("attacks").get<int>();
        s.dice = j.at("dice").get<int>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (!s.seats.is_array() || (s.result != "won" && s.result != "lost" && s.result != "given up"))
        return std::nullopt;
    return s;
}

std::optional<HistoryEntry> historyEntryFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    // A missing summary becomes null here, which is refused because it is not an object.
    std::optional<HistorySummary> summary = historySummaryFromJson(json.value("summary", nlohmann::json()));
    if (!summary) return std::nullopt;
    return HistoryEntry{std::move(*summary), json.value("record", nlohmann::json())};
}

}  // namespace persistence
