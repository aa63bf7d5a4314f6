/*
 * Plays the scripted tutorial through taps and simulated time, and checks its steps, its locks and
 * the result it hands on. Each test calls open() first, which puts a battle file in place, starts
 * the app and enters the tutorial; after that the tests read progress from the scene's dump. Steps
 * 1 to 3 are passed by tapping their areas with time run in between, step 4 by a touch on the
 * board, and step 5 by the mercenaries button, which lifts the End Turn lock. The small battles
 * above the fixture steer the step 2 attack to a win or a loss.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "support/FlowWorld.h"
#include "support/PortraitBarLook.h"
#include "tutorial/SceneHelp.h"

namespace {

using flowworld::FlowWorld;
using gameworld::GameWorld;
namespace fs = std::filesystem;

// Two forts only: the scripted attack of step 2 (10 dice against 1) takes the last enemy fort.
const char* const twoFortBattle = R"({"battle_1": {
  "fort_1": {"born": {"nation": 1, "troops": 10}, "info": {"sign": 2, "x": 380, "y": 360, "yield": 2}, "nodeType": 5, "road": [2]},
  "fort_2": {"born": {"nation": 2, "troops": 1}, "info": {"sign": 2, "x": 600, "y": 220, "yield": 2}, "nodeType": 5, "road": [1]}
}})";

// Fort 1's two dice against fort 2's ten: the scripted attack of step 2 fails.
const char* const hopelessBattle = R"({"battle_1": {
  "fort_1": {"born": {"nation": 1, "troops": 2}, "info": {"sign": 2, "x": 380, "y": 360, "yield": 2}, "nodeType": 5, "road": [2, 3]},
  "fort_2": {"born": {"nation": 2, "troops": 10}, "info": {"sign": 2, "x": 600, "y": 220, "yield": 2}, "nodeType": 5, "road": [1]},
  "fort_3": {"born": {"nation": 1, "troops": 1}, "info": {"sign": 0, "x": 200, "y": 300, "yield": 1}, "nodeType": 2, "road": [1]}
}})";

struct SceneHelpTest : ::testing::Test {
    FlowWorld world;
    nlohmann::json result;

    // Read through a lambda each time the match asks for a seed, so a value set before open()
    // takes effect.
    std::uint64_t seed = 7;

    // An empty argument copies the battle file from the build's resources; other text is written
    // as the whole file. Either way the file is in place before the app starts. The tutorial is
    // opened as battle 5, the index the tests later look up in the battle rows and in r_scene.
    void open(const std::string& battleJson = "") {
        fs::path battle = world.files.resourcePath("dat/battle.json");
        fs::create_directories(battle.parent_path());
        if (battleJson.empty())
            fs::copy_file(fs::path(FORTLINK_DEFAULT_RESOURCES) / "dat" / "battle.json", battle);
        else
            std::ofstream(battle) << battleJson;
        world.start([this](engine::Runtime& rt) {
            GameWorld::standIn(rt, "SceneResult", [this](gameworld::StandIn& s) {
                s.onCreate = [this](const engine::SceneParams& p) { result = p.get(); };
            });
        });
        world.app->matchSources.seed = [this] { return seed; };
        world.run(600);
        world.app->s->gotoSceneHelp(5);
        world.rt->settle();
        ASSERT_EQ(world.rt->scenes.currentName(), "SceneHelp");
    }
    // Valid only while SceneHelp is the current scene, since the cast result is dereferenced
    // unchecked.
    tutorial::SceneHelp& help() {
        return *dynamic_cast<tutorial::SceneHelp*>(world.rt->scenes.currentScene());
    }
    // Takes a new dump on every call; a value kept in a variable is a snapshot and does not follow
    // later frames.
    nlohmann::json state() { return world.sceneDump("tutorial"); }
    int step() { return state()["step"]; }
    void tapAt(double x, double y) {
        world.rt->input.tap(x, y);
        world.rt->settle();
    }
    // dy moves the tap down from the fort's centre, to hit the fort yet miss a step area lying
    // over it.
    void tapFort(int no, double dy = 0) {
        engine::Point p = help().fortScreenPosition(no);
        tapAt(p.x, p.y + dy);
    }
    void tapArea(int n) { world.tapOn("stepArea_" + std::to_string(n)); }
    engine::Bounds endTurnBounds() { return world.named("btn_endturn_1")->contentBounds(); }
    // A tap on the End Turn button away from step 3's area over its middle.
    void tapEndTurnButton() {
        auto b = endTurnBounds();
        tapAt(b.xMax - 5, b.centerY());
    }
    // Checks before each 16 ms frame and stops quietly at the limit, so the caller has to assert
    // the state it waited for. The default allows 3750 frames.
    void runUntil(const std::function<bool()>& done, int limitMs = 60000) {
        for (int t = 0; t < limitMs && !done(); t += 16) world.rt->frame(16);
    }
};

TEST_F(SceneHelpTest, TheScriptIgnoresForeignTapsAndAdvancesOnlyOnItsOwn) {
    open();
    // Step 1: another fort, and fort 1 outside the step's area, do nothing.
    tapFort(3);
    // 38 below the centre still lies on fort 1 but outside the area that step 1 accepts.
    tapFort(1, 38);
    EXPECT_TRUE(state()["selected"].is_null());
    EXPECT_EQ(step(), 1);
    tapArea(1);
    EXPECT_EQ(state()["selected"], 1);
    // The tap selects the fort at once, but the next step is checked only after time has run; the
    // later steps get 2000 ms.
    world.run(500);
    ASSERT_EQ(step(), 2);

    tapFort(3);  // would deselect in free play
    EXPECT_EQ(state()["selected"], 1);
    tapArea(2);
    EXPECT_TRUE(state()["panel"]);
    world.run(2000);
    ASSERT_EQ(step(), 3);

    tapEndTurnButton();  // the lock keeps the player's own End Turn out
    EXPECT_EQ(state()["current"], 1);
    tapArea(3);
    EXPECT_EQ(state()["current"], 2);
    world.run(2000);
    ASSERT_EQ(step(), 4);

    // Colour 1's turn again, still in step 4: End Turn takes its tap, so the step stays.
    runUntil([&] { return state()["humanTurn"] == true; });
    ASSERT_EQ(state()["current"], 1);
    ASSERT_TRUE(state()["endTurn"]);
    tapEndTurnButton();
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(state()["current"], 1);
    // A tap on the board's background moves on.
    tapAt(480, 330);
    EXPECT_EQ(step(), 5);
    tapEndTurnButton();  // still locked until the mercenaries
    EXPECT_EQ(state()["current"], 1);
}

TEST_F(SceneHelpTest, StepFourAlsoAdvancesOnATouchThatStartsOnAFort) {
    open();
    tapArea(1);
    world.run(500);
    tapArea(2);
    world.run(2000);
    tapArea(3);
    world.run(2000);
    ASSERT_EQ(step(), 4);
    engine::Point p = help().fortScreenPosition(5);
    // Only the start of the touch is sent before the check, which shows that step 4 does not wait
    // for the finger to lift. The end follows so that no touch stays down.
    world.rt->input.touch(engine::TouchPhase::Began, 0, p.x, p.y);
    EXPECT_EQ(step(), 5);
    world.rt->input.touch(engine::TouchPhase::Ended, 0, p.x, p.y);
}

TEST_F(SceneHelpTest, TheMercenariesBonusIsFreeAndCountedOnInTenStepsFromOneSecondOn) {
    open();
    tapArea(1);
    world.run(500);
    tapArea(2);
    world.run(2000);
    tapArea(3);
    world.run(2000);
    tapAt(480, 330);
    ASSERT_EQ(step(), 5);
    // Kept to show that the bonus does not use up a hint: helpNum must be the same after the tap.
    const int hints = world.app->database->getappHelp("helpNum").value_or(-1);
    const int reserve = state()["reserve"][0];
    const long long before = state()["scores"][0];

    world.tapOn("btn_add");
    EXPECT_EQ(step(), 6);
    EXPECT_FALSE(state()["locked"]);
    EXPECT_EQ(state()["reserve"][0], reserve + 10);
    EXPECT_EQ(world.app->database->getappHelp("helpNum"), hints);
    std::vector<long long> shown;
    // Each pass adds 50 ms before reading, so t = 900 reads the score at 950 ms and is the last
    // one held to the old value; from 1000 ms on it may move.
    for (int t = 0; t < 2200; t += 50) {
        world.rt->frame(50);
        long long s = state()["scores"][0];
        // Only changes are kept, so the list holds each distinct score in order. A frame that
        // raised the score by two would leave a gap and fail the comparison.
        if (shown.empty() || shown.back() != s) shown.push_back(s);
        if (t < 950) {
            EXPECT_EQ(s, before) << t;
        }
    }
    std::vector<long long> expected;
    // Eleven values: the score before the bonus and ten single steps, so before = 5 would give 5,
    // 6 and so on up to 15.
    for (int k = 0; k <= 10; ++k) expected.push_back(before + k);
    EXPECT_EQ(shown, expected);
    // The troops reach the board only when colour 1 ends its turn.
    EXPECT_EQ(state()["reserve"][0], reserve + 10);
}

TEST_F(SceneHelpTest, AFailedFirstAttackStillLeadsToStepThree) {
    open(hopelessBattle);
    tapArea(1);
    world.run(500);
    tapArea(2);
    nlohmann::json forts = state()["forts"];
    // The dump's list counts from 0 while fort numbers count from 1: forts[1] is fort 2, still
    // colour 2's, and forts[0] is fort 1, down from two troops to one.
    ASSERT_EQ(forts[1]["flag"], 2);  // the attack was rolled and lost
    EXPECT_EQ(forts[0]["troops"], 1);
    world.run(2000);
    EXPECT_EQ(step(), 3);
    // Colour 1 still holds forts 1 and 3, so the lost attack must not bring up the result.
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
}

TEST_F(SceneHelpTest, TheCurrentColoursPortraitStandsLowerWithoutItsDimming) {
    open(hopelessBattle);
    auto bar = portraitlook::portraitBar(help().view());
    // The battle has forts of two nations, hence two portraits, with colour 1's at index 0.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_DOUBLE_EQ(bar[0].drop, 20);
    EXPECT_FALSE(bar[0].dimmed);
    EXPECT_DOUBLE_EQ(bar[1].drop, 0);
    EXPECT_TRUE(bar[1].dimmed);

    // Step 3 ends the player's turn: the computer's portrait comes down.
    tapArea(1);
    world.run(500);
    tapArea(2);
    world.run(2000);
    tapArea(3);
    runUntil([&] { return state()["humanTurn"] == false; });
    bar = portraitlook::portraitBar(help().view());
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_DOUBLE_EQ(bar[0].drop, 0);
    EXPECT_TRUE(bar[0].dimmed);
    EXPECT_DOUBLE_EQ(bar[1].drop, 20);
    EXPECT_FALSE(bar[1].dimmed);
}

TEST_F(SceneHelpTest, ALostTutorialEndsInTheResultWithTheComputerAsWinner) {
    open(hopelessBattle);
    tapArea(1);
    world.run(500);
    tapArea(2);
    world.run(2000);
    tapArea(3);
    world.run(2000);
    tapAt(480, 330);
    world.tapOn("btn_add");
    // The loop below relies on End Turn being free, so the script is first played up to the bonus
    // that unlocks it.
    ASSERT_FALSE(state()["locked"]);
    // Colour 1 only ends its turns; the computer's fort of ten takes everything in the end.
    runUntil(
        [&] {
            // The overlay is looked at first, so no End Turn is sent once the result is up.
            // Otherwise the turn is ended only when it is the human's and no panel is showing.
            if (!world.rt->scenes.overlayName().empty()) return true;
            if (state()["humanTurn"] == true && state()["panel"] == false) help().tapEndTurn();
            return false;
        },
        600000);
    ASSERT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(result["r_type"], "lose");
    EXPECT_EQ(result["r_nowturn"], 2);
    EXPECT_EQ(result["r_isMultiplayer"], true);
    EXPECT_EQ(world.app->database->getBattleSelect().at(5), "false");
}

TEST_F(SceneHelpTest, AWinMarksTheBattleAndLeavesRankingAndCountersAlone) {
    open(twoFortBattle);
    auto& db = *world.app->database;
    // A nonzero start value lets the check below tell an untouched counter from one that was reset
    // to 0 or raised to 5.
    db.updataappHelp("winnerNum", 4);
    const auto rank = db.getwinner();
    tapArea(1);
    world.run(500);
    tapArea(2);
    // Taking the only enemy fort ends the match during step 2, so the result comes up and step 3
    // is never played.
    world.run(2100);
    ASSERT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(result["r_scene"], 5);
    EXPECT_EQ(result["r_type"], "win");
    EXPECT_EQ(result["r_nowturn"], 1);
    EXPECT_EQ(result["r_isMultiplayer"], true);
    EXPECT_EQ(result["r_player"]["slots"][0]["kind"], "computer");
    EXPECT_EQ(result["r_player"]["image"], "player_0");
    auto rows = db.getBattleSelect();
    // Guards the indexing below: row 5 exists only when there are at least six rows. Row 4 is read
    // too, to show that the win did not mark its neighbour.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[5], "true");
    EXPECT_EQ(rows[4], "false");
    EXPECT_EQ(db.getwinner()->level, rank->level);
    EXPECT_EQ(db.getwinner()->point, rank->point);
    for (auto [name, value] : {std::pair{"all", 0}, {"allWin", 0}, {"winnerNum", 4}, {"helpNum", 5}})
        EXPECT_EQ(db.getappHelp(name), value) << name;
    EXPECT_EQ(world.app->s->GAME_Type, "1");
    EXPECT_EQ(world.app->s->game, "SceneGame");
}

}  // namespace
