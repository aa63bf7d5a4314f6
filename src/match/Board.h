#pragma once
#include <optional>
#include <vector>

namespace match {

// A hand-made board as the match uses it: forts 1..F with their fixed values.

// Starting state of a fort on a battle board.
struct Born {
    int nation = 0;  // owner colour 1..6
    int troops = 0;  // 1..10
};

struct BoardFort {
    int no = 0;    // 1..F, the fort's position on its board
    double x = 0;  // design-board position, 960 x 640 units, 0 at the top left
    double y = 0;
    int yield = 0;
    double sign = 0;             // the computer's attack weight from this fort
    int kind = 1;                // nodeType 1..8
    std::vector<int> linkTable;  // the road list: numbers of the linked forts
    std::optional<Born> born;    // battle boards only
};

struct Board {
    int number = 0;
    std::vector<BoardFort> forts;  // fort M at index M - 1
    int fortCount() const { return static_cast<int>(forts.size()); }
};

}  // namespace match
