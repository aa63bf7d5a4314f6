/*
 * Runs property animations on rectangles in a RuntimeFixture, where each frame call moves time by
 * the given milliseconds and the object is then read back. Transitions are started on the plain or
 * the managed manager with target values and timing options. Midway values are compared with a
 * small tolerance, finished ones exactly.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using engine::TransitionOptions;
using engine::TransitionProps;

TEST(Transitions, MovesThroughTheEasingAndLandsExactlyOnTheTarget) {
    enginetest::RuntimeFixture f;
    auto r = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    r->x = 0;
    bool done = false;
    f.rt.transitions.to(r, TransitionProps{.x = 100, .alpha = 0},
                        {.time = 400, .easing = engine::easing::inQuad, .onComplete = [&] { done = true; }});
    f.rt.frame(200);  // t = 0.5, inQuad(0.5) = 0.25
    EXPECT_NEAR(r->x, 25, 1e-9);
    // Alpha starts at 1, so a quarter of the way to 0 is 0.75.
    EXPECT_NEAR(r->alpha, 0.75, 1e-9);
    EXPECT_FALSE(done);
    f.rt.frame(250);  // past the end
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(r->alpha, 0);
    EXPECT_TRUE(done);
}

TEST(Transitions, StartValuesAreReadWhenTheDelayEnds) {
    enginetest::RuntimeFixture f;
    auto r = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    r->y = 0;
    f.rt.transitions.to(r, TransitionProps{.y = 100}, {.time = 100});
    // Had the start been read here, at y = 0, this move would run from 0 to 0 and y would be 0
    // instead of 50 at its midpoint.
    f.rt.transitions.to(r, TransitionProps{.y = 0}, {.time = 100, .delay = 100});
    f.rt.frame(100);
    EXPECT_EQ(r->y, 100);
    f.rt.frame(50);
    EXPECT_NEAR(r->y, 50, 1e-9);  // the second one starts from 100, where the first one ended
}

TEST(Transitions, RemovedTargetEndsQuietlyWithoutCompletion) {
    enginetest::RuntimeFixture f;
    auto r = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    int completions = 0;
    f.rt.transitions.to(r, TransitionProps{.x = 500}, {.time = 300, .onComplete = [&] { ++completions; }});
    f.rt.managedTransitions.to(r, TransitionProps{.rotation = 90},
                               {.time = 300, .delay = 200, .onComplete = [&] { ++completions; }});
    f.rt.frame(100);
    // At 100 ms the first transition is running and the second is still in its delay, so removal
    // is tried in both states. The next 500 ms pass both planned ends.
    r->removeSelf();
    EXPECT_TRUE(r.expired());
    f.rt.frame(500);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(f.rt.transitions.activeCount(), 0u);
    EXPECT_EQ(f.rt.managedTransitions.activeCount(), 0u);
}

TEST(Transitions, ManagedCancelAllSparesThePlainManager) {
    enginetest::RuntimeFixture f;
    auto a = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    auto b = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    a->x = b->x = 0;
    f.rt.transitions.to(a, TransitionProps{.x = 100}, {.time = 100});
    f.rt.managedTransitions.to(b, TransitionProps{.x = 100}, {.time = 100});
    f.rt.frame(50);
    f.rt.managedTransitions.cancelAll();
    f.rt.frame(100);
    EXPECT_EQ(a->x, 100);
    EXPECT_NEAR(b->x, 50, 1e-9);  // stopped where it was
}

TEST(Transitions, CompletionMayStartTheNextTransitionOnTheSameObject) {
    enginetest::RuntimeFixture f;
    auto r = f.rt.display.newRect(f.rt.display.scenesLayer(), 0, 0, 10, 10);
    r->alpha = 1;
    int halves = 0;
    // Each new transition gets a copy of this function, and the copies refer to halves, r and f,
    // which must outlive the frames below. Completions 1 and 3 start a fade to 1, completion 2 a
    // fade to 0, and completion 4 starts nothing, which leaves alpha at 1.
    std::function<void()> swing = [&] {
        ++halves;
        if (halves < 4)
            f.rt.transitions.to(r, TransitionProps{.alpha = halves % 2 ? 1.0 : 0.0},
                                {.time = 100, .onComplete = swing});
    };
    f.rt.transitions.to(r, TransitionProps{.alpha = 0}, {.time = 100, .onComplete = swing});
    // 480 ms in all: four fades of 100 ms, with room for each to finish on a frame boundary.
    for (int i = 0; i < 30; ++i) f.rt.frame(16);
    EXPECT_EQ(halves, 4);
    EXPECT_EQ(r->alpha, 1);
}

}  // namespace
