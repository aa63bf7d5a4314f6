#pragma once
#include <functional>

#include "presentation/ui.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The back button of the chooser and the set-up: in the top-left corner at 0.8 of its size,
// with the confirming cue before `back` runs.
engine::Ref<presentation::Button> newBackButton(screens::ScreenContext& app, engine::Group& parent,
                                                std::function<void()> back);

}  // namespace screens
