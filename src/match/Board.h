#pragma once
#include <optional>
#include <vector>

namespace match {

// One board as the match core reads it: forts 1 to F with their fixed values. The board
// documents' readers hand out richer records; they are converted into this shape in one place
// (boardFromData), so the rules, the simulator and the benchmarks build boards by hand as easily
// as they load them.
struct BoardFort {
    struct Born {  // starting state, battle boards only
        int nation = 1;
        int troops = 1;
    };
    int no = 0;           // 1-based, its position on the board
    double x = 0, y = 0;  // design units on the 960 by 640 board
    int yield = 0;
    int kind = 1;         // nodeType, 1 to 8
    double sign = 0;      // the computer's attack weight from this fort
    std::vector<int> road;
    std::optional<Born> born;
};

struct Board {
    std::vector<BoardFort> forts;  // forts[i] is fort number i + 1
    int fortCount() const { return static_cast<int>(forts.size()); }
};

}  // namespace match
