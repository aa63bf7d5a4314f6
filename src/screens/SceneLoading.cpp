#include "screens/SceneLoading.h"

#include <nlohmann/json.hpp>

#include "screens/ScreenContext.h"

namespace screens {

void SceneLoading::takeParams(const engine::SceneParams& sceneParams) {
    const nlohmann::json& params = sceneParams.get();
    if (!params.is_object()) return;
    if (params.contains("goto") && params["goto"].is_string()) target = params["goto"].get<std::string>();
    if (params.contains("map")) values = params["map"];
}

void SceneLoading::create(const engine::SceneParams& params) {
    auto picture = app.rt.display.newImage(view(), "image/loading.png");
    picture->x = app.contentWidth / 2.0;
    picture->y = app.contentHeight / 2.0;
    takeParams(params);
}

void SceneLoading::enter(const engine::SceneParams& params) {
    // The loading scene's own view lives on between uses, so the values come from this visit.
    takeParams(params);
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);

    auto& scenes = app.rt.scenes;
    std::string to = target;
    engine::SceneParams v = values;
    prepareTimer =
        app.rt.timers.performWithDelay(prepareMs, [&scenes, to, v](int) { scenes.loadScene(to, v); });
    changeTimer = app.rt.timers.performWithDelay(changeMs, [&scenes, to, v](int) {
        engine::GotoOptions go;
        go.params = v;
        scenes.gotoScene(to, go);
    });
}

void SceneLoading::exit() {
    app.rt.timers.cancel(prepareTimer);
    app.rt.timers.cancel(changeTimer);
}

}  // namespace screens
