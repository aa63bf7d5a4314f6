// BoardPainting in the web build: the painting is made by the painter program in a worker
// (PainterWorker.cpp, started by painter.js on the first request), and step() only asks
// whether it has answered, so a frame of the game never waits for it. The pictures are the
// desktop's: the same code, the same cairo sources, built for WebAssembly.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "boardart/BoardPainter.h"

extern "C" {
// painter.js: the page's side.
int fortlink_painter_request(int size, int number);
int fortlink_painter_progress(int id);  // thousandths, 1000 once ready, -1 when the worker failed
int fortlink_painter_copy(int id, int which, std::uint32_t* into, int count);
void fortlink_painter_forget(int id);
}

namespace boardart {

struct BoardPainting::Work {
    int id = 0;
    double progress = 0;
    bool failed = false;
    std::optional<Picture> board, backdrop;
    PaintedRoads roads;  // not sent back by the worker: only the desktop's checks read them
};

BoardPainting::BoardPainting(const match::GeneratedBoard& board) : work(std::make_unique<Work>()) {
    work->id = fortlink_painter_request(static_cast<int>(board.code.size), board.code.number);
}

BoardPainting::~BoardPainting() { fortlink_painter_forget(work->id); }

namespace {

Picture copied(int id, int which, int width, int height) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    if (!fortlink_painter_copy(id, which, p.pixels.data(), width * height)) return {};
    return p;
}

}  // namespace

bool BoardPainting::step() {
    if (done()) return true;
    const int thousandths = fortlink_painter_progress(work->id);
    if (thousandths < 0) {
        // The worker could not start or paint (no network for its program): the pictures stay
        // the plain ground colour rather than the game waiting for ever.
        work->failed = true;
        work->board =
            Picture{pictureWidth, pictureHeight,
                    std::vector<std::uint32_t>(std::size_t(pictureWidth) * pictureHeight, 0xff7cb24au)};
        work->backdrop = Picture{
            backdropPixelWidth, backdropPixelHeight,
            std::vector<std::uint32_t>(std::size_t(backdropPixelWidth) * backdropPixelHeight, 0xff5a7a36u)};
        work->progress = 1;
        return true;
    }
    work->progress = thousandths / 1000.0;
    if (thousandths >= 1000) {
        work->board = copied(work->id, 0, pictureWidth, pictureHeight);
        work->backdrop = copied(work->id, 1, backdropPixelWidth, backdropPixelHeight);
        fortlink_painter_forget(work->id);
    }
    return done();
}

bool BoardPainting::done() const { return work->board && work->backdrop; }
bool BoardPainting::failed() const { return work->failed; }
double BoardPainting::progress() const { return work->progress; }
const PaintedRoads& BoardPainting::roads() const { return work->roads; }

Picture BoardPainting::takeBoard() {
    Picture p = work->board ? std::move(*work->board) : Picture{};
    if (work->board) work->board = Picture{};
    return p;
}

Picture BoardPainting::takeBackdrop() {
    Picture p = work->backdrop ? std::move(*work->backdrop) : Picture{};
    if (work->backdrop) work->backdrop = Picture{};
    return p;
}

}  // namespace boardart
