#pragma once
#include <array>
#include <string>

#include "engine/Display.h"
#include "match/MatchState.h"
#include "presentation/ui.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// The portraits stand along the top bar from its middle, one slot after another; their tops
// are at portraitTop.
constexpr double portraitTop = 13;
constexpr double portraitX(double screenW, int slot) { return screenW / 2 - 322 + 97 * slot; }

// The portraits along the top bar, one per colour in play, shared by the match screen and the
// tutorial so that a change to how the current colour is shown lands in both. The current
// colour's portrait stands lower than the others and without the "q_25" dimming they wear; an
// eliminated colour shows its lost face over its own. How far the current one drops is the
// scene's: the match lowers it 21 units, the tutorial 20, as each screen was laid out.
class PortraitBar {
public:
    PortraitBar(presentation::ViewContext& app, double currentDrop) : app(app), currentDrop(currentDrop) {}

    // Colour's portrait in bar at x, its top at portraitTop: the face, and the eliminated face
    // (hidden) when one is named.
    void add(engine::Group& bar, int colour, const std::string& face, const std::string& eliminated,
             double x);
    // The colour's portrait lowered and undimmed; every other one at rest and dimmed.
    void markCurrent(int colour);
    // The eliminated face shown over the colour's portrait.
    void showEliminated(int colour);

private:
    struct Portrait {
        engine::Ref<presentation::Button> pair;  // child 1 the face, child 2 the eliminated face
        engine::Ref<engine::Image> dim;          // "q_25"
    };

    presentation::ViewContext& app;
    double currentDrop;
    std::array<Portrait, MatchState::maxColours + 1> portraits{};
};

}  // namespace match
