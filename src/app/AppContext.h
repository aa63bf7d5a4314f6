#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/BackKey.h"
#include "matchscreen/MatchSources.h"
#include "screens/ScreenContext.h"

namespace app {

// The one context of the running game, built once by start-up (app::startUp) in its order: what
// every screen shares (screens::ScreenContext, itself built on the views' presentation::ViewContext)
// and what only the app uses. Nothing here is global; a test builds its own around its own runtime.
struct AppContext : screens::ScreenContext {
    AppContext(engine::Runtime& rt, engine::Settings& settings);
    ~AppContext();

    std::vector<std::string> launchArgs;
    std::unique_ptr<BackKey> backKey;
    // What the match scene and the tutorial read from outside: boards, the saved match, the seed.
    match::MatchSources matchSources;
};

}  // namespace app
