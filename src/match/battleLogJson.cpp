/*
 * Writes luck figures and attack reports as JSON, and reads the luck figures back. The battle log
 * becomes an array built entry by entry from attackToJson, which looks up image keys in the match
 * state passed in, so the state must belong to the same match as the log.
 */
#include "match/battleLogJson.h"

#include <nlohmann/json.hpp>
#include <string>

namespace match {

nlohmann::json luckToJson(const LuckFigures& f) {
    return {{"attacks", f.attacks}, {"captures", f.captures}, {"expected", f.expected}};
}

std::optional<LuckFigures> luckFromJson(const nlohmann::json& luck) {
    if (!luck.is_object()) return std::nullopt;
    // A missing key, a string or a fraction counts as 0, and so does 3.0, which the library holds
    // as a float.
    auto whole = [&](const char* key) -> std::int64_t {
        auto it = luck.find(key);
        return it != luck.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
    };
    LuckFigures f;
    f.attacks = whole("attacks");
    f.captures = whole("captures");
    auto expected = luck.find("expected");
    // Integers pass is_number too, so an expected written as 2 reads as 2.0.
    f.expected = expected != luck.end() && expected->is_number() ? expected->get<double>() : 0.0;
    return f;
}

namespace {
int imageKeyOf(const MatchState& state, int colour) {
    const std::string key = state.colourImageKey(colour);
    // A colour without an image key goes out as its own number. std::stoi throws on a key that
    // does not begin with a number.
    return key.empty() ? colour : std::stoi(key);
}
}  // namespace

// The reason takes one of three shapes: null when the report has none, plan with aboutKey and
// amount for a planned attack, otherwise weight, total and draw. A reader has to test which keys
// are present.
nlohmann::json attackToJson(const AttackReport& a, const MatchState& state) {
    nlohmann::json reason;
    if (a.reason && a.reason->plan)
        // The planner's attack: what it expects of the capture, the colour it is about by image key.
        reason = {{"plan", reasonKindText(a.reason->plan->kind)},
                  {"aboutKey", imageKeyOf(state, a.reason->plan->colour)},
                  {"amount", a.reason->plan->amount}};
    else if (a.reason)
        reason = {{"weight", a.reason->weight}, {"total", a.reason->total}, {"draw", a.reason->draw}};
    return {{"colour", a.colour},
            {"attackerKey", imageKeyOf(state, a.colour)},
            {"from", a.from},
            {"attackerTroops", a.attackerTroops},
            {"defenderColour", a.defenderColour},
            {"defenderKey", imageKeyOf(state, a.defenderColour)},
            {"to", a.to},
            {"defenderTroops", a.defenderTroops},
            {"attackerDice", a.attackerDice},
            {"defenderDice", a.defenderDice},
            {"attackerTotal", a.attackerTotal},
            {"defenderTotal", a.defenderTotal},
            {"captured", a.captured},
            {"capture", a.captureChance},
            {"reason", reason}};
}

nlohmann::json battleLogToJson(const BattleLog& log, const MatchState& state) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < log.size(); ++i) out.push_back(attackToJson(log.at(i), state));
    return out;
}

}  // namespace match
