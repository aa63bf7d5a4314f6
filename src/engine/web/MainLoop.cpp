#include "engine/web/MainLoop.h"

#include <emscripten.h>

namespace engine::web {

namespace {

void onePass(void* arg) {
    auto* pass = static_cast<std::function<bool()>*>(arg);
    if ((*pass)()) return;
    emscripten_cancel_main_loop();
    delete pass;
}

}  // namespace

void runEachFrame(std::function<bool()> pass) {
    // One pass per animation frame (frame rate 0), not ASYNCIFY: the program stays small and the
    // browser paces the loop. The last argument ends the caller's code here for good.
    emscripten_set_main_loop_arg(onePass, new std::function<bool()>(std::move(pass)), 0, 1);
}

}  // namespace engine::web
