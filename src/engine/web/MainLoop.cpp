#include "engine/web/MainLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/web/Documents.h"
#include "engine/web/Resources.h"

namespace engine::web {

namespace {

struct PageRun {
    std::unique_ptr<PageGame> game;
    bool opened = false;
};

// Ends the game: the page is told first, so no script call reaches a game being torn down.
void end(PageRun& run) {
    attachPage(nullptr);
    run.game->close();
    syncDocumentsIfWritten();
    run.game.reset();
}

// One browser frame; false once the game has ended and the loop must stop.
bool onePass(PageRun& run) {
    if (!run.opened) {
        if (!documentsLoaded()) return true;
        run.opened = true;
        if (!run.game->open()) {
            end(run);
            return false;
        }
        // The page is never asked to quit by its own unloading: a page put into the browser's
        // back/forward cache comes back to a game that is still running, and a page really closed
        // has stored what its suspension saved already.
        emscripten_set_beforeunload_callback(nullptr, nullptr);
        // The menu is up with what the first load brought; from here a scene change waits until
        // the rest of the resources have arrived.
        run.game->holdScenesWhile([] { return resourcesPending(); });
        attachPage(&run.game->host());
    }
    const bool goOn = run.game->pass();
    // Whatever the pass saved (records, database commits) goes to the browser's storage now.
    syncDocumentsIfWritten();
    if (!goOn) end(run);
    return goOn;
}

void frame(void* arg) {
    auto* run = static_cast<PageRun*>(arg);
    if (onePass(*run)) return;
    emscripten_cancel_main_loop();
    delete run;
}

}  // namespace

void runInPage(std::unique_ptr<PageGame> game, const std::string& documentsFolder) {
    mountDocuments(documentsFolder);
    // One pass per animation frame (frame rate 0), not ASYNCIFY: the program stays small and the
    // browser paces the loop. The last argument gives up the caller's stack for good.
    emscripten_set_main_loop_arg(frame, new PageRun{std::move(game)}, 0, 1);
}

}  // namespace engine::web
