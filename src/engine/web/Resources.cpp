#include "engine/web/Resources.h"

#include <emscripten.h>

namespace engine::web {

namespace {

// Module.flDeferred is kept by the page's script: { pending: files not yet written }.
EM_JS(int, fl_resources_pending, (), {
    const d = Module.flDeferred;
    return !d || d.pending > 0 ? 1 : 0;
});

}  // namespace

bool resourcesPending() { return fl_resources_pending() != 0; }

}  // namespace engine::web
