#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/Board.h"

namespace match {

// Boards made by the game itself, each from a short code that friends can share ("M-48213": the
// size, then a number from 1 to 99999). The same code gives the same board on every machine and
// in the browser: the layout uses only its own random stream and exactly rounded arithmetic
// (+, -, *, /, sqrt), never the standard library's distributions or shuffles, whose results
// differ between library versions.
//
// A generated board is laid out as the shipped ones were: forts spaced for a finger over the
// playable field (clear of the top bars and the mercenaries button), links from a Gabriel graph
// (planar, so no two roads cross) thinned without splitting the board, rivers crossed only at a
// few fords, chokepoints and capitals worth more, dead ends weak attackers. Used by the map
// chooser's "New board" page, the set-up, a saved match and `fortlink simulate --board CODE`.

enum class BoardSize { Small, Medium, Large };

struct BoardCode {
    BoardSize size = BoardSize::Medium;
    int number = 1;  // 1..99999

    static constexpr int maxNumber = 99999;
    bool operator==(const BoardCode&) const = default;
};

// "S-12", "M-48213", "L-7" (the size letter in either case; spaces around are ignored). A text
// that is not a code answers nothing and says why in `error`, in a player's words.
std::optional<BoardCode> parseBoardCode(std::string_view text, std::string& error);
std::string boardCodeText(BoardCode code);
// The size's letter and its name as the chooser shows it ("small", "medium", "large").
char boardSizeLetter(BoardSize size);
const char* boardSizeName(BoardSize size);

// A generated board travels through the game (screens, the saved match, the history, the
// ranking, an online set-up) as an ordinary map number past the shipped ones: the size's digit
// (S 1, M 2, L 3) times 100000 plus the code's number, so M-48213 is map 248213. Numbers below
// 100000 are the board documents' maps. Stored files and peers that only know map numbers keep
// working, and the number alone gives the board back on any machine.
inline constexpr int generatedMapBase = 100000;
int generatedMapNumber(BoardCode code);
// The code of a generated map's number; nothing for a shipped map or a number past the range.
std::optional<BoardCode> generatedMapCode(int map);
// The board of a generated map's number, numbered as that map; nothing for any other number.
std::optional<Board> generatedMapBoard(int map);
// What a player reads for a map: the code of a generated board ("M-48213"), "Map 7" otherwise.
std::string mapCaption(int map);

// A river across the design board, from (x1, y1) to (x2, y2), crossed by `fords` links.
struct BoardRiver {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int fords = 1;
};

struct GeneratedBoard {
    BoardCode code;
    Board board;                     // number 0: it is not one of the shipped maps
    std::vector<BoardRiver> rivers;  // what the painter draws the board's water from
    std::string name;                // the chooser's caption, e.g. "Medium board M-48213"
};

// The board of a code. Always succeeds: a layout that misses a rule is laid out again from the
// next draw of the same stream, so the result is still a function of the code alone.
GeneratedBoard generateBoard(BoardCode code);

// A number that changes with any fort's position, values or links. A saved match of a generated
// board keeps only its code, so the layout of a code must never change between versions: the
// generator's test pins the fingerprints of a table of codes.
unsigned long long boardFingerprint(const Board& board);

}  // namespace match
