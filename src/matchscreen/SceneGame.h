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
#include "matchscreen/Camera.h"
#include "matchscreen/FastTurns.h"
#include "matchscreen/FortBoard.h"
#include "matchscreen/MatchHud.h"
#include "matchscreen/MatchRecorder.h"
#include "matchscreen/MatchSources.h"
#include "matchscreen/OddsBadges.h"
#include "matchscreen/OnlinePlay.h"
#include "matchscreen/PortraitBar.h"
#include "matchscreen/TimerScheduler.h"
#include "matchscreen/TurnBanner.h"
#include "matchscreen/headPortrait.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/ui.h"

namespace screens {
struct ScreenContext;
}

namespace match {

// The match on screen: the board in its camera, the portrait bar and scores, the End Turn,
// pause and mercenaries buttons, the weather and music of the map, the battle panel, and the
// touches on forts, which the board view's selection rule turns into selections and attacks.
// The rules are the match core's: this scene shows a MatchState, hands the players' moves to
// TurnController::play and draws what it reports.
//
// Layers, bottom to top: camera (board picture, fort tokens, rings, arrows, shields),
// decoration, score bar, HUD, battle panel.
//
// Touches on a fort (BoardView::touch; only on touch-down, during a human turn, with no panel
// up, no result decided and no hand-off banner waiting; the token takes the whole touch), and
// what this screen adds to each:
//   no fort selected | own fort, 2+ troops        | select: ring, bobbing number, dragging off
//   fort selected    | other colour, linked to it | attack: dragging on, End Turn shown
//   fort selected    | any other                  | deselect: ring off, dragging on, End Turn shown
//   no fort selected | any other                  | nothing
//
// Parameters (positional, as the loading scene hands them): 1 map, 2 player table, 3 mode
// ("false" a new match, "load" the saved one).
class SceneGame : public engine::Scene, public FortBoard, public MatchListener {
public:
    static constexpr int endTurnGuardMs = 1000;
    static constexpr int scoreBarSlideMs = 300;
    static constexpr double scoreBarLift = 62;
    static constexpr int mercenaryFlights = 15;
    static constexpr double currentPortraitDrop = 21;
    // Told when a saved match cannot be opened because the game's board files are damaged.
    static constexpr const char* damagedInstallMessage =
        "The game's files are damaged, so your unfinished game cannot be opened. It is kept and will be "
        "offered again once the game is reinstalled.";
    // Told when a new match cannot start because its board was refused (missing, too large, or
    // breaking the board rules) when the board documents were read.
    static constexpr const char* refusedBoardMessage =
        "This board cannot be played: the game's board files are damaged. Reinstalling the game repairs "
        "them.";

    SceneGame(screens::ScreenContext& app, MatchSources& sources);
    ~SceneGame() override;

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void destroy() override;
    void overlayBegan(const std::string& overlay) override;
    void overlayEnded(const std::string& overlay) override;
    void dump(nlohmann::json& out) const override;
    std::optional<bool> scriptCommand(const std::vector<std::string>& words, std::string& error) override;

    // The controls, as their buttons call them (exposed for the tests and the script driver).
    void touchFort(int fortNo);
    void pressEndTurn();
    void pressPause();
    void useMercenaries();
    void toggleScoreBar();
    // The planner's suggestion for the human at play: worked out over frames like a computer's
    // move, then shown (a ring on the fort to attack from and an arrow with the odds to the
    // target, or End Turn pulsing). It changes nothing in the match; any touch on the board, an
    // attack or the end of the turn takes it away, and a second press too.
    void pressHint();
    const std::optional<PlannedMove>& shownHint() const { return hint; }
    bool hintThinking() const { return hintRunning; }

