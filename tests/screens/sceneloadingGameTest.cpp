#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "screens/SceneloadingGame.h"
#include "support/FlowWorld.h"

namespace {

using flowworld::FlowWorld;
using gameworld::GameWorld;

struct ResumePromptTest : ::testing::Test {
    FlowWorld world;
    nlohmann::json gameParams;

    // The menu with a saved match, and the prompt opened by a touch on its play area.
    void openWith(const std::string& isMultiplayer, int points = 200, std::vector<int> window = {}) {
        world.start([this](engine::Runtime& rt) {
            GameWorld::standIn(rt, "SceneGame", [this](gameworld::StandIn& s) {
                s.onCreate = [this](const engine::SceneParams& p) { gameParams = p.get(); };
            });
        });
        // The records are written before the tap, since the prompt works out its message from them
        // when it opens. In the window 1 is a win and 2 a loss.
        auto& db = *world.app->database;
        db.updateisover("isgameover", "false");
        db.updateisover("isMultiplayer", isMultiplayer);
        db.updatawinner(1, points);
        db.updatavectory(window);
        world.run(600);
        world.rt->input.tap(480, 200);
        world.rt->settle();
        ASSERT_EQ(world.rt->scenes.overlayName(), "SceneloadingGame");
    }
    std::string message() { return world.sceneDump("resumePrompt")["message"]; }
    // A missing value becomes -1, which cannot be mistaken for a counter at 0.
    int appHelp(const char* name) { return world.app->database->getappHelp(name).value_or(-1); }
};

TEST_F(ResumePromptTest, ASingleHumanMatchNamesTheDeductionAndRetreatRanksALoss) {
    openWith("false");
    EXPECT_EQ(
        message(),
        "You have a unfinished game, continue?\nIf you retreat, your  score will be deducted by 3 points.");
    world.tapOn("btn_restart");
    world.run(100);
    auto& db = *world.app->database;
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    // With no earlier results this loss makes the ratio 0, so 0.8 x -4 = -3.2 is rounded to -3 and
    // 200 becomes 197.
    EXPECT_EQ(db.getwinner()->point, 197);
    EXPECT_EQ(appHelp("all"), 1);
    EXPECT_EQ(appHelp("allWin"), 0);
    // The newest result stands at the front of the window.
    EXPECT_EQ(db.getvectory()[0], 2);
    EXPECT_EQ(db.getisover("isgameover"), "true");
    EXPECT_EQ(db.getisover("isMultiplayer"), "false");
    // The menu counts its points figure down to the new total.
    world.run(1000);
    EXPECT_NE(world.named("playArea"), nullptr);
    bool shows197 = false;
    const nlohmann::json texts = world.rt->dump()["texts"];
    for (const auto& t : texts) shows197 = shows197 || t["text"].get<std::string>() == "197";
    EXPECT_TRUE(shows197) << texts.dump();
    // Nothing is saved any more: the next play goes to the chooser.
    world.rt->input.tap(480, 200);
    world.rt->settle();
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMap");
}

TEST_F(ResumePromptTest, AtZeroPointsTheFullDeductionIsNamedAndThePointsStayAtZero) {
    // Level 1, window of one win and one loss: a loss now gives a ratio of 1/3.
    openWith("false", 0, {1, 2});
    // (0.8 - 1/3) x -4 = -1.87, rounded to -2
    EXPECT_EQ(
        message(),
        "You have a unfinished game, continue?\nIf you retreat, your  score will be deducted by 2 points.");
    world.tapOn("btn_restart");
    // The prompt announced 2 points, but the total stops at 0. The loss itself still enters the
    // window.
    EXPECT_EQ(world.app->database->getwinner()->point, 0);
    EXPECT_EQ(world.app->database->getvectory()[0], 2);
}

TEST_F(ResumePromptTest, AMultiplayerMatchCostsNothingToLeave) {
    openWith("true", 500, {1});
    EXPECT_EQ(message(), "You have a unfinished game, continue? ");
    world.tapOn("btn_restart");
    auto& db = *world.app->database;
    EXPECT_EQ(db.getwinner()->point, 500);
    EXPECT_EQ(appHelp("all"), 0);
    // The window still begins with the single win it was given and has nothing behind it, so no
    // loss was pushed in.
    EXPECT_EQ(db.getvectory()[0], 1);
    EXPECT_EQ(db.getvectory()[1], 0);
    EXPECT_EQ(db.getisover("isgameover"), "true");
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
}

TEST_F(ResumePromptTest, ResumeLoadsTheSavedMatchAndRecordsNothing) {
    openWith("false", 300, {1});
    world.tapOn("btn_resume");
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    EXPECT_EQ(world.app->s->SAVE_NUMBER, 1);
    // Only the third parameter is set: "load" tells the game scene to restore the save, and the
    // two before it stay null.
    EXPECT_EQ(gameParams, nlohmann::json::array({nullptr, nullptr, "load"}));
    auto& db = *world.app->database;
    EXPECT_EQ(db.getwinner()->point, 300);
    EXPECT_EQ(appHelp("all"), 0);
    EXPECT_EQ(db.getvectory()[0], 1);
    EXPECT_EQ(db.getisover("isgameover"), "false");
}

}  // namespace
