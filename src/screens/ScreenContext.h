#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "engine/Settings.h"
#include "online/OnlineGame.h"
#include "persistence/WriteFailureNotice.h"
#include "persistence/database.h"
#include "presentation/ViewContext.h"
#include "screens/BoardPictures.h"
#include "services/RuntimeEnvironment.h"
#include "services/ServiceHooks.h"

namespace screens {

class Scenes;

// What every screen shares (the match screen and the tutorial too): the view context, the
// build settings, the device profile, the navigator (`s`), the progress database and the
// platform service hooks. The app builds the one instance (app::AppContext) in its start-up
// order; a test builds its own.
struct ScreenContext : presentation::ViewContext {
    ScreenContext(engine::Runtime& rt, engine::Settings& settings);
    ~ScreenContext();

    engine::Settings& settings;
    services::RuntimeEnvironment RE;
    std::unique_ptr<Scenes> s;
    // Before every store that reports to it, so it outlives them.
    std::unique_ptr<persistence::WriteFailureNotice> writeFailures;
    std::unique_ptr<persistence::Database> database;
    services::ServiceHooks hooks{rt, settings, RE};
    // The online match (its session with the match server and the kept seat); null until the
    // app made it, and in a test that plays no online match.
    std::unique_ptr<online::OnlineGame> online;
    // The saved unfinished match as the history keeps a match given up ({"summary", "record",
    // ...}, as ResultArgs::history), for the resume prompt's retreat: the match screen's layer
    // knows how to rebuild it, so the app fills this in. Null (or answering null) when there is
    // no saved match it can read.
    std::function<nlohmann::json()> savedMatchHistory;
    // The pictures of generated boards (painted while the game runs; see BoardPictures).
    std::unique_ptr<BoardPictures> boardPictures =
        std::make_unique<BoardPictures>(rt, BoardPictures::Painter{});
    // The map of the saved match (absent without one): a resume is painted for like a new match.
    std::function<std::optional<int>()> savedMatchMap;
};

}  // namespace screens
