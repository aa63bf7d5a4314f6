#pragma once
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Timers.h"
#include "match/MatchTimeline.h"
#include "matchscreen/BattlePanel.h"
#include "matchscreen/BoardView.h"
#include "matchscreen/MatchHud.h"
#include "matchscreen/MatchSources.h"
#include "matchscreen/PortraitBar.h"
#include "matchscreen/headPortrait.h"
#include "persistence/MatchHistory.h"
#include "presentation/ui.h"
#include "screens/StoryGraph.h"

namespace screens {
struct ScreenContext;
}

namespace match {

// A finished match watched again: the board as it started, drawn by the match screen's own board
// view, portrait bar and battle panel, stepped through the match's timeline (worked out by the
// rules from the stored record when the scene opens). Play and pause, one attack forward or
// back, one turn forward or back, x1 / x4 / x16, a turn slider, the story graph with the current
// turn on it, and export of the match as one JSON file. Nothing here writes the saved match, the
// ranking or the history: a replay only reads.
//
// Parameters: {"id": history id}. The back button and the back key return to the history.
class SceneReplay : public engine::Scene {
public:
    static constexpr int stepMs = 800;  // one step at x1
    static constexpr std::array<int, 3> speeds = {1, 4, 16};

    SceneReplay(screens::ScreenContext& app, MatchSources& sources);
    ~SceneReplay() override;

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    // The controls, as their buttons call them.
    void togglePlay();
    void stepAttack(bool forward);
    void stepTurn(bool forward);
    void cycleSpeed();
    void showTurn(int turn);
    void toggleStory();
    // Writes the match as one JSON file and says where; false when it could not be written.
    bool exportMatch();

    // What is shown, for dumps and tests.
    std::size_t step() const { return at; }
    int turn() const;
    int speed() const { return speeds[speedIndex]; }
    bool playing() const { return running; }
    const MatchState* shownState() const { return shown ? &*shown : nullptr; }
    const WatchedMatch* watched() const { return match ? &*match : nullptr; }
    const BattlePanel* battlePanel() const { return panel.get(); }
    const std::string& failure() const { return problem; }

private:
    void buildFailure();
    void buildBoard();
    void buildControls();
    void buildSlider();
    engine::Ref<presentation::Button> control(const std::string& picture, double x, double y,
                                              std::function<void()> act);
    void goTo(std::size_t step, bool showPanel);
    void tick();
    void restartTimer();
    void updateTexts();
    bool onSliderTouch(const engine::TouchEvent& e);
    void back();

    screens::ScreenContext& app;
    MatchSources& sources;
    std::optional<persistence::HistoryEntry> entry;
    std::optional<WatchedMatch> match;
    std::optional<MatchState> shown;
    std::string problem;

    HeadPortrait heads;
    std::unique_ptr<BoardView> board;
    std::unique_ptr<BattlePanel> panel;
    std::unique_ptr<screens::StoryGraph> story;
    PortraitBar portraits;
    MatchHud scores;  // only the score texts: a replay has no bonus and no slide
    engine::Ref<engine::Group> boardLayer, hudLayer, panelLayer, controlLayer, storyLayer;
    engine::Ref<presentation::Button> playButton, pauseButton, speedButton;
    engine::Ref<engine::Text> speedText, turnText, exportText;
    engine::Ref<engine::Image> track, knob;
    double trackLeft = 0, trackWidth = 0;

    std::size_t at = 0;
    std::size_t speedIndex = 0;
    bool running = false;
    engine::TimerHandle timer;
    int keyListener = 0;
};

}  // namespace match
