#include "engine/web/Resources.h"

extern "C" int fl_resources_pending();  // page.js

namespace engine::web {

bool resourcesPending() { return fl_resources_pending() != 0; }

}  // namespace engine::web
