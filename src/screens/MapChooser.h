#pragma once
#include <array>

namespace screens {

// The rules of the map chooser that do not depend on pictures: where the sixteen buttons sit,
// which of them are offered, where the strip stands for a page and what a swipe does to the
// page. SceneMap draws and animates what these say.

struct MapButtonSpot {
    int button;     // 1..16
    int page;       // 1..3
    double dx, dy;  // offset from the page's centre, px
    int map;        // the map it chooses
};

// Three pages of the shipped boards' world, then the page of a new board the game draws.
inline constexpr int worldPages = 3;
inline constexpr int newBoardPage = 4;
inline constexpr int pageCount = 4;
inline constexpr int tutorialButton = 16;
inline constexpr int tutorialMap = 5;
// A swipe must go further than this to turn the page; exactly this far slides back.
inline constexpr double swipeThreshold = 40;
inline constexpr int pageSlideMs = 500;
inline constexpr int pageAdvanceMs = 100;

inline constexpr std::array<MapButtonSpot, 16> mapButtons = {{
    {1, 1, -72, -160, 6},
    {2, 1, 90, -214, 16},
    {3, 1, -222, 32, 24},
    {4, 1, -80, 92, 20},
    {5, 1, 246, 24, 9},
    {6, 2, -136, -204, 3},
    {7, 2, -70, -86, 10},
    {8, 2, 66, -52, 15},
    {9, 2, -210, 60, 27},
    {10, 2, 124, 74, 7},
    {11, 3, -198, -208, 1},
    {12, 3, -100, -122, 30},
    {13, 3, 236, -160, 14},
    {14, 3, -260, 42, 17},
    {15, 3, 104, 112, 13},
    {16, 1, 74, -10, 5},
}};

// Until the first result overlay has been seen ("isHelp" 0) only the tutorial is offered.
bool buttonOffered(int button, int isHelp);

// The strip's x for a page: page p lies one screen width further left per page.
// (Page i is centred at (2i - 1) / 2 screen widths on the strip.)
double pageCentreX(int page, double screenWidth);
double stripX(int page, double screenWidth);
// A button's spot on the strip (page i is centred at (2i - 1) / 2 screen widths).
double spotX(const MapButtonSpot& spot, double screenWidth);
double spotY(const MapButtonSpot& spot, double screenHeight);

// The page a swipe ends on. distance = end x - start x: a swipe left (below -40) turns to the
// next page, a swipe right (above 40) to the previous one, within 1..3; a cancelled touch, a
// short swipe or a swipe past either end stays.
int pageAfterSwipe(int page, double distance, bool cancelled);

struct ArrowsShown {
    bool left = false;
    bool right = false;
};
// The first page points only right, the last only left, the others both ways.
ArrowsShown arrowsFor(int page);

// The page the chooser last showed, kept for the whole run of the program (never stored): the
// chooser walks back to it when it is built again. With it the new board last shown (its map
// number, 0 before any), so coming back from the set-up shows the same board.
struct RememberedPage {
    int page = 1;
    int newBoard = 0;
};

}  // namespace screens
