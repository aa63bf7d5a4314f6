#include "screens/SceneRegistry.h"

#include <memory>

#include "app/AppContext.h"
#include "match/MatchScenes.h"
#include "screens/SceneLoading.h"
#include "screens/SceneMenu.h"
#include "screens/SceneOptions.h"
#include "screens/SceneEncounters.h"
#include "screens/SceneMap.h"
#include "screens/SceneloadingGame.h"
#include "tutorial/SceneHelp.h"

namespace screens {

namespace {

template <class S>
void add(app::AppContext& app, const char* name) {
    app.rt.scenes.registerScene(name, [&app] { return std::make_unique<S>(app); });
}

}  // namespace

void registerScenes(app::AppContext& app) {
    add<SceneMenu>(app, "SceneMenu");
    add<SceneLoading>(app, "SceneLoading");
    add<SceneOptions>(app, "SceneOptions");
    add<SceneEncounters>(app, "SceneEncounters");
    add<SceneloadingGame>(app, "SceneloadingGame");
    // The chooser's page outlives every visit to it, for as long as the program runs.
    auto page = std::make_shared<RememberedPage>();
    app.rt.scenes.registerScene("SceneMap", [&app, page] { return std::make_unique<SceneMap>(app, *page); });
    // Before the match's scenes, so the tutorial answers "tap fort N" while it is on screen.
    tutorial::registerTutorialScene(app);
    match::registerMatchScenes(app);
}

}  // namespace screens
