#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/BackKey.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "match/MatchSources.h"
#include "persistence/database.h"
#include "presentation/Sheets.h"
#include "presentation/audiobase.h"
#include "presentation/audios.h"
#include "presentation/special.h"
#include "presentation/ui.h"
#include "presentation/utilities.h"
#include "services/RuntimeEnvironment.h"
#include "services/ServiceHooks.h"

namespace screens {
class Scenes;
}

namespace app {

// Everything the screens share, built once by start-up (app::startUp) in its order and handed to
// every scene: the engine runtime, the build settings, and the game's shared modules under their
// short names. Nothing here is global; a test builds its own context around its own runtime.
struct AppContext {
    AppContext(engine::Runtime& rt, engine::Settings& settings);
    ~AppContext();

    engine::Runtime& rt;
    engine::Settings& settings;
    std::vector<std::string> launchArgs;

    services::RuntimeEnvironment RE;
    std::unique_ptr<BackKey> backKey;
    std::unique_ptr<presentation::Utilities> U;
    std::unique_ptr<presentation::Special> special;
    std::unique_ptr<presentation::Ui> ui;
    std::unique_ptr<screens::Scenes> s;
    std::unique_ptr<presentation::Audiobase> audiobase;
    std::unique_ptr<presentation::Audios> music;
    std::unique_ptr<persistence::Database> database;
    std::unique_ptr<presentation::Sheets> sheets;  // ui_newsheet, ui_image, app_ui, app_image
    services::ServiceHooks hooks{rt, settings, RE};
    // What the match scene reads from outside: boards, the saved match, the seed.
    match::MatchSources matchSources;

    // Text and layout defaults: the game's font name, and the size and position offsets every
    // screen adds to its texts; the content area's width and height.
    std::string front;
    int frontSize = 0;
    int frontX = 0;
    int frontY = 0;
    int _W = 0;
    int _H = 0;

    // A named frame of the shared sheets in parent.
    engine::Ref<engine::Image> frame(engine::Group& parent, const std::string& name) {
        return sheets->newFrame(rt.display, parent, name);
    }
};

}  // namespace app