    // What the screen shows, for dumps and tests.
    const MatchState* matchState() const override { return state ? &*state : nullptr; }
    std::optional<int> selectedFort() const { return board ? board->selected() : std::nullopt; }
    const FortToken* token(int fortNo) const;
    engine::Point fortScreenPosition(int fortNo) const override;
    std::vector<std::string> visibleButtons() const;
    std::string shownScore(int colour) const;
    bool scoreBarShown() const { return hud.shown(); }
    const Camera* camera() const { return cam.get(); }
    const BattlePanel* battlePanel() const { return panel.get(); }
    const OddsBadges* oddsBadges() const { return odds.get(); }
    const TurnBanner* turnBanner() const { return banner.get(); }
    const TurnController* turnController() const { return controller.get(); }
    bool inputBlocked() const;
    // The online match's side of the screen; null for a match on this device.
    const OnlinePlay* online() const { return onlinePlay.get(); }
    const std::string& failure() const { return setupError; }

    // MatchListener
    void turnStarted(const TurnStart& turn) override;
    void colourEliminated(int colour, bool human) override;
    void turnEnded(int colour) override;
    void reinforced(const ReinforceReport& report) override;
    void scoresChanged(const MatchState& state) override;
    void attackStarted(int from, int to) override;
    void attackResolved(const AttackReport& report) override;
    void attackFinished(int from, int to) override;
    void matchDecided(const MatchResult& result, int delayMs) override;
    void matchEnded(const MatchResult& result) override;

private:
    bool buildState(const engine::SceneParams& params);
    void buildHud();
    void buildPortrait(int colour, const std::string& face, const std::string& eliminated, double x);
    void buildBoard();
    void buildDecoration();
    void startDecoration();
    void loopCloud(const engine::Ref<engine::Image>& cloud, int passMs, int delayMs);
    void loopSnow(const engine::Ref<engine::Image>& flake, int delayMs);
    void showEndTurn(int colour, bool shown);
    double barsBottom() const;
    void setControlsForTurn(const TurnStart& turn);
    // What the screen adds to a selection the board view made (odds, camera) and to one it
    // cleared; deselect clears it as well.
    void selected(int fortNo);
    void deselect();
    void deselected();
    void showArrow(int fortNo);
    // The match for the history as it ends now: "won", "lost" or "given up".
    nlohmann::json historyOf(const std::string& result, int winner) const;
    void hintSlice();
    void showHint(const PlannedMove& move);
    void clearHint();
    void pulseEndTurn(bool on);
    nlohmann::json hintToJson() const;
    double screenY(int fortNo) const;

    screens::ScreenContext& app;
    MatchSources& sources;
    std::string setupError;

    std::optional<MatchState> state;
    SeededRandom rng;
    // Before the controller, which draws from it: the match as a record for the history.
    std::unique_ptr<MatchRecorder> recorder;
    TimerScheduler scheduler;
    std::unique_ptr<TurnController> controller;
    // An online match (mode "online"): the server's events drive the controller, touches become
    // moves handed to the session.
    std::unique_ptr<OnlinePlay> onlinePlay;

    HeadPortrait heads;
    std::unique_ptr<Camera> cam;
    std::unique_ptr<BoardView> board;
    std::unique_ptr<BattlePanel> panel;
    // The additions: odds badges of a selection, the hand-off banner, fast computer turns.
    std::unique_ptr<OddsBadges> odds;
    std::unique_ptr<TurnBanner> banner;
    std::unique_ptr<FastTurns> fastTurns;

    engine::Ref<engine::Group> boardLayer, decoLayer, scoreLayer, hudLayer, panelLayer;
    engine::Ref<engine::Image> topBar, scoreBarFrame;
    PortraitBar portraits;
    MatchHud hud;
    std::array<engine::Ref<presentation::Button>, MatchState::maxColours + 1> endTurnButtons{};
    engine::Ref<presentation::Button> pauseButton, mercenaryButton, hintButton;
    ExpertPlanner hintPlanner;
    bool hintRunning = false;
    std::optional<PlannedMove> hint;
    engine::Ref<engine::Group> hintMarks;
    engine::TimerHandle hintTimer, pulseTimer;
    engine::Ref<presentation::Button> pulsedButton;
    std::array<engine::Ref<engine::Image>, 2> weather{};

    bool endTurnLocked = false;
    bool started = false;
    bool resuming = false;       // entered with mode "load"
    bool keptForRepair = false;  // the resume failed on the game's own files; the save stays
    bool boardRefused = false;   // a new match on a board the board documents do not hold
};

}  // namespace match
