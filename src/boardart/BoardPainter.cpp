/*
 * Turns a generated board into two pictures, the board and the ground around it, by driving the
 * sliced drawings with a seed and theme worked out from the board's code. BoardPainting keeps both
 * drawings and their results in Work; calls to step() finish the board, copy its pixels and roads,
 * then do the same for the backdrop. Both drawings get the same seed and theme, so the ground runs
 * on across the board's edge.
 */
#include "boardart/BoardPainter.h"

#include <cairo.h>

#include <array>
#include <cstring>
#include <optional>

#include "boardart/BoardPicture.h"

namespace boardart {

namespace {

// The header gives these sizes as plain numbers; the build stops here if they drift from the
// drawing's own.
static_assert(pictureWidth == boardWidth && pictureHeight == boardHeight);
static_assert(backdropPixelWidth == backdropWidth / backdropScale &&
              backdropPixelHeight == backdropHeight / backdropScale);

// Forts of a free match stand 20 units above their spot on the board's design, and so do the
// roads and rivers drawn for them (as the art tool lifts the shipped boards).
constexpr double fortLift = 20;

// The number that seeds a generated board's ground and decoration; far from the shipped maps'
// numbers, so no generated board repeats a shipped board's ground.
int seedNumber(match::BoardCode code) { return 1000 + static_cast<int>(code.size) * 100000 + code.number; }

// Every theme the shipped boards are drawn in, each as likely.
Terrain terrainFor(match::BoardCode code) {
    // The theme is picked by index, so reordering or adding entries changes the look of existing
    // board codes.
    static constexpr std::array themes = {
        Terrain::Grass,  Terrain::Snow,     Terrain::Desert,   Terrain::Coast,
        Terrain::Forest, Terrain::Mountain, Terrain::Autumn,   Terrain::Islands,
        Terrain::Canyon, Terrain::Marsh,    Terrain::Farmland, Terrain::Ash,
        Terrain::River,  Terrain::Steppe,   Terrain::Meadow,   Terrain::Tundra};
    // A small integer hash, so neighbouring numbers do not walk through the themes in order.
    std::uint32_t h = static_cast<std::uint32_t>(seedNumber(code)) * 2654435761u;
    // The multiplier ends in binary 0001, so without this fold the remainder by 16 would just be
    // the seed's own low four bits, and neighbouring numbers would step through the list.
    h ^= h >> 15;
    return themes[h % themes.size()];
}

// Fort order is kept, because roads name forts by their position, counted from 1.
Board artOf(const match::GeneratedBoard& generated) {
    Board art;
    for (const match::BoardFort& f : generated.board.forts)
        art.forts.push_back({f.x, f.y - fortLift, f.kind, f.linkTable});
    for (const match::BoardRiver& r : generated.rivers)
        art.rivers.push_back({r.x1, r.y1 - fortLift, r.x2, r.y2 - fortLift});
    art.name = generated.name;
    return art;
}

Picture pixelsOf(cairo_surface_t* surface) {
    // Cairo must finish pending drawing before its pixels are read directly.
    cairo_surface_flush(surface);
    Picture p;
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, since the surface's stride may be wider than the packed rows of Picture.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width)],
                    data + y * stride, static_cast<std::size_t>(p.width) * sizeof(std::uint32_t));
    return p;
}

}  // namespace

struct BoardPainting::Work {
    explicit Work(const match::GeneratedBoard& generated)
        : drawing(seedNumber(generated.code), terrainFor(generated.code), artOf(generated)),
          backdropDrawing(seedNumber(generated.code), terrainFor(generated.code)) {}
    void noteRoads() {
        const DrawnRoads& drawn = drawing.roads();
        painted.bed = colourOf(drawn.bed);
        painted.bridge = colourOf(drawn.bridge);
        for (const DrawnRoad& r : drawn.roads)
            painted.roads.push_back({r.from, r.to, r.ax, r.ay, r.cx, r.cy, r.bx, r.by, r.bridged});
    }
    static std::uint32_t colourOf(Rgb c) {
        // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
        auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
        return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
    PaintedRoads painted;
    BoardDrawing drawing;
    BackdropDrawing backdropDrawing;
    std::optional<Picture> board, backdrop;
};

BoardPainting::BoardPainting(const match::GeneratedBoard& board) : work(std::make_unique<Work>(board)) {}
BoardPainting::~BoardPainting() = default;

// Each call takes one branch, so copying a finished picture out is a step of its own.
bool BoardPainting::step() {
    if (!work->drawing.done())
        work->drawing.step();
    else if (!work->board) {
        work->board = pixelsOf(work->drawing.take().get());
        // Waits for the finished drawing, because the bridged flags are only set when the roads
        // are drawn.
        work->noteRoads();
    } else if (!work->backdropDrawing.done())
        work->backdropDrawing.step();
    else if (!work->backdrop)
        work->backdrop = pixelsOf(work->backdropDrawing.take().get());
    return done();
}

bool BoardPainting::done() const { return work->board && work->backdrop; }
bool BoardPainting::failed() const { return false; }

double BoardPainting::progress() const {
    const BoardDrawing& b = work->drawing;
    const BackdropDrawing& e = work->backdropDrawing;
    const double total = b.slices() + e.slices();
    // Weighted by slice counts: with 21 board and 13 backdrop slices, a finished board gives
    // 21/34, about 0.62. The copying steps are not counted, so 1 is reached one call before
    // done().
    return (b.progress() * b.slices() + e.progress() * e.slices()) / total;
}

const PaintedRoads& BoardPainting::roads() const { return work->painted; }

Picture BoardPainting::takeBoard() {
    Picture p = work->board ? std::move(*work->board) : Picture{};
    // An empty picture, not an unset one, keeps done() true and step() away from the surface
    // already moved out.
    work->board = Picture{};
    return p;
}

Picture BoardPainting::takeBackdrop() {
    Picture p = work->backdrop ? std::move(*work->backdrop) : Picture{};
    work->backdrop = Picture{};
    return p;
}

Picture paintBoard(const match::GeneratedBoard& board) {
    BoardPainting painting(board);
    while (!painting.step()) {
    }
    return painting.takeBoard();
}

Picture paintBackdrop(const match::GeneratedBoard& board) {
    BackdropDrawing drawing(seedNumber(board.code), terrainFor(board.code));
    return pixelsOf(drawing.take().get());
}

}  // namespace boardart
