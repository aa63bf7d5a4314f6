/*
 * Checks the arithmetic of counting coins and then the visual effects, run on real timers and
 * transitions over a clock that the test moves by hand. An effect is started on a text label or
 * group, run advances time, and the object's text, position, scale, rotation or alpha shows how
 * far it got. The fixture keeps managed timers and transitions apart from the plain transitions,
 * because clear stops the former while an overlay's drop must still finish.
 */
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/Display.h"
#include "presentation/special.h"

namespace {

using presentation::planCoins;

struct CoinsCase {
    std::optional<long long> from;
    long long to;
    int steps;
    long long step, remainder;
};

TEST(CoinsPlan, AtMostThirtyStepsThenTheRemainder) {
    // The number of steps is the distance, capped at 30. Step and remainder come from whole-number
    // division that truncates toward zero, so 95 down to 0 gives -95 / 30 = -3 with -5 left over.
    const CoinsCase cases[] = {
        {0, 95, 30, 3, 5}, {95, 0, 30, -3, -5}, {200, 210, 10, 1, 0},         {210, 200, 10, -1, 0},
        {0, 30, 30, 1, 0}, {0, 29, 29, 1, 0},   {std::nullopt, 60, 30, 2, 0},  // no start: the difference is
                                                                               // the target itself
    };
    for (const auto& c : cases) {
        auto p = planCoins(c.from, c.to);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->steps, c.steps) << c.to;
        EXPECT_EQ(p->step, c.step) << c.to;
        EXPECT_EQ(p->remainder, c.remainder) << c.to;
    }
    // With no distance there is no plan at all, rather than a plan of zero steps.
    EXPECT_FALSE(planCoins(7, 7));
}

// The effects on the real timers and transitions of an engine clock.
struct SpecialTest : ::testing::Test {
    engine::FixedAssets assets;
    engine::Clock clock;
    engine::Display display{assets, 960, 640};
    engine::Timers managedTimers{clock};
    engine::Transitions managedTransitions{clock}, plainTransitions{clock};
    // Declared last because it is built from the timers and transitions above. The 640 matches the
    // display height and is the distance above the screen from which a drop starts.
    presentation::Special special{managedTimers, managedTransitions, plainTransitions, 640};

    void run(int ms) {
        // Steps of 1 ms let timers and transitions act at their exact time; one large advance
        // could skip the states in between that the tests look at.
        for (int t = 0; t < ms; ++t) {
            clock.advance(1);
            managedTimers.update();
            managedTransitions.update();
            plainTransitions.update();
        }
    }
    engine::Ref<engine::Text> label(const std::string& text) {
        return display.newText(display.scenesLayer(), {text, "", 20, std::nullopt});
    }
};

TEST_F(SpecialTest, CoinsCountsNinetyFiveInThirtyStepsOfThreeThenFive) {
    auto l = label("200");
    bool done = false;
    special.coins(l, 200, 295, 100, [&] { done = true; });
    run(100);
    EXPECT_EQ(l->text(), "203");
    run(2800);
    EXPECT_EQ(l->text(), "287");  // 29 steps
    EXPECT_FALSE(done);
    run(100);
    EXPECT_EQ(l->text(), "295");  // the 30th step and the remainder
    EXPECT_TRUE(done);
    run(1000);
    EXPECT_EQ(l->text(), "295");
}

TEST_F(SpecialTest, CoinsAgainCancelsTheRunningCountAndKeepsTheValueReached) {
    auto l = label("0");
    bool firstDone = false, secondDone = false;
    special.coins(l, 0, 95, 10, [&] { firstDone = true; });
    run(50);
    EXPECT_EQ(l->text(), "15");
    // Five steps of 3 have reached 15. This call has nothing to count but still cancels the first
    // count, and neither callback runs.
    special.coins(l, 15, 15, 10, [&] { secondDone = true; });  // equal: counts nothing
    run(1000);
    EXPECT_EQ(l->text(), "15");
    EXPECT_FALSE(firstDone);
    EXPECT_FALSE(secondDone);
}

