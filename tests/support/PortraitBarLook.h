#pragma once
// What the portrait bar of a match or tutorial view shows, for the tests of both scenes.
#include <vector>

#include "engine/DisplayObject.h"
#include "matchscreen/PortraitBar.h"

namespace portraitlook {

struct Portrait {
    double drop = 0;  // how far below the bar's resting line it stands
    bool dimmed = false;
};

// The portraits under `root` in the order they were added (colour 1's first).
inline std::vector<Portrait> portraitBar(const engine::DisplayObject& root) {
    std::vector<Portrait> found;
    auto walk = [&found](auto& self, const engine::DisplayObject& o) -> void {
        const auto* g = dynamic_cast<const engine::Group*>(&o);
        if (o.name == "portrait" && g) {
            Portrait p{o.y - match::portraitTop, false};
            for (const auto& c : g->children())
                if (c->name == "q_25") p.dimmed = c->isVisible;
            found.push_back(p);
            return;
        }
        if (g)
            for (const auto& c : g->children()) self(self, *c);
    };
    walk(walk, root);
    return found;
}

}  // namespace portraitlook
