#pragma once
#include <vector>

#include "engine/Image.h"
#include "engine/SceneManager.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "engine/Transitions.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The main menu: title art, the player's ranking beside a waving flag, a touch anywhere above
// the button row to play, and the row of options, leaderboards and the two outside pages.
// Play goes to the map chooser, or to the resume prompt when a match is saved.
class SceneMenu : public engine::Scene {
public:
    static constexpr int buttonRowHeight = 200;  // the bottom band where a touch never starts play

    explicit SceneMenu(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void overlayEnded(const std::string& overlay) override;

private:
    void makeBackground();
    void makeRanking();
    void makePlayArea();
    void makeButtons();
    void makeDust(const std::string& file, int crossingMs);
    void startEffects();
    bool onPlayTouch(const engine::TouchEvent& event);
    void play();

    screens::ScreenContext& app;
    engine::Ref<engine::Text> points, level;
    engine::Ref<engine::Rect> playArea;
    engine::Ref<engine::Image> startPrompt;
    struct Dust {
        engine::DisplayRef cloud;
        int crossingMs;
        engine::TransitionHandle lap;
    };
    std::vector<Dust> dust;
    int playListener = 0;
};

}  // namespace screens
