#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/SceneManager.h"
#include "match/LuckLedger.h"
#include "persistence/MatchHistory.h"
#include "presentation/ui.h"
#include "screens/Ranking.h"
#include "screens/StoryGraph.h"
#include "screens/progress_4.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The result overlay that ends every match (and a match given up from the pause overlay). It
// closes the saved match, shows who won and offers restart, map and menu. A single-player
// result is ranked: counters, level and points move and the level bar shows the change; a
// multiplayer result (the tutorial's too) names the winning seat and ranks nothing.
//
// Parameters: r_scene (map), r_player (player table), r_type ("win"/"lose"), r_nowturn (the
// colour whose turn it was, may be absent), r_isMultiplayer (may be absent: single-player),
// r_luck (colour 1's dice figures of the match, may be absent), r_history (the match for the
// history, {"summary", "record", "story", "keys"}, may be absent: stored with the result, and
// its story behind the story button). A single-player result with
// figures shows the player's luck in captures under the points and adds the figures to the
// player's totals in the progress database.
class SceneResult : public engine::Scene {
public:
    static constexpr int dropMs = 1000;
    static constexpr int barMs = 1000;
    static constexpr int tutorialMap = 5;

    explicit SceneResult(screens::ScreenContext& app);
    ~SceneResult() override;

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    // What the overlay decided, for dumps and tests.
    bool multiplayerLayout() const { return multiplayer; }
    bool showsFailure() const { return failed; }
    std::optional<int> winnerNumber() const { return winner; }
    const std::optional<LevelChange>& ranked() const { return change; }
    const LevelBar* levelBar() const { return bar.get(); }
    std::string totalLabel() const;
    std::string pointsLabel() const;
    std::string levelLabel() const;
    std::string luckLabel() const;
    // The story graph over the panel: shown by the story button, taken away by it or a tap.
    void toggleStory();
    const StoryGraph* storyShown() const { return storyGraph.get(); }

private:
    void readParams(const engine::SceneParams& params);
    void buildButtons();
    void buildMultiplayer();
    void buildSinglePlayer();
    void animateBar(int L, int L2, int P, int D, int T);
    void showLuck(double x, double y);
    void illustration(bool won);
    engine::Ref<presentation::Button> frameButton(const std::string& frame, double x, double y,
                                                  std::function<void()> onRelease);
    engine::Ref<engine::Text> label(const std::string& text, int size, double x, double y);

    screens::ScreenContext& app;
    int map = 0;
    engine::JsonValue players;
    std::string type;
    std::optional<int> nowturn;
    bool multiplayer = false;
    std::optional<match::LuckFigures> luck;
    std::optional<persistence::HistoryEntry> history;
    std::optional<match::MatchStory> story;
    std::vector<int> storyKeys;
    std::unique_ptr<StoryGraph> storyGraph;

    bool failed = false;
    std::optional<int> winner;
    std::optional<LevelChange> change;

    engine::Ref<engine::Group> content;  // everything but the dimming picture: it drops in
    double cx = 0, cy = 0, pw = 0, ph = 0;
    engine::Ref<engine::Image> failureTitle;
    engine::Ref<presentation::Button> restartButton;
    std::unique_ptr<LevelBar> bar;
    engine::Ref<engine::Text> levelFigure, pointsFigure, totalFigure, luckLine, diceLine;
    bool online = false;
    engine::TimerHandle diceTimer;
    void showDice();
    void showBoardCode();
};

}  // namespace screens
