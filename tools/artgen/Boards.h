#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Paint.h"

// Board pictures: themed terrain per map with a road along every link, drawn from the board
// documents so the player sees what is connected.
namespace artgen {

struct BoardFort {
    double x = 0, y = 0;  // where the token stands on the 960 x 640 picture
    int kind = 1;
    std::vector<int> road;  // linked fort numbers, 1-based
};

// A river the board was laid out around: a straight course across the board (its few links
// across it are the fords), drawn meandering about that line.
struct River {
    double x1, y1, x2, y2;
};

struct Board {
    std::vector<BoardFort> forts;  // fort 1 at index 0
    std::vector<River> rivers;
    std::string name;  // the board's "text"
};

// Adds the rivers of the board description (the layout tool's input) to the boards it names;
// they are in design units, so free-match rivers move up by the same lift as their forts.
void readRivers(const std::filesystem::path& description, std::map<int, Board>& boards,
                const std::string& prefix, double lift);

// Reads every "map_N" (or "battle_N") board of a document. Forts of free matches stand 20 units
// above their design spot, so `lift` moves them up by that much; the tutorial uses 0.
std::map<int, Board> readBoards(const std::filesystem::path& file, const std::string& prefix, double lift);

enum class Terrain {
    Grass,
    Snow,
    Desert,
    Coast,
    Forest,
    Mountain,
    Autumn,
    Islands,
    Canyon,
    Marsh,
    Farmland,
    Ash,
    River,
    Steppe,
    Meadow,
    Tundra
};

// Terrain theme of each map of the chooser.
Terrain terrainOf(int map);

inline constexpr int boardWidth = 960;
inline constexpr int boardHeight = 640;

// Where a road was drawn: the fort numbers it joins and its curve (a quadratic from a through
// control c to b), with the colours of its bed and of its bridges, so a check can find it.
struct DrawnRoad {
    int from = 0, to = 0;
    double ax = 0, ay = 0, cx = 0, cy = 0, bx = 0, by = 0;
};
struct DrawnRoads {
    Rgb bed, bridge;
    std::vector<DrawnRoad> roads;
};

// The 960 x 640 board picture; an absent board draws terrain only. `drawn` receives the roads.
SurfacePtr drawBoard(int map, Terrain terrain, const std::optional<Board>& board,
                     DrawnRoads* drawn = nullptr);

// What shows beyond the board picture's edges on wider content areas and while the camera is
// dragged: the same ground, with no forts or roads, centred on the board and covering the
// widest content area (1136 x 768) plus the camera's 100-unit drag on every side. Drawn at half
// resolution, since the game scales it up and only its rim is ever seen.
inline constexpr int backdropWidth = 1336;
inline constexpr int backdropHeight = 968;
inline constexpr int backdropScale = 2;  // design units per pixel
SurfacePtr drawBackdrop(int map, Terrain terrain);

// A small framed preview of a board picture.
SurfacePtr drawPreview(cairo_surface_t* boardPicture, const std::optional<Board>& board, int width,
                       int height);

// A patch of a terrain for the world pages of the chooser: the ground colour and a few of its
// decorations inside a circle of radius r.
void terrainVignette(cairo_t* cr, Terrain terrain, double cx, double cy, double r, uint64_t seed);

}  // namespace artgen
