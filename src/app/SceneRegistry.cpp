/*
 * Gives the runtime's scene manager one factory per screen name, so a scene is built when its
 * factory runs and not at registration. Both add overloads end in the same check, which leaves a
 * name that is already taken alone. The factories hold the context by reference, so the context
 * must outlive them.
 */
#include "app/SceneRegistry.h"

#include <memory>

#include "app/AppContext.h"
#include "app/MatchScenes.h"
#include "app/OnlineWiring.h"
#include "matchscreen/SceneGame.h"
#include "matchscreen/SceneReplay.h"
#include "screens/SceneBoardCode.h"
#include "screens/SceneEncounters.h"
#include "screens/SceneHistory.h"
#include "screens/SceneJoin.h"
#include "screens/SceneLoading.h"
#include "screens/SceneLobby.h"
#include "screens/SceneMap.h"
#include "screens/SceneMenu.h"
#include "screens/SceneOptions.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"
#include "screens/SceneloadingGame.h"
#include "tutorial/SceneHelp.h"

namespace app {

namespace {

// A test may have put a stand-in there first.
void add(AppContext& app, const char* name, engine::SceneFactory make) {
    if (!app.rt.scenes.isRegistered(name)) app.rt.scenes.registerScene(name, std::move(make));
}

// For a scene whose constructor takes just the context. S cannot be deduced from the arguments, so
// callers must name it, and that also selects this overload.
template <class S>
void add(AppContext& app, const char* name) {
    add(app, name, [&app] { return std::make_unique<S>(app); });
}

}  // namespace

void registerScenes(AppContext& app) {
    add<screens::SceneMenu>(app, "SceneMenu");
    add<screens::SceneLoading>(app, "SceneLoading");
    add<screens::SceneOptions>(app, "SceneOptions");
    add<screens::SceneEncounters>(app, "SceneEncounters");
    add<screens::SceneloadingGame>(app, "SceneloadingGame");
    // The chooser's page outlives every visit to it, for as long as the program runs.
    auto page = std::make_shared<screens::RememberedPage>();
    // The lambda holds its own shared_ptr copy, so the page survives the end of this function and
    // successive SceneMap objects get the same one. Capturing it by reference would dangle.
    add(app, "SceneMap", [&app, page] { return std::make_unique<screens::SceneMap>(app, *page); });
    // matchSources is read when the factory runs, so it does not matter that this line stands
    // before connectMatchSources.
    add(app, "SceneHelp", [&app] { return std::make_unique<tutorial::SceneHelp>(app, app.matchSources); });
    connectMatchSources(app);
    connectOnline(app);
    add(app, "SceneGame", [&app] { return std::make_unique<match::SceneGame>(app, app.matchSources); });
    add<screens::SceneLobby>(app, "SceneLobby");
    add<screens::SceneJoin>(app, "SceneJoin");
    add<screens::SceneBoardCode>(app, "SceneBoardCode");
    add<screens::ScenePause>(app, "ScenePause");
    add<screens::SceneResult>(app, "SceneResult");
    add<screens::SceneHistory>(app, "SceneHistory");
    add(app, "SceneReplay", [&app] { return std::make_unique<match::SceneReplay>(app, app.matchSources); });
}

}  // namespace app
