#pragma once
#include <nlohmann/json_fwd.hpp>

#include "match/BattleLog.h"
#include "match/LuckLedger.h"
#include "match/MatchState.h"

namespace match {

// The luck ledger and the battle log as they travel to the screens (the pause overlay's log,
// the result overlay's luck line) and into the headless dump.
//
//   luck:  {"attacks": n, "captures": n, "expected": x}
//   entry: {"colour", "attackerKey", "from", "attackerTroops", "defenderColour", "defenderKey",
//           "to", "defenderTroops", "attackerDice": [...], "defenderDice": [...],
//           "attackerTotal", "defenderTotal", "captured", "capture": exact chance,
//           "reason": null or {"weight", "total", "draw"} for a computer's attack}
// The keys are the colours' image keys, which pick their names and pictures.
nlohmann::json luckToJson(const LuckFigures& figures);
// Absent fields read as 0; anything but an object gives nothing.
std::optional<LuckFigures> luckFromJson(const nlohmann::json& luck);

nlohmann::json attackToJson(const AttackReport& attack, const MatchState& state);
// Newest first, as the log keeps them.
nlohmann::json battleLogToJson(const BattleLog& log, const MatchState& state);

}  // namespace match
