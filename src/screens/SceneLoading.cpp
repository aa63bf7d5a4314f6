/*
 * Bridges the change to another scene, leaving time to build it and, for a match on a board not
 * yet painted, to paint its pictures first. enter() reads the target and its values, then either
 * starts the two timers of prepareAndChange() at once or asks for the pictures and starts them
 * from the callback. paintingMap links the parts: it is nonzero only while a painting is awaited,
 * and both the callback and the progress bar check it. exit() clears it and cancels every timer.
 */
#include "screens/SceneLoading.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Shapes.h"
#include "engine/Text.h"
#include "screens/ScreenContext.h"

namespace screens {

// Missing or wrongly typed entries leave target and values as they were, so a visit without
// parameters keeps the earlier ones.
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

    enteredAt = app.rt.clock.now();
    const std::optional<int> map = matchMap();
    // Painting is awaited only when there is a map, its pictures are not ready and they can be
    // painted; otherwise the fixed times apply.
    if (!map || app.boardPictures->ready(*map) || !app.boardPictures->canPaint()) {
        prepareAndChange(prepareMs, changeMs);
        return;
    }
    // Set before the request, since the callback does nothing unless paintingMap still holds its
    // map.
    paintingMap = *map;
    progressTimer = app.rt.timers.performWithDelay(
        16, [this](int) { showProgress(); }, 0);
    app.boardPictures->request(*map, [this, map = *map] {
        if (paintingMap != map) return;  // left meanwhile
        paintingMap = 0;
        app.rt.timers.cancel(progressTimer);
        if (auto* g = progress.get()) g->isVisible = false;
        const int waited = static_cast<int>(app.rt.clock.now() - enteredAt);
        // Time spent painting counts towards the 1000 ms: after 300 ms the change follows in 700,
        // after 1500 ms in 2. The lower bound keeps the change behind the preparation at 1 ms.
        prepareAndChange(prepareMs, std::max(changeMs - waited, prepareMs + 1));
    });
}

// The map of the match about to open: the new match's, or the saved match's for a resume.
std::optional<int> SceneLoading::matchMap() const {
    if (target != "SceneGame") return std::nullopt;
    const GameArgs args = GameArgs::fromParams(values.get());
    // A resume carries no map of its own to use here, so the savedMatchMap callback is asked, if
    // one is set.
    if (args.mode == "load") return app.savedMatchMap ? app.savedMatchMap() : std::nullopt;
    return args.map;
}

void SceneLoading::prepareAndChange(int prepareAfterMs, int changeAfterMs) {
    auto& scenes = app.rt.scenes;
    // The timers capture copies, so they do not depend on target and values staying unchanged
    // until they fire.
    std::string to = target;
    engine::SceneParams v = values;
    prepareTimer =
        app.rt.timers.performWithDelay(prepareAfterMs, [&scenes, to, v](int) { scenes.loadScene(to, v); });
    changeTimer = app.rt.timers.performWithDelay(changeAfterMs, [&scenes, to, v](int) {
        engine::GotoOptions go;
        go.params = v;
        scenes.gotoScene(to, go);
    });
}

// Shown from the second frame of painting on: a board painted within a frame shows none.
void SceneLoading::showProgress() {
    if (!paintingMap) return;
    // Under the marching forts of the loading picture, on the grass.
    constexpr double barWidth = 300;
    const double cx = app.contentWidth / 2.0, y = app.contentHeight - 46.0;
    auto& d = app.rt.display;
    // Built on first use and then only shown or hidden, as the view outlives a visit.
    if (!progress) {
        progress = d.newGroup(view());
        progress->name = "boardProgress";
        auto plate = d.newRect(*progress, cx - barWidth / 2 - 20, y - 32, barWidth + 40, 62);
        plate->fill = {40, 52, 30, 150};
        auto label = d.newText(*progress, {"Drawing the board...", app.front, 22 + app.frontSize,
                                           engine::Color{255, 244, 214, 255}});
        label->x = cx + app.frontX;
        label->y = y - 12 + app.frontY;
        auto track = d.newRect(*progress, cx - barWidth / 2, y + 10, barWidth, 10);
        track->fill = {255, 244, 214, 70};
        auto bar = d.newRect(*progress, cx - barWidth / 2, y + 10, 1, 10);
        bar->fill = {250, 226, 170, 255};
        bar->name = "boardProgressBar";
    }
    progress->isVisible = true;
    // The bar is found as the group's last child, so anything added to the group must go in before
    // it.
    auto* bar = progress->child(progress->numChildren());
    // The floor of 0.01 keeps the bar at least 3 units wide.
    const double done = std::max(app.boardPictures->progress(paintingMap), 0.01);
    bar->width = barWidth * done;
    // x is the bar's centre, so it moves by half the width to hold the left edge still: at half
    // done the width is 150 and x is cx - 75.
    bar->x = cx - barWidth / 2 + bar->width / 2;
}

void SceneLoading::exit() {
    // A painting that finishes after this finds a different paintingMap and starts no scene
    // change.
    paintingMap = 0;
    app.rt.timers.cancel(prepareTimer);
    app.rt.timers.cancel(changeTimer);
    app.rt.timers.cancel(progressTimer);
    if (auto* g = progress.get()) g->isVisible = false;
}

}  // namespace screens
