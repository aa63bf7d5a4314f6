/*
 * Puts up a centred banner naming the side to move, above an invisible cover that takes all input.
 * Cover, picture and text share one group, so hide() removes them together, and the same call
 * clears side, which blocking() reads.
 */
#include "matchscreen/TurnBanner.h"

#include "presentation/ViewContext.h"
#include "presentation/frameNames.h"

namespace match {

TurnBanner::TurnBanner(presentation::ViewContext& app, engine::Ref<engine::Group> layer)
    : app(app), layer(std::move(layer)) {}

TurnBanner::~TurnBanner() { hide(); }

std::string TurnBanner::sideName(int imageKey) {
    // Key 1 reads caption 0; a key such as 7 has no caption and gives "Side 7".
    if (imageKey < 1 || imageKey > 6) return "Side " + std::to_string(imageKey);
    return std::string(presentation::frameNames::colourCaptions[static_cast<std::size_t>(imageKey - 1)]);
}

void TurnBanner::show(int imageKey) {
    hide();
    engine::Group* parent = layer.get();
    if (!parent) return;
    auto& d = app.rt.display;
    group = d.newGroup(*parent);
    group->name = "turn_banner";
    engine::Group& g = *group;
    const double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;

    // The cover: invisible, but hit-testable over the whole screen, swallowing touches and taps.
    auto cover = d.newRect(g, 0, 0, app.contentWidth, app.contentHeight);
    cover->isVisible = false;
    cover->isHitTestable = true;
    cover->addTouchListener([](const engine::TouchEvent&) { return true; });
    cover->addTapListener([](const engine::TapEvent&) { return true; });

    auto banner = app.frame(g, "handoff_" + std::to_string(imageKey));
    banner->x = cx;
    banner->y = cy;
    side = sideName(imageKey);
    auto text = d.newText(g, {*side + "'s turn", app.front, textSize + app.frontSize, std::nullopt});
    text->x = cx + app.frontX;
    text->y = cy - 6 + app.frontY;
    text->name = "turn_banner_text";

    // On the scene's managed timers, tied to the banner: leaving the match ends it quietly.
    app.rt.managedTimers.performWithDelay(
        showMs, [this](int) { hide(); }, 1, group);
}

void TurnBanner::hide() {
    // With no banner up this changes nothing, so show() and the destructor call it without asking.
    side.reset();
    if (auto* g = group.get()) g->removeSelf();
    group.reset();
}

}  // namespace match
