/*
 * Builds the faces along the top bar and switches their look as turns pass. add() files each face
 * button with its dimming image under the colour's number, and the two marking methods look them
 * up there, so a colour that was never added is passed over.
 */
#include "matchscreen/PortraitBar.h"

#include "presentation/ViewContext.h"

namespace match {

namespace {

// A portrait in the top bar: the face (and the eliminated face over it, when given) with the
// "q_25" dimming over every portrait but the current one.
struct PortraitParts {
    engine::Ref<presentation::Button> pair;
    engine::Ref<engine::Image> dim;
};

PortraitParts newPortrait(presentation::ViewContext& app, engine::Group& bar, const std::string& face,
                          const std::string& eliminated, double x, double y) {
    presentation::ButtonOptions o;
    o.defaultSrc = engine::DisplayRef(app.frame(bar, face));
    if (!eliminated.empty()) o.overSrc = engine::DisplayRef(app.frame(bar, eliminated));
    o.x = x;
    o.y = y;
    PortraitParts parts;
    parts.pair = app.ui->newImage(bar, std::move(o));
    parts.pair->name = "portrait";
    parts.dim = app.frame(*parts.pair, "q_25");
    // The dimming image is a child of the button, so it takes the face's own place inside it to
    // lie exactly over it.
    if (auto* faceImage = parts.pair->defaultImage()) {
        parts.dim->x = faceImage->x;
        parts.dim->y = faceImage->y;
    }
    parts.dim->name = "q_25";
    return parts;
}

}  // namespace

void PortraitBar::add(engine::Group& bar, int colour, const std::string& face, const std::string& eliminated,
                      double x) {
    PortraitParts parts = newPortrait(app, bar, face, eliminated, x, portraitTop);
    portraits[static_cast<std::size_t>(colour)] = {parts.pair, parts.dim};
}

void PortraitBar::markCurrent(int colour) {
    // Colours count from 1, so entry 0 stays empty. Each y is worked out afresh from portraitTop,
    // so repeated calls never add up: with a drop of 21 the current portrait stands at 34 and the
    // rest at 13.
    for (std::size_t c = 1; c < portraits.size(); ++c) {
        Portrait& p = portraits[c];
        auto* pair = p.pair.get();
        if (!pair) continue;
        const bool current = int(c) == colour;
        pair->y = portraitTop + (current ? currentDrop : 0);
        if (auto* dim = p.dim.get()) dim->isVisible = !current;
    }
}

void PortraitBar::showEliminated(int colour) {
    if (auto* pair = portraits[static_cast<std::size_t>(colour)].pair.get())
        if (auto* dead = pair->overImage()) dead->isVisible = true;
}

}  // namespace match
