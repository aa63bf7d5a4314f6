#include <gtest/gtest.h>

#include "../match/MatchWorld.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"

namespace {

using matchworld::MatchWorld;

struct ScenePauseTest : ::testing::Test {
    MatchWorld world;
    screens::ScenePause* pause() const {
        return dynamic_cast<screens::ScenePause*>(world.rt->scenes.overlay());
    }
    void openPause() {
        ASSERT_TRUE(world.tapShown("btn_pause"));
        world.run(600);
        ASSERT_NE(pause(), nullptr);
    }
};

TEST_F(ScenePauseTest, ASpeedOutsideTheRangeShowsNoItemUntilOneIsTapped) {
    world.startMatch(7, "computer,none,none,none,none");
    world.app->database->updataappHelp("speed", 5);
    openPause();
    EXPECT_EQ(pause()->selectedSpeed(), 0);
    ASSERT_TRUE(world.tapShown("btn2_1"));
    EXPECT_EQ(pause()->selectedSpeed(), 2);
    EXPECT_EQ(world.appHelp("speed"), 2);
    ASSERT_TRUE(world.tapShown("btn_resume"));
    world.run(100);
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    EXPECT_EQ(world.state().battleTime, 1000);
}

TEST_F(ScenePauseTest, GivingUpAMultiplayerMatchShowsNoWinnerAndChangesNoCounter) {
    world.startMatch(7, "player,computer,none,none,none");
    openPause();
    ASSERT_TRUE(world.tapShown("btn_restart"));
    world.run(1200);
    auto* result = dynamic_cast<screens::SceneResult*>(world.rt->scenes.overlay());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->multiplayerLayout());
    EXPECT_TRUE(result->showsFailure());
    EXPECT_FALSE(result->winnerNumber());
    EXPECT_EQ(world.appHelp("all"), 0);
    EXPECT_EQ(world.app->database->getwinner()->point, 200);
    // The saved match is closed all the same.
    EXPECT_EQ(world.isover("isgameover"), "true");
    // The match beneath is over: its timers are gone and it takes no input.
    EXPECT_TRUE(world.state().matchOver);
}

}  // namespace
