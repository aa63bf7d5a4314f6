#pragma once
#include "engine/SceneManager.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The resume prompt: the modal overlay the menu shows instead of the map chooser while a match
// is saved unfinished. Resume rebuilds the saved match; retreat gives it up (a ranked loss for a
// single-human match, whose cost the message names) and leaves the player on the menu.
class SceneloadingGame : public engine::Scene {
public:
    explicit SceneloadingGame(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

private:
    void resume();
    void giveUp();

    screens::ScreenContext& app;
    bool multiplayer = false;
    std::string message;
};

}  // namespace screens
