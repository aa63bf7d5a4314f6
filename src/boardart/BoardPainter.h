#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "match/BoardGenerator.h"

// The pictures of a board the game generated: the board picture and the ground beyond its edges,
// in the shipped boards' style and sizes, painted by the art tool's own painter. The same board
// gives the same pixels every time, so a resumed match or a friend's device shows the same board.
namespace boardart {

// The size of a shipped board picture (map/bg_N.png): one pixel per design unit.
inline constexpr int pictureWidth = 960;
inline constexpr int pictureHeight = 640;
// The size of a shipped backdrop picture (map/bgedge_N.png): half resolution, shown at
// 1336 x 968 design units.
inline constexpr int backdropPixelWidth = 668;
inline constexpr int backdropPixelHeight = 484;

// Rows from the top, `width` pixels each with no padding; a pixel is 0xAARRGGBB in a native
// 32-bit word (SDL_PIXELFORMAT_ARGB8888). Every pixel is opaque.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Where the painting laid each road: the fort numbers it joins (from < to, one a link) and its
// curve in picture pixels, a quadratic from a through the control c to b; with the road bed's and
// the bridges' colours (0xRRGGBB), so a check can find the road on the picture.
struct PaintedRoad {
    int from = 0, to = 0;
    double ax = 0, ay = 0, cx = 0, cy = 0, bx = 0, by = 0;
    bool bridged = false;  // crosses water on a bridge somewhere
};
struct PaintedRoads {
    std::uint32_t bed = 0, bridge = 0;
    std::vector<PaintedRoad> roads;
};

// At once, on the desktop (the art tool, the suites, the benchmarks). The web build has only
// BoardPainting: its painter runs in a worker, so a picture is never ready at once there.
Picture paintBoard(const match::GeneratedBoard& board);
Picture paintBackdrop(const match::GeneratedBoard& board);

// Both pictures in slices, for a loading scene that keeps drawing frames meanwhile: call step()
// once a frame until it answers true; progress() says how far it is. On the desktop each step
// paints a slice of a few milliseconds; in the web build the painting runs in a worker and
// step() only asks whether it has answered.
class BoardPainting {
public:
    explicit BoardPainting(const match::GeneratedBoard& board);
    ~BoardPainting();
    BoardPainting(const BoardPainting&) = delete;
    BoardPainting& operator=(const BoardPainting&) = delete;

    bool step();  // one slice; true once both pictures are done
    bool done() const;
    // The web build's painter could not run (its program could not be fetched): done() is then
    // true and both pictures are one plain ground colour. Never on the desktop.
    bool failed() const;
    double progress() const;  // 0 to 1
    Picture takeBoard();      // once done; empty before
    Picture takeBackdrop();
    const PaintedRoads& roads() const;  // once done

private:
    struct Work;
    std::unique_ptr<Work> work;
};

}  // namespace boardart
