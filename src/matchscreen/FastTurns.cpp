#include "matchscreen/FastTurns.h"

#include "presentation/ViewContext.h"

namespace match {

FastTurns::FastTurns(presentation::ViewContext& app, engine::Group& layer, Request request)
    : app(app), request(std::move(request)) {
    catcher = app.rt.display.newRect(layer, 0, 0, app.contentWidth, app.contentHeight);
    catcher->isVisible = false;
    catcher->isHitTestable = true;
    catcher->name = "fast_catcher";
    // No touch listener: touches pass to whatever lies beneath; only the tap is heard, and
    // passed on too (false), so a tap still reaches anything else that listens for one.
    catcher->addTapListener([this](const engine::TapEvent& e) {
        if (e.time > handedOverAt && this->request && this->request()) showMarker(true);
        return false;
    });
    marker = app.frame(layer, "fast_marker");
    // Where End Turn stands in a human turn: that spot is free while the computers play.
    marker->x = app.contentWidth - 150;
    marker->y = 40;
    marker->isVisible = false;

    // Low in the middle, clear of the mercenaries button and the portraits; white on a dark
    // band so it reads over any ground.
    hint = app.rt.display.newGroup(layer);
    hint->name = "speedUpHint";
    auto text = app.rt.display.newText(
        *hint, {"Tap to speed up", app.front, 28 + app.frontSize, engine::Color{255, 255, 255, 255}});
    auto band = app.rt.display.newRect(*hint, -text->width / 2 - 18, -22, text->width + 36, 44);
    band->fill = {30, 20, 12, 170};
    band->toBack();
    text->x = app.frontX;
    text->y = app.frontY;
    hint->x = app.contentWidth / 2.0;
    hint->y = app.contentHeight - 44;
    hint->isVisible = false;
}

FastTurns::~FastTurns() {
    if (auto* h = hint.get()) h->removeSelf();
    if (auto* c = catcher.get()) c->removeSelf();
    if (auto* m = marker.get()) m->removeSelf();
}

void FastTurns::showMarker(bool shown) {
    if (auto* m = marker.get()) m->isVisible = shown;
}

void FastTurns::showHint(bool shown) {
    if (auto* h = hint.get()) h->isVisible = shown;
}

bool FastTurns::hintShown() const {
    auto* h = hint.get();
    return h && h->isVisible;
}

bool FastTurns::markerShown() const {
    auto* m = marker.get();
    return m && m->isVisible;
}

}  // namespace match
