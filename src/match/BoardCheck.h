#pragma once
#include <string>
#include <vector>

#include "match/Board.h"

namespace match {

// The one list of rules a playable board meets, for every board the game plays: the shipped
// maps and battle boards (checked by boardtool, by the boards test, by `fortlink --check-data`
// and when the game reads a board document) and the boards the game generates.
//
// Rules: forts 1..F (12 to 40 on a free-match board); every road names another fort of the
// board once, is listed at both ends, and every fort has one; kinds 1..8, yields and weights not
// negative; every fort inside the playable field (clear of the top bars and of the mercenaries
// button) and 92 units from every other (two touch circles never overlap); no road crosses
// another or passes within 40 units of a third fort; the board is connected and has at least one
// chokepoint (a fort whose loss splits it); a battle board's forts have their starting owner
// (1..6) and troops (1..10).
enum class BoardUse { FreeMatch, Battle };

// How much of the list applies. Every board the game makes or ships meets all of it (the boards
// test, boardtool and --check-data hold the shipped ones to it, the generator its own). When the
// game reads a board document it refuses only what would make the rules themselves go wrong (a
// road to no fort or to the fort itself, a road listed twice or at one end only, a fort without a
// road, a kind outside 1..8, a negative yield or weight, a board in parts, a battle fort without
// its start): a hand-edited board that is merely crowded or off the field still plays.
enum class BoardRules { Shipped, Playable };

struct BoardFault {
    std::string what;  // in a board author's words: "forts 3 and 7 are only 80 apart"
};

// Every rule the board breaks, in the order above; none for a board that meets them.
std::vector<BoardFault> checkBoard(const Board& board, BoardUse use, BoardRules rules = BoardRules::Shipped);

// Drops every board that breaks a rule from an index the game has read, with one log line per
// fault ("file: board N: what"), so no match is ever played on it: a board document edited by
// hand can break a rule that the reader itself does not see (the Playable rules).
void keepPlayableBoards(BoardIndex& index, BoardUse use, const std::string& file, engine::Log& log);

// The geometry the rules measure, for the generator and the authoring tool.
namespace boardField {
constexpr double minX = 60, maxX = 900, minY = 140, maxY = 595;
constexpr double buttonX = 880, buttonY = 580, buttonClear = 90;
// The hint button in the other corner came after the shipped boards; only generated boards keep
// clear of it (a fort there would have its number under the button).
constexpr double hintX = 80, hintY = 560, hintClear = 95;
constexpr double minSpacing = 92;
constexpr double roadClearance = 40;
constexpr int minFreeForts = 12, maxFreeForts = 40;
}  // namespace boardField

}  // namespace match
