#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Timers.h"
#include "match/BoardGenerator.h"

namespace screens {

// The pictures of generated boards. A shipped map's pictures are files (map/bg_N.png, its
// backdrop map/bgedge_N.png and its preview map/map_N.png); a generated board's are painted
// from its code while the game runs and shown under the same names, so the board view, the
// set-up, the chooser and the history show them as they show a shipped map's.
//
// Painting takes longer than a frame, so it runs in steps, one a frame, on the plain timers (it
// goes on across a change of scene); whoever waits for it shows progress(). There is no painting
// "now": in the browser the painter works beside the page and answers between frames, so a
// screen names a generated board's picture once it is ready (or sizes it itself). A few boards stay
// painted (the one being played, the one on the chooser, the ones just before); an older one's
// pixels are let go and painted again when it is asked for again (the same code paints the same
// picture).
class BoardPictures {
public:
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;  // row by row, 0xAARRGGBB
    };
    struct Painted {
        Picture board, backdrop, preview;  // an empty preview is made from the board (previewOf)
    };
    // One board being painted: step() paints a slice and answers true once all is painted.
    class Painting {
    public:
        virtual ~Painting() = default;
        virtual bool step() = 0;
        virtual double progress() const = 0;
        // Done without a picture (in the browser: the painter's program could not be fetched).
        virtual bool failed() const { return false; }
        virtual Painted take() = 0;
    };
    using Painter = std::function<std::unique_ptr<Painting>(const match::GeneratedBoard&)>;

    static constexpr std::size_t keptBoards = 4;

    // Without a painter no generated board can be shown (canPaint() false): the chooser says so.
    BoardPictures(engine::Runtime& rt, Painter painter);
    ~BoardPictures();
    BoardPictures(const BoardPictures&) = delete;
    BoardPictures& operator=(const BoardPictures&) = delete;

    // The app gives the painter once it is up (a build without one shows no generated board).
    void setPainter(Painter p) { painter = std::move(p); }
    bool canPaint() const { return static_cast<bool>(painter); }
    // True when map's pictures can be shown now: a shipped map's always, a generated board's
    // once painted.
    bool ready(int map) const;
    // Paints a generated board's pictures in steps, one a frame; `done` runs once they can be
    // shown (at once when they already can, never when no painter is there). A board asked for
    // while another is being painted is painted next.
    void request(int map, std::function<void()> done = {});
    // How far the painting of map has come, 0 to 1 (1 once ready).
    double progress(int map) const;
    // The last painting of map ended without its pictures (a later request tries again).
    bool failed(int map) const;

    // A thumbnail for the history and the like, when the painter gives none: the board picture
    // scaled into a frame of the shipped previews' size (240 x 190) and colour.
    static Picture previewOf(const Picture& board);

    static std::string boardFile(int map);
    static std::string backdropFile(int map);
    static std::string previewFile(int map);

private:
    struct Job {
        int map = 0;
        std::unique_ptr<Painting> painting;
        std::vector<std::function<void()>> done;
    };
    void stepFrame();
    void begin(Job& job);
    void show(int map, Painted painted);
    void keep(int map);

    engine::Runtime& rt;
    Painter painter;
    std::list<Job> queue;     // the front one is being painted
    std::list<int> painted;   // most recently used first
    std::list<int> failures;  // maps whose last painting failed
    std::optional<engine::TimerHandle> stepping;
};

}  // namespace screens
