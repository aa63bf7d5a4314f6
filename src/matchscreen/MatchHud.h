#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/Display.h"
#include "engine/Transitions.h"
#include "match/MatchState.h"
#include "presentation/ui.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// The bars over a match's board that the match screen and the tutorial share: the score bar with
// one score per colour under its portrait, which a tap on the top bar slides up out of view and
// back; and the mercenaries' bonus, whose count-up owns colour 1's score until it has counted, so
// a score refresh meanwhile cannot overwrite the count. Each scene makes its own layers and bars
// (their order and names are its layout) and hands them in; the slide's time is the scene's.
class MatchHud {
public:
    struct Look {
        int slideMs = 300;
        double lift = 62;  // how far the score bar slides up
    };
    MatchHud(presentation::ViewContext& app, Look look) : app(app), look(look) {}
    MatchHud(const MatchHud&) = delete;
    MatchHud& operator=(const MatchHud&) = delete;

    // The mercenaries button in the bottom-right corner, hidden until the bonus is offered. It
    // has no pressed frame of its own: it looks the same held.
    static engine::Ref<presentation::Button> mercenaryButton(presentation::ViewContext& app,
                                                             engine::Group& layer,
                                                             std::function<void()> onRelease);

    // The score bar's layer (the score texts go in it) and the top bar that toggles it.
    void setScoreLayer(engine::Ref<engine::Group> layer) { scoreLayer = std::move(layer); }
    void setTopBar(engine::Ref<engine::Image> bar) { topBar = std::move(bar); }
    // The marker shown under colour 1's score while the bonus counts.
    void setMarker(engine::Ref<engine::Image> bonusMarker) { marker = std::move(bonusMarker); }
    // A colour's score text in the score layer under the portrait at x, placed by its top edge.
    engine::Ref<engine::Text> addScore(int colour, double x);

    // Entering the scene: a finished tap on the top bar slides the score bar (not while it
    // slides). Leaving it: the bar no longer listens.
    void listen();
    void stopListening();
    void toggle();
    // The score bar slides down into view or up out of it. A new slide cancels one in flight:
    // the bonus may call the bar back while it slides away, and that slide's end must not hide
    // it again.
    void slide(bool show);
    bool shown() const { return visible; }

    // Writes the scores into their texts; colour 1's is left alone while the bonus counts.
    void showScores(const MatchState& state);

    // The mercenaries' pictures fly from their button to colour 1's score.
    void flyBonus(engine::Group& layer, const engine::DisplayObject& button, int flights);
    // The bonus is counted onto colour 1's score under the marker: 1000 ms later it counts up by
    // 10 in 100 ms steps, then the marker goes and `counted` runs.
    void countBonus(std::function<void()> counted);
    bool counting() const { return countingBonus; }

    const engine::Ref<engine::Text>& score(int colour) const { return scores[slot(colour)]; }
    // The text a colour's score shows, and the number in it (0 for none).
    std::string shownScore(int colour) const;
    long long shownNumber(int colour) const;

private:
    static std::size_t slot(int colour) {
        return colour >= 1 && colour <= MatchState::maxColours ? static_cast<std::size_t>(colour) : 0;
    }

    presentation::ViewContext& app;
    Look look;
    engine::Ref<engine::Group> scoreLayer;
    engine::Ref<engine::Image> topBar, marker;
    std::array<engine::Ref<engine::Text>, MatchState::maxColours + 1> scores{};
    bool visible = true;
    bool sliding = false;
    engine::TransitionHandle slideInFlight;
    bool countingBonus = false;
    int topBarListener = 0;
};

}  // namespace match
