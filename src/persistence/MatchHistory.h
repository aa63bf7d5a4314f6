#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace persistence {

// One finished match as the history list shows it, without its moves.
struct HistorySummary {
    std::int64_t id = 0;   // grows with every match stored: newest first is highest first
    std::string finished;  // UTC "YYYY-MM-DD HH:MM"; left empty, the database's clock fills it
    int map = 0;
    std::string board;     // the code of a generated board, empty for a shipped map
    nlohmann::json seats;  // [{"colour", "slot", "kind", "image"}] by colour, colour 1 first
    int difficulty = 1;    // "ishard" as the match was played
    std::string result;    // "won", "lost" or "given up", as colour 1 (or the table) saw it
    bool hotSeat = false;  // more than one human at the device
    int winner = 0;        // the colour that took every fort, 0 when none did
    int turns = 0, attacks = 0, dice = 0;
};

// A summary with the match's whole record (set-up, moves, draws) as the match core writes it.
struct HistoryEntry {
    HistorySummary summary;
    nlohmann::json record;
};

// Figures over every match ever stored, also those the history has since dropped.
struct HistoryTotals {
    static constexpr int difficulties = 4;            // easy, normal, hard, expert
    std::array<int, difficulties> matches{}, wins{};  // single-player, by difficulty 0 easy .. 3 expert
    int hotSeat = 0;
    int streak = 0, bestStreak = 0;  // single-player wins in a row
    std::int64_t dice = 0;           // every die rolled, by every side
};

}  // namespace persistence

namespace persistence {

// The summary as JSON (the result overlay receives a finished match so), and back: absent when
// a field is missing or of the wrong kind.
nlohmann::json historySummaryToJson(const HistorySummary& summary);
std::optional<HistorySummary> historySummaryFromJson(const nlohmann::json& json);
// A finished match as the match screen hands it on, {"summary", "record", ...}: absent when its
// summary cannot be read. A null record is a match whose moves are not known.
std::optional<HistoryEntry> historyEntryFromJson(const nlohmann::json& json);

}  // namespace persistence
