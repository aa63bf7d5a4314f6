#include "matchscreen/PortraitBar.h"

#include "matchscreen/MatchViewParts.h"

namespace match {

void PortraitBar::add(engine::Group& bar, int colour, const std::string& face, const std::string& eliminated,
                      double x) {
    PortraitParts parts = newPortrait(app, bar, face, eliminated, x, portraitTop);
    portraits[static_cast<std::size_t>(colour)] = {parts.pair, parts.dim};
}

void PortraitBar::markCurrent(int colour) {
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
