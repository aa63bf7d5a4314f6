/*
 * Checks how the back key leads to the exit question and what each answer does. Each test feeds
 * key events to a fresh BackKey, then looks at the pending alerts and at the exit request in
 * System, the two objects it shares with the fixture.
 */
#include <gtest/gtest.h>

#include "app/BackKey.h"
#include "engine/Alerts.h"
#include "engine/System.h"

namespace {

struct BackKeyTest : ::testing::Test {
    engine::Alerts alerts;
    engine::System system;
    // Declared last because it is built from the two members above.
    app::BackKey backKey{alerts, system};
};

TEST_F(BackKeyTest, TwoQuickPressesShowOneQuestion) {
    EXPECT_TRUE(backKey.onKey("back", "up"));
    EXPECT_TRUE(backKey.onKey("back", "up"));
    ASSERT_EQ(alerts.pending().size(), 1u);
    const auto& a = alerts.pending().front();
    EXPECT_EQ(a.title, "Attention!");
    EXPECT_EQ(a.message, "Are you sure that you want to exit the game?");
    EXPECT_EQ(a.buttons, (std::vector<std::string>{"Return", "Exit"}));
}

TEST_F(BackKeyTest, ReturnClosesTheQuestionAndTheNextPressAsksAgain) {
    backKey.onKey("back", "up");
    // Answers count from 1 in button order: 1 is Return, 2 is Exit.
    ASSERT_TRUE(alerts.answer(1));
    EXPECT_FALSE(system.exitRequested());
    EXPECT_FALSE(backKey.questionShown());
    backKey.onKey("back", "up");
    EXPECT_EQ(alerts.pending().size(), 1u);
}

TEST_F(BackKeyTest, ExitAsksThePlatformToQuit) {
    backKey.onKey("back", "up");
    ASSERT_TRUE(alerts.answer(2));
    EXPECT_TRUE(system.exitRequested());
}

TEST_F(BackKeyTest, OtherKeysAndTheBackKeyGoingDownAreLeftToThePlatform) {
    // A false result means the key was not consumed; only the release of the back key counts as a
    // press.
    EXPECT_FALSE(backKey.onKey("back", "down"));
    EXPECT_FALSE(backKey.onKey("volumeUp", "up"));
    EXPECT_TRUE(alerts.pending().empty());
}

}  // namespace
