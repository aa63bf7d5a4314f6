#pragma once
#include <functional>

namespace engine::web {

// Runs `pass` once per browser frame (the page's animation frames) until it returns false, then
// destroys it. The browser owns the loop from here: the call does not come back, and the
// caller's stack is given up, so everything a pass uses must be owned by `pass` itself.
void runEachFrame(std::function<bool()> pass);

}  // namespace engine::web
