// The board painter as a program of its own for the web build: the page runs it in a worker
// (site/painter-worker.js), so the game's first load does not carry cairo and a frame of the game
// never waits for a painting. One painting at a time; the worker asks for the next when one ends.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "boardart/BoardPainter.h"

namespace {

struct Painting {
    std::unique_ptr<boardart::BoardPainting> painting;
    boardart::Picture board, backdrop;
};

// This program's one painting: the worker's state lives here between its calls.
Painting& current() {
    static Painting p;
    return p;
}

}  // namespace

extern "C" {

// Starts painting the board of a code (size 0 small, 1 medium, 2 large; number 1..99999).
// Answers 0 for a code that is none.
EMSCRIPTEN_KEEPALIVE int fortlink_painter_begin(int size, int number) {
    Painting& p = current();
    p = Painting{};
    if (size < 0 || size > 2 || number < 1 || number > match::BoardCode::maxNumber) return 0;
    const match::BoardCode code{static_cast<match::BoardSize>(size), number};
    p.painting = std::make_unique<boardart::BoardPainting>(match::generateBoard(code));
    return 1;
}

// Paints the next slice; answers how far the painting is, in thousandths (1000: both pictures
// are ready), or -1 when nothing is being painted.
EMSCRIPTEN_KEEPALIVE int fortlink_painter_step() {
    Painting& p = current();
    if (!p.painting) return -1;
    if (p.painting->step()) {
        p.board = p.painting->takeBoard();
        p.backdrop = p.painting->takeBackdrop();
        p.painting.reset();
        return 1000;
    }
    return static_cast<int>(p.painting->progress() * 999);
}

// The finished pictures' pixels (0: the board, 1: the backdrop), 0xAARRGGBB words row by row at
// the sizes of BoardPainter.h; null before a painting has finished.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* fortlink_painter_pixels(int which) {
    const boardart::Picture& picture = which == 0 ? current().board : current().backdrop;
    return picture.pixels.empty() ? nullptr : picture.pixels.data();
}
}
