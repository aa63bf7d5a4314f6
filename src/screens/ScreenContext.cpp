/*
 * Builds the context, and destroys it where unique_ptr can see the complete Scenes.
 */
#include "screens/ScreenContext.h"

#include "screens/Scenes.h"

namespace screens {

ScreenContext::ScreenContext(engine::Runtime& rt, engine::Settings& settings)
    : presentation::ViewContext(rt), settings(settings) {}

ScreenContext::~ScreenContext() = default;

}  // namespace screens
