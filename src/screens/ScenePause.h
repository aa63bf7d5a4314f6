#pragma once
#include <array>
#include <memory>

#include "engine/SceneManager.h"
#include "engine/Timers.h"
#include "presentation/ui.h"
#include "screens/BattleLogPanel.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The pause overlay over the match: back to the match, give it up (a ranked loss in a
// single-player match, a result without a winner in a multiplayer one), leave to the menu with
// the match kept for later, and the game speed, stored at once. The match stays underneath.
// Its log button (top left of the panel) shows the battle log in place of the panel.
//
// Parameters: isMultiplayer, playerNumTable (the player table), sceneNumber (the map),
// battleLog and luck (PauseExtras; a give-up hands the luck on to the result).
class ScenePause : public engine::Scene {
public:
    static constexpr int dropMs = 500;
    static constexpr double panelScale = 0.8;
    static constexpr const char* giveUpMessage = "Give up this match?";
    static constexpr int fortsShownMs = 4000;

    explicit ScenePause(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    // The speed item shown selected, 0 for none.
    int selectedSpeed() const;
    // The battle log while it is open, else null.
    BattleLogPanel* logPanel() const { return log.get(); }

private:
    engine::Ref<presentation::Button> button(const std::string& frame, double x, double y,
                                             std::function<void()> onRelease);
    void askGiveUp();
    void giveUp();
    void selectSpeed(int speed);
    void openLog();
    void closeLog();
    void showForts(int from, int to);
    void hideForts();

    screens::ScreenContext& app;
    bool isMultiplayer = false;
    engine::JsonValue players;
    int map = 0;
    engine::JsonValue battleLog;  // an array once created
    engine::JsonValue luck;
    engine::JsonValue fortPlaces;
    engine::JsonValue history;
    std::unique_ptr<BattleLogPanel> log;
    engine::Ref<engine::Group> marks;  // a log row's forts shown on the board
    engine::TimerHandle marksTimer{};
    engine::Ref<engine::Group> panel;
    std::array<engine::Ref<presentation::Button>, 3> speedItems;
    std::array<int, 3> speedListeners{};
    int giveUpQuestion = 0;  // the alert asking before a give-up, while it is up
};

}  // namespace screens
