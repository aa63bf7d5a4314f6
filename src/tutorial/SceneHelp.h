#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "match/RandomSource.h"
#include "match/TurnController.h"
#include "matchscreen/BattlePanel.h"
#include "matchscreen/BoardView.h"
#include "matchscreen/FortBoard.h"
#include "matchscreen/MatchHud.h"
#include "matchscreen/MatchSources.h"
#include "matchscreen/PortraitBar.h"
#include "matchscreen/TimerScheduler.h"
#include "matchscreen/headPortrait.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/ui.h"
#include "tutorial/TutorialScript.h"

namespace screens {
struct ScreenContext;
}

namespace tutorial {

// The tutorial match: battle board 1 over the picture of map 5, the human against one computer,
// with the five-step lesson of TutorialScript over it and then free play to the end. The rules
// are the match core's, run by a TurnController with the tutorial's rules profile; this scene
// draws what the controller reports and feeds it the player's (and the script's) taps.
//
// Layers, bottom to top: board (picture, forts, rings, marks), score bar, top bar with the
// portraits and buttons, step pictures and areas, instruction background and text, the pointing
// hand, the step-4 tap watch, the battle panel.
//
// Fort touches (on touch-down; only with the script lock off, during colour 1's turn and with
// no panel up):
//   no fort selected | own fort, 2+ troops        | select: ring turning every 8000 ms
//   fort selected    | other colour, linked to it | attack
//   fort selected    | any other                  | deselect
class SceneHelp : public engine::Scene,
                  public match::FortBoard,
                  public match::MatchListener,
                  private TutorialScript::Actions {
public:
    static constexpr int ringTurnMs = 8000;
    static constexpr int scoreBarSlideMs = 500;
    static constexpr double scoreBarLift = 62;
    static constexpr double currentPortraitDrop = 20;
    static constexpr int marksRemovedMs = 900;
    static constexpr int mercenaryFlights = 15;

    // The tutorial takes only the seed of the match sources (its board is its own).
    SceneHelp(screens::ScreenContext& app, const match::MatchSources& sources);
    ~SceneHelp() override;

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void destroy() override;
    void dump(nlohmann::json& out) const override;
    std::optional<bool> scriptCommand(const std::vector<std::string>& words, std::string& error) override;

    // The controls, as their touch handlers call them (exposed for tests and the script driver).
    void touchFort(int fortNo);
    void tapEndTurn();
    void pressMercenaries();
    engine::Point fortScreenPosition(int fortNo) const override;
    const match::MatchState* matchState() const override { return state ? &*state : nullptr; }
    const TutorialScript* script() const { return lesson.get(); }

    // MatchListener
    void turnStarted(const match::TurnStart& turn) override;
    void turnEnded(int colour) override;
    void reinforced(const match::ReinforceReport& report) override;
    void scoresChanged(const match::MatchState& state) override;
    void attackStarted(int from, int to) override;
    void attackResolved(const match::AttackReport& report) override;
    void attackFinished(int from, int to) override;
    void matchEnded(const match::MatchResult& result) override;

private:
    // TutorialScript::Actions
    void showStep(const TutorialStep& step) override;
    void hideStep(int step) override;
    void scriptedFortTap(int fortNo) override;
    void scriptedEndTurn() override;
    void stopTapWatch() override;
    void mercenariesBonus() override;
    void hideInstructions() override;

    bool buildState();
    void buildBars();
    void buildPortrait(int colour, const std::string& face, double x);
    void buildBoard();
    void buildLesson();
    void placeHand(HandSpot spot);
    void stopHand();

    screens::ScreenContext& app;
    const match::MatchSources& sources;
    int num = 5;
    std::optional<match::MatchState> state;
    match::SeededRandom rng;
    match::TimerScheduler scheduler;
    std::unique_ptr<match::TurnController> controller;
    std::unique_ptr<TutorialScript> lesson;

    match::HeadPortrait heads;
    std::unique_ptr<match::BattlePanel> panel;

    engine::Ref<engine::Group> boardLayer, scoreLayer, barLayer, stepLayer, textLayer, panelLayer;
    engine::Ref<engine::Image> topBar, hand, textBackground;
    engine::Ref<engine::Group> text;
    engine::Ref<engine::Rect> tapWatch;
    std::array<engine::Ref<engine::Rect>, 3> stepAreas;
    std::array<engine::Ref<engine::Image>, 2> stepPictures;
    std::unique_ptr<match::BoardView> board;
    match::PortraitBar portraits;
    match::MatchHud hud;
    engine::Ref<presentation::Button> endTurn, mercenaries;

    bool started = false;
};

}  // namespace tutorial
