#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "match/Board.h"
#include "match/MatchRecord.h"
#include "match/MatchTimeline.h"

namespace match {

// A finished match's record played again through the rules, with every step kept for watching
// (the board after each attack and reinforcement, each roll) and a state hash at every turn.
// Absent, with `error` saying where, when the record cannot be played whole on this board:
// its set-up fails, or a move is refused, or its draws run out or do not fit.
std::optional<WatchedMatch> watchMatch(const Board& board, const MatchRecord& record, std::string& error);

// The same from the record's JSON form, the board found by its map number.
std::optional<WatchedMatch> watchRecord(const nlohmann::json& record,
                                        const std::function<std::optional<Board>(int map)>& boardOf,
                                        std::string& error);

}  // namespace match
