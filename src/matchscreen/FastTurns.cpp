#include "matchscreen/FastTurns.h"

#include "presentation/ViewContext.h"

namespace match {

FastTurns::FastTurns(presentation::ViewContext& app, engine::Group& layer, Request request)
    : app(app), request(std::move(request)) {
    catcher = app.rt.display.newRect(layer, 0, 0, app._W, app._H);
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
    marker->x = app._W - 150;
    marker->y = 40;
    marker->isVisible = false;
}

FastTurns::~FastTurns() {
    if (auto* c = catcher.get()) c->removeSelf();
    if (auto* m = marker.get()) m->removeSelf();
}

void FastTurns::showMarker(bool shown) {
    if (auto* m = marker.get()) m->isVisible = shown;
}

bool FastTurns::markerShown() const {
    auto* m = marker.get();
    return m && m->isVisible;
}

}  // namespace match
