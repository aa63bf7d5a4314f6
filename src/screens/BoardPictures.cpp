/*
 * Paints generated boards one at a time from a queue and hands the pictures to the engine's assets
 * under map file names. request queues a job and starts a timer, stepFrame advances the front job
 * by a slice per run, show provides the finished pictures, and keep orders boards by last use and
 * drops the oldest. A map without a generated code skips all this and counts as ready.
 */
#include "screens/BoardPictures.h"

#include <algorithm>

#include "presentation/frameNames.h"

namespace screens {

BoardPictures::BoardPictures(engine::Runtime& rt, Painter painter) : rt(rt), painter(std::move(painter)) {}

BoardPictures::~BoardPictures() {
    // The pending timer's function holds `this`, so it must not run after the object is gone.
    if (stepping) rt.timers.cancel(*stepping);
}

std::string BoardPictures::boardFile(int map) { return "map/bg_" + std::to_string(map) + ".png"; }
std::string BoardPictures::backdropFile(int map) { return presentation::frameNames::backdropFile(map); }
std::string BoardPictures::previewFile(int map) { return "map/map_" + std::to_string(map) + ".png"; }

bool BoardPictures::ready(int map) const {
    if (!match::generatedMapCode(map)) return true;
    return std::find(painted.begin(), painted.end(), map) != painted.end();
}

void BoardPictures::request(int map, std::function<void()> done) {
    if (ready(map)) {
        // Asking for a painted board counts as using it, which moves it away from the end where
        // keep drops boards.
        keep(map);
        if (done) done();
        return;
    }
    if (!painter) return;
    // Each map has one job: asking again for a queued board only adds a callback. A new board
    // joins the end, behind those already waiting.
    auto job = std::find_if(queue.begin(), queue.end(), [map](const Job& j) { return j.map == map; });
    if (job == queue.end()) {
        queue.push_back(Job{map, nullptr, {}});
        job = std::prev(queue.end());
    }
    if (done) job->done.push_back(std::move(done));
    if (!stepping) stepping = rt.timers.performWithDelay(1, [this](int) { stepFrame(); });
}

double BoardPictures::progress(int map) const {
    if (ready(map)) return 1;
    // Only the front job is ever stepped, so a board waiting behind it reports 0.
    if (!queue.empty() && queue.front().map == map && queue.front().painting)
        return std::clamp(queue.front().painting->progress(), 0.0, 1.0);
    return 0;
}

bool BoardPictures::failed(int map) const {
    return std::find(failures.begin(), failures.end(), map) != failures.end();
}

// One slice of the front board a frame; the next frame's step is made from inside this one, so a
// late frame never runs several.
void BoardPictures::stepFrame() {
    // This timer has fired, so its handle is cleared first; otherwise the test at the end would
    // find it set and painting would stop after one slice.
    stepping.reset();
    if (queue.empty()) return;
    Job& job = queue.front();
    begin(job);
    if (job.painting->step()) {
        // The map and the callbacks are taken out because pop_front destroys the job. It is popped
        // before they run, so a callback that calls request meets a queue without the finished
        // board.
        const int map = job.map;
        std::vector<std::function<void()>> done = std::move(job.done);
        failures.remove(map);
        if (job.painting->failed()) {
            failures.push_back(map);
            rt.log.prt("[BoardPictures]: the board " + match::mapCaption(map) + " could not be painted");
        } else {
            show(map, job.painting->take());
        }
        queue.pop_front();
        // These run after a failed painting too, so a callback cannot take the pictures for
        // granted.
        for (auto& fn : done) fn();
    }
    if (!queue.empty() && !stepping) stepping = rt.timers.performWithDelay(1, [this](int) { stepFrame(); });
}

void BoardPictures::begin(Job& job) {
    if (job.painting) return;
    // Dereferenced below without a test: request queues only maps that are not ready, and those
    // have a code.
    const std::optional<match::BoardCode> code = match::generatedMapCode(job.map);
    job.painting = painter(match::generateBoard(*code));
}

BoardPictures::Picture BoardPictures::previewOf(const Picture& board) {
    constexpr int W = 240, H = 190, border = 5, innerW = W - 2 * border;
    constexpr std::uint32_t frame = 0xffa26a38u;
    Picture out{W, H, std::vector<std::uint32_t>(std::size_t(W) * H, 0)};
    if (board.width <= 0 || board.height <= 0 || board.argb.size() != std::size_t(board.width) * board.height)
        return out;
    const int innerH = innerW * board.height / board.width;
    // For a 1280 x 720 board innerH is 230 * 720 / 1280 = 129 and top is 61 / 2 - 5 = 25. The
    // frame fills rows 25 to 163, the picture rows 30 to 158, and the rest stays transparent.
    const int top = (H - innerH) / 2 - border;
    for (int y = top; y < top + innerH + 2 * border; ++y)
        for (int x = 0; x < W; ++x) out.argb[std::size_t(y) * W + std::size_t(x)] = frame;
    // Each thumbnail pixel averages the board pixels it covers (a 4 x 4 sample of them).
    for (int y = 0; y < innerH; ++y)
        for (int x = 0; x < innerW; ++x) {
            // Each sum holds 16 samples of at most 255, so dividing by 16 brings it back into one
            // byte.
            std::uint32_t r = 0, g = 0, b = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const int bx = std::min(board.width - 1, (x * 4 + sx) * board.width / (innerW * 4));
                    const int by = std::min(board.height - 1, (y * 4 + sy) * board.height / (innerH * 4));
                    const std::uint32_t p =
                        board.argb[std::size_t(by) * std::size_t(board.width) + std::size_t(bx)];
                    r += (p >> 16) & 0xff, g += (p >> 8) & 0xff, b += p & 0xff;
                }
            out.argb[std::size_t(top + border + y) * W + std::size_t(border + x)] =
                0xff000000u | (r / 16) << 16 | (g / 16) << 8 | (b / 16);
        }
    return out;
}

void BoardPictures::show(int map, Painted pictures) {
    if (pictures.preview.argb.empty()) pictures.preview = previewOf(pictures.board);
    engine::Assets& assets = rt.display.assets();
    assets.providePicture(boardFile(map), pictures.board.width, pictures.board.height, pictures.board.argb);
    assets.providePicture(backdropFile(map), pictures.backdrop.width, pictures.backdrop.height,
                          pictures.backdrop.argb);
    assets.providePicture(previewFile(map), pictures.preview.width, pictures.preview.height,
                          pictures.preview.argb);
    keep(map);
}

void BoardPictures::keep(int map) {
    if (!match::generatedMapCode(map)) return;
    painted.remove(map);
    painted.push_front(map);
    engine::Assets& assets = rt.display.assets();
    // With four boards kept, a fifth drops the one used longest ago. The current map was just put
    // in front, so it is never the one dropped.
    while (painted.size() > keptBoards) {
        const int old = painted.back();
        painted.pop_back();
        assets.dropPicture(boardFile(old));
        assets.dropPicture(backdropFile(old));
        assets.dropPicture(previewFile(old));
    }
}

}  // namespace screens
