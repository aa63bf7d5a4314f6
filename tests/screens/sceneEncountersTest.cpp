#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "screens/SceneEncounters.h"
#include "support/FlowWorld.h"

namespace {

using flowworld::FlowWorld;
using gameworld::GameWorld;

struct SceneEncountersTest : ::testing::Test {
    FlowWorld world;
    nlohmann::json gameParams;

    void SetUp() override {
        world.start([this](engine::Runtime& rt) {
            GameWorld::standIn(rt, "SceneGame", [this](gameworld::StandIn& s) {
                s.onCreate = [this](const engine::SceneParams& p) { gameParams = p.get(); };
            });
        });
        world.run(600);
        open(7);
    }
    // Goes straight to the set-up without tapping through the map. A failed ASSERT leaves only
    // this helper, so a test that calls it directly carries on.
    void open(int map) {
        world.app->s->gotoSceneEncounters(map);
        world.rt->settle();
        world.run(600);
        ASSERT_EQ(world.rt->scenes.currentName(), "SceneEncounters");
    }
    // Takes a new dump at every call, so a value read before a tap is never reused after it.
    nlohmann::json setUp() { return world.sceneDump("encounters"); }
    // Slots count from 1 as in the picture names, while the dumped array counts from 0.
    std::string kind(int slot) { return setUp()["players"][slot - 1]["kind"]; }
    void press(int slot, const std::string& side, int times = 1) {
        for (int i = 0; i < times; ++i) world.tapOn("slot" + std::to_string(slot) + "_" + side);
    }
};

// The right arrow goes from computer to player, online, none and back to computer; the left arrow
// goes the other way. Online is dumped as kind "player" with its own flag set, so kind alone
// cannot tell the two apart.
TEST_F(SceneEncountersTest, ArrowsCycleTheKindsBothWaysAndStartHandsTheTableOn) {
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(kind(slot), "computer");
    press(1, "right");
    EXPECT_EQ(kind(1), "player");
    press(1, "right");
    EXPECT_EQ(kind(1), "player") << "an online seat is a human of the rules";
    EXPECT_EQ(setUp()["online"][0], true);
    EXPECT_NE(world.named("slot1=online"), nullptr);
    press(1, "right");
    EXPECT_EQ(kind(1), "none");
    EXPECT_EQ(setUp()["online"][0], false);
    press(2, "left");
    EXPECT_EQ(kind(2), "none");
    press(2, "left");
    EXPECT_EQ(setUp()["online"][1], true);
    press(2, "left");
    EXPECT_EQ(kind(2), "player");
    EXPECT_EQ(setUp()["online"][1], false);
    // Four presses are one full turn, which brings the slot back to where it began.
    press(3, "left", 4);
    EXPECT_EQ(kind(3), "computer");
    EXPECT_NE(world.named("slot2=player"), nullptr);  // the row shows the new kind's frame

    world.tapOn("enemies_start");
    world.run(1100);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneGame");
    // An empty slot is still listed, with kind "none", and slots 4 and 5 keep the computer they
    // opened with.
    const nlohmann::json table = nlohmann::json::array({{{"slot", 1}, {"kind", "none"}},
                                                        {{"slot", 2}, {"kind", "player"}},
                                                        {{"slot", 3}, {"kind", "computer"}},
                                                        {{"slot", 4}, {"kind", "computer"}},
                                                        {{"slot", 5}, {"kind", "computer"}}});
    // The last parameter is the string "false"; a JSON boolean would not compare equal to it.
    EXPECT_EQ(gameParams, nlohmann::json::array({7, table, "false"}));
}

// One press to the left takes each slot from computer to none.
TEST_F(SceneEncountersTest, FiveEmptySlotsRefuseToStart) {
    for (int slot = 1; slot <= 5; ++slot) press(slot, "left");
    world.tapOn("enemies_start");
    // Waits as long as a successful start does, so a late change of scene would be noticed.
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneEncounters");
    EXPECT_TRUE(gameParams.is_null());
    // One opponent is enough.
    press(4, "right");
    world.tapOn("enemies_start");
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
}

// Slot 5 passes through player, online and none. The panel is checked both in the dump and as a
// picture on the stage.
TEST_F(SceneEncountersTest, AFurtherHumanHidesTheHintPanelUntilNoSlotIsPlayer) {
    EXPECT_TRUE(setUp()["hintsShown"]);
    press(5, "right");
    EXPECT_FALSE(setUp()["hintsShown"]);
    EXPECT_FALSE(world.named("enemies_help")->isShownOnStage());
    press(5, "right");  // online: still a further human
    EXPECT_FALSE(setUp()["hintsShown"]);
    press(5, "right");  // none
    EXPECT_TRUE(setUp()["hintsShown"]);
}

TEST_F(SceneEncountersTest, TheDifficultyIsStoredWhenTappedAndShownOnTheNextVisitWithFreshSlots) {
    world.tapOn("btn_hard");
    EXPECT_EQ(world.app->database->getappHelp("ishard"), 2);
    auto* hard = dynamic_cast<engine::Group*>(world.named("btn_hard"));
    // The third child of a difficulty button is visible only while that difficulty is the chosen
    // one.
    EXPECT_TRUE(hard->child(2)->isVisible);
    // Changes a slot so that the next visit can show it was not kept, unlike the difficulty.
    press(1, "left");
    world.tapOn("enemies_back");
    world.run(600);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneMap");
    EXPECT_EQ(world.app->database->getappHelp("ishard"), 2);

    // A different map shows that the stored difficulty is not tied to the one it was chosen on.
    open(3);
    EXPECT_EQ(kind(1), "computer");
    // Looked up again because the earlier pointer came from the previous visit's scene.
    hard = dynamic_cast<engine::Group*>(world.named("btn_hard"));
    auto* normal = dynamic_cast<engine::Group*>(world.named("btn_normal"));
    EXPECT_TRUE(hard->child(2)->isVisible);
    EXPECT_FALSE(normal->child(2)->isVisible);
    world.tapOn("btn_easy");
    EXPECT_EQ(world.app->database->getappHelp("ishard"), 0);
}

TEST_F(SceneEncountersTest, ExpertIsAFourthDifficultyStoredAsThreeWithThePlusCaptionUnderIt) {
    world.tapOn("btn_expert");
    EXPECT_EQ(world.app->database->getappHelp("ishard"), 3);
    auto* expert = dynamic_cast<engine::Group*>(world.named("btn_expert"));
    auto* hard = dynamic_cast<engine::Group*>(world.named("btn_hard"));
    ASSERT_TRUE(expert && hard);
    EXPECT_TRUE(expert->child(2)->isVisible);
    EXPECT_FALSE(hard->child(2)->isVisible);
    auto* plus = world.named("+score");
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->isShownOnStage());
    // The caption shares the expert button's x exactly, so it has to move with the chosen
    // difficulty.
    EXPECT_DOUBLE_EQ(plus->x, expert->x);
    // Shown again on the next visit.
    world.tapOn("enemies_back");
    world.run(600);
    open(3);
    expert = dynamic_cast<engine::Group*>(world.named("btn_expert"));
    EXPECT_TRUE(expert->child(2)->isVisible);
}

// The wins still needed are ten less winnerNum: 0 shows "10" and 9 shows "1". The hints held are
// helpNum as stored.
TEST_F(SceneEncountersTest, TheHintPanelShowsTheWinsStillNeededAndTheHintsHeld) {
    struct Case {
        int winnerNum, helpNum;
        const char *toGo, *held;
    };
    for (Case c : {Case{0, 5, "10", "5"}, Case{9, 7, "1", "7"}}) {
        world.app->database->updataappHelp("winnerNum", c.winnerNum);
        world.app->database->updataappHelp("helpNum", c.helpNum);
        // The counters were written behind the open screen, so it is left and opened again to show
        // them.
        world.tapOn("enemies_back");
        world.run(600);
        open(7);
        EXPECT_EQ(dynamic_cast<engine::Text*>(world.named("winsToGo"))->text(), c.toGo);
        EXPECT_EQ(dynamic_cast<engine::Text*>(world.named("hintsHeld"))->text(), c.held);
    }
}

}  // namespace
