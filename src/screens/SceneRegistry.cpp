/*
 * Ties scene names to factories that build the scene when called; the match module adds its own
 * scenes through registerMatchScenes.
 */
#include "screens/SceneRegistry.h"

#include <memory>

#include "app/AppContext.h"
#include "match/MatchScenes.h"
#include "screens/SceneLoading.h"
#include "screens/SceneMenu.h"
#include "screens/SceneOptions.h"

namespace screens {

namespace {

template <class S>
void add(app::AppContext& app, const char* name) {
    // The factory keeps app by reference, so app must outlive it.
    app.rt.scenes.registerScene(name, [&app] { return std::make_unique<S>(app); });
}

}  // namespace

void registerScenes(app::AppContext& app) {
    add<SceneMenu>(app, "SceneMenu");
    add<SceneLoading>(app, "SceneLoading");
    add<SceneOptions>(app, "SceneOptions");
    match::registerMatchScenes(app);
}

}  // namespace screens
