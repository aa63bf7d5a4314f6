#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "persistence/RecordValue.h"

namespace match {

// A hand-made board as the match uses it: forts 1..F with their fixed values, read once from a
// board document and shared read-only by everyone who asks for it.

// Starting state of a fort on a battle board.
struct Born {
    int nation = 0;  // owner colour 1..6
    int troops = 0;  // 1..10
};

struct BoardFort {
    int no = 0;    // 1..F, the fort's position on its board
    double x = 0;  // design-board position, 960 x 640 units, 0 at the top left
    double y = 0;
    int yield = 0;               // added to the owner's reinforcement while in its largest group
    double sign = 0;             // the computer's attack weight from this fort; 0 never attacks from it
    int kind = 1;                // nodeType 1..8, picks the fort's picture
    std::vector<int> linkTable;  // the road list: numbers of the linked forts
    std::optional<Born> born;    // battle boards only
};

struct Board {
    // The largest values a board may hold. Far beyond any hand-made board, and small enough that
    // every sum the rules make of them (group yields, attack weights) stays well inside an int.
    static constexpr int maxForts = 1000;
    static constexpr int maxYield = 1000;
    static constexpr double maxSign = 1000;
    static constexpr double maxCoordinate = 100000;  // design units, either side of the board

    int number = 0;
    std::vector<BoardFort> forts;  // fort M at index M - 1
    persistence::RecordMap other;  // every other key of the board, under its own name ("text", "race")

    int fortCount() const { return static_cast<int>(forts.size()); }
    const BoardFort* fort(int no) const;  // null outside 1..F
};

using BoardIndex = std::map<int, Board>;

// Builds the index of a board document: top-level keys prefix + N become board N, their
// "fort_" + M keys fort M. Keys whose suffix is not a whole number are skipped with a log line
// ("file: where: what"), as are fort records that cannot be placed and forts past a gap in 1..F.
// A board with a value beyond the limits above (more forts, a larger yield or sign, a position
// far off the board) is skipped whole, with a log line: no rule is ever run on such numbers.
BoardIndex buildBoardIndex(const persistence::RecordMap& document, const std::string& prefix,
                           const std::string& file, engine::Log& log);

// The content area the board is centred on: 960 x 640, 1136 x 640 or 1024 x 768.
struct ContentSize {
    double width = 960;
    double height = 640;
};

struct ContentPoint {
    double x = 0;
    double y = 0;
};

// Where a design-board position stands on the content area (the design board centred).
ContentPoint boardToContent(double x, double y, ContentSize size);
// Where a fort of a free match stands: centred like the board and lifted 20 units.
ContentPoint fortPlacement(double x, double y, ContentSize size);
inline ContentPoint fortPlacement(const BoardFort& fort, ContentSize size) {
    return fortPlacement(fort.x, fort.y, size);
}

}  // namespace match
