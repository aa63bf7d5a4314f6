// A resumed saved match: the input is a Game.json. Whatever it holds, rebuilding the match on
// its board either fails with a reason or gives a match the rules can go on with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/MatchRules.h"
#include "match/RandomSource.h"
#include "match/RulesProfile.h"
#include "match/SavedMatch.h"
#include "persistence/RecordCodec.h"

namespace {

// Twelve forts in a ring, the smallest free-match board: map 7 of type "0" and battle 1.
const match::Board& ringBoard() {
    static const match::Board board = [] {
        std::string text = "{\"map_7\": {";
        for (int no = 1; no <= 12; ++no) {
            const int before = no == 1 ? 12 : no - 1, after = no == 12 ? 1 : no + 1;
            text += (no > 1 ? ", " : "") + std::string("\"fort_") + std::to_string(no) +
                    "\": {\"info\": {\"x\": " + std::to_string(60 * no) +
                    ", \"y\": 300, \"yield\": " + std::to_string(1 + no % 3) +
                    ", \"sign\": 1.5}, \"nodeType\": 2, \"road\": [" + std::to_string(before) + ", " +
                    std::to_string(after) + "]}";
        }
        text += "}}";
        engine::Log log(false);
        return match::buildBoardIndex(*persistence::decodeContent(text, false), "map_", "ring", log).at(7);
    }();
    return board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<persistence::RecordMap> fields = persistence::decodeContent(text, false);
    if (!fields) return 0;
    auto boards = [](const std::string&, int number) -> const match::Board* {
        return number == 7 || number == 1 ? &ringBoard() : nullptr;
    };
    std::string error;
    std::optional<match::MatchState> state = match::SavedMatch::readLists(*fields, boards, 2, 3, error);
    if (!state) return 0;
    match::SeededRandom rng(5);
    match::refreshScores(*state);
    match::reinforce(*state, state->currentColour, rng, match::RulesProfile::freeMatch());
    match::evaluateMatchEnd(*state, match::RulesProfile::freeMatch());
    return 0;
}