TEST_F(SpecialTest, FloatCountsItsSwingsAndStoresATimerOnlyWhenItRepeats) {
    auto once = label("a");
    once->x = 100;
    special.float_(once, 0, -10, 1000, 1);
    EXPECT_FALSE(presentation::Special::timerOf(*once));
    run(500);
    // Half of the 1000 ms goes to the way out and half to the way back.
    EXPECT_DOUBLE_EQ(once->y, -10);
    run(500);
    EXPECT_DOUBLE_EQ(once->y, 0);

    auto thrice = label("b");
    special.float_(thrice, 0, -10, 1000, 3);
    EXPECT_TRUE(presentation::Special::timerOf(*thrice));
    run(2500);  // the third swing started at 2000 and is at its far end
    EXPECT_DOUBLE_EQ(thrice->y, -10);
    run(500);
    run(2000);
    EXPECT_DOUBLE_EQ(thrice->y, 0);  // no fourth swing
}

TEST_F(SpecialTest, ShakeAndFlickerRunTheirTotalCount) {
    // Each shake dips to scale A a third into its period; each flicker fades to alpha A.
    auto countDips = [&](engine::DisplayObject& o, bool scale, int ms) {
        // Counts entries into the low state, not the time spent there: low remembers the previous
        // millisecond, so a dip lasting many steps adds one. The limit 0.7 lies between the low
        // values used here, 0.6 and 0.5, and the resting value 1.
        int dips = 0;
        bool low = false;
        for (int t = 0; t < ms; ++t) {
            run(1);
            bool nowLow = (scale ? o.xScale : o.alpha) < 0.7;
            if (nowLow && !low) ++dips;
            low = nowLow;
        }
        return dips;
    };
    auto once = label("a");
    special.shake(once, 0.6, 0.6, 1, 1, 300, 1);
    EXPECT_FALSE(presentation::Special::timerOf(*once));
    EXPECT_EQ(countDips(*once, true, 2000), 1);

    auto twice = label("b");
    special.shake(twice, 0.6, 0.6, 1, 1, 300, 2);
    EXPECT_TRUE(presentation::Special::timerOf(*twice));
    // Two shakes take about 600 ms, so a surplus third one would show within the 2000 ms.
    EXPECT_EQ(countDips(*twice, true, 2000), 2);

    auto portrait = label("c");
    special.flicker(portrait, 500, 0.5, 1, 3);
    EXPECT_EQ(countDips(*portrait, false, 3000), 3);
    EXPECT_DOUBLE_EQ(portrait->alpha, 1);
}

TEST_F(SpecialTest, RotateKeepsTurningUntilItsTimerIsCancelled) {
    auto ring = label("o");
    special.rotate(ring, 360, 1000);
    run(3000);
    EXPECT_DOUBLE_EQ(ring->rotation, 1080);
    // Cancelling the timer prevents new turns but does not touch the transition of the turn begun
    // at 3000 ms, hence 1080 + 360 = 1440.
    managedTimers.cancel(*presentation::Special::timerOf(*ring));
    run(3000);
    EXPECT_DOUBLE_EQ(ring->rotation, 1440);  // the run under way finishes
}

TEST_F(SpecialTest, ClearStopsManagedEffectsButAnOverlayDropCompletes) {
    auto blinking = label("x");
    special.flicker(blinking, 1000, 0, 1, 0);
    auto panel = display.newGroup(display.overlayLayer());
    special.down(panel, 500);
    // The panel is placed above the screen at once, before the clock moves, so it is not seen in
    // its final place first.
    EXPECT_DOUBLE_EQ(panel->y, -640);
    run(250);
    // Both effects are halfway or less here: the blink must freeze at its present alpha, while the
    // panel still travels to 0.
    special.clear();
    double alphaAtClear = blinking->alpha;
    run(2000);
    EXPECT_DOUBLE_EQ(blinking->alpha, alphaAtClear);
    EXPECT_DOUBLE_EQ(panel->y, 0);
}

TEST_F(SpecialTest, NarrowPopsFromItsFactorsToTheEndScaleThenCallsBack) {
    auto o = label("9");
    bool done = false;
    special.narrow(o, 400, 3, 3, 1, 1, [&] { done = true; });
    EXPECT_DOUBLE_EQ(o->xScale, 3);
    run(400);
    EXPECT_DOUBLE_EQ(o->xScale, 1);
    EXPECT_TRUE(done);
}

}  // namespace
