#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardart/Paint.h"

// Board pictures: themed terrain per map with a road along every link, so the player sees what
// is connected. The shipped boards are drawn by the art tool at build time, the generated ones by
// the game when a player asks for one; both through this one painter.
namespace boardart {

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
// Where a road meets a fort: the foot of the building, a little below the token's centre.
inline constexpr double footDrop = 16;

// Where a road was drawn: the fort numbers it joins and its curve (a quadratic from a through
// control c to b), with the colours of its bed and of its bridges, so a check can find it.
struct DrawnRoad {
    int from = 0, to = 0;
    double ax = 0, ay = 0, cx = 0, cy = 0, bx = 0, by = 0;
    bool bridged = false;  // crosses water on a bridge somewhere (known once the roads are drawn)
};
struct DrawnRoads {
    Rgb bed, bridge;
    std::vector<DrawnRoad> roads;
};

// The 960 x 640 board picture; an absent board draws terrain only. `drawn` receives the roads.
// `map` seeds the ground and the decoration: the same number, terrain and board give the same
// picture.
SurfacePtr drawBoard(int map, Terrain terrain, const std::optional<Board>& board,
                     DrawnRoads* drawn = nullptr);

// The same picture drawn in slices of a few milliseconds each, for a caller that keeps showing
// frames meanwhile (the game's loading scene): step() draws the next slice.
class BoardDrawing {
public:
    BoardDrawing(int map, Terrain terrain, std::optional<Board> board);
    ~BoardDrawing();
    BoardDrawing(const BoardDrawing&) = delete;
    BoardDrawing& operator=(const BoardDrawing&) = delete;

    bool step();  // true once the picture is finished
    bool done() const;
    double progress() const;  // slices drawn over all slices
    int slices() const;
    const DrawnRoads& roads() const;
    // The finished picture (what is left is drawn first); once only.
    SurfacePtr take();

private:
    struct State;
    std::unique_ptr<State> state;
};

// What shows beyond the board picture's edges on wider content areas and while the camera is
// dragged: the same ground, with no forts or roads, centred on the board and covering the
// widest content area (1136 x 768) plus the camera's 100-unit drag on every side. Drawn at half
// resolution, since the game scales it up and only its rim is ever seen.
inline constexpr int backdropWidth = 1336;
inline constexpr int backdropHeight = 968;
inline constexpr int backdropScale = 2;  // design units per pixel
SurfacePtr drawBackdrop(int map, Terrain terrain);

// The backdrop in slices, as BoardDrawing draws the board picture.
class BackdropDrawing {
public:
    BackdropDrawing(int map, Terrain terrain);
    ~BackdropDrawing();
    BackdropDrawing(const BackdropDrawing&) = delete;
    BackdropDrawing& operator=(const BackdropDrawing&) = delete;

    bool step();
    bool done() const;
    double progress() const;
    int slices() const;
    SurfacePtr take();

private:
    struct State;
    std::unique_ptr<State> state;
};

// A patch of a terrain for the world pages of the chooser: the ground colour and a few of its
// decorations inside a circle of radius r.
void terrainVignette(cairo_t* cr, Terrain terrain, double cx, double cy, double r, uint64_t seed);

}  // namespace boardart
