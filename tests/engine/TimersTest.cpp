/*
 * Drives the timers with a virtual clock that the tests advance themselves, so the expected times
 * are exact. A test registers callbacks through performWithDelay, advances the Clock and calls
 * update, which hands out the runs that have come due; the helper run repeats those two steps
 * frame by frame. Tests that need an owner or the separate managed timers go through
 * RuntimeFixture and its frame call instead.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/Timers.h"

namespace {

using engine::Clock;
using engine::Timers;

// Advances in frames of `step` ms until `total` ms passed, updating the timers each frame.
void run(Clock& clock, Timers& timers, int total, int step = 16) {
    for (int t = 0; t < total; t += step) {
        // The last step is cut so the clock stops exactly at total: 49 ms in frames of 16 gives
        // 16, 16, 16 and 1.
        clock.advance(std::min(step, total - t));
        timers.update();
    }
}

TEST(Timers, RunsEachIterationAtItsOwnTimeWhateverTheFrameRate) {
    struct Case {
        int delay, iterations, frame, total;
        std::vector<int> expectCounts;
    };
    // An iteration count of 0 repeats without end. In the last case the runs are due at 250, 500,
    // 750 and 1000 and are seen in the frames at 300, 500, 800 and 1000; counting each delay from
    // the previous late frame would give only three runs.
    const Case cases[] = {
        {100, 1, 16, 1000, {1}},
        {100, 3, 16, 1000, {1, 2, 3}},
        {10, 5, 16, 49, {1, 2, 3, 4}},  // runs at 10..40 fire even with 16 ms frames
        {250, 0, 100, 1000, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Clock clock;
        Timers timers(clock);
        std::vector<int> counts;
        std::vector<int64_t> times;
        timers.performWithDelay(
            c.delay,
            [&](int n) {
                counts.push_back(n);
                times.push_back(clock.now());
            },
            c.iterations);
        run(clock, timers, c.total, c.frame);
        EXPECT_EQ(counts, c.expectCounts) << "delay " << c.delay << " iterations " << c.iterations;
        // Never early: run k fires at or after k * delay.
        for (size_t i = 0; i < times.size(); ++i) EXPECT_GE(times[i], int64_t(c.delay) * int64_t(i + 1));
    }
}

TEST(Timers, CancelStopsFurtherRunsAndIsSafeAfterTheEnd) {
    Clock clock;
    Timers timers(clock);
    int fired = 0;
    auto h = timers.performWithDelay(
        100, [&](int) { ++fired; }, 0);
    run(clock, timers, 350);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timers.cancel(h));
    run(clock, timers, 1000);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timers.cancel(h));
    EXPECT_FALSE(timers.isActive(h));
}

TEST(Timers, CallbackCanCancelItselfAndAnotherTimerDueInTheSameUpdate) {
    Clock clock;
    Timers timers(clock);
    std::vector<std::string> log;
    // Both handles are declared first because the callback captures them by reference and reads
    // them when it runs, after other has been assigned.
    engine::TimerHandle self, other;
    self = timers.performWithDelay(
        50,
        [&](int n) {
            log.push_back("self " + std::to_string(n));
            timers.cancel(self);
            timers.cancel(other);
        },
        0);
    other = timers.performWithDelay(60, [&](int) { log.push_back("other"); });
    clock.advance(200);  // both due in one late update
    timers.update();
    // By 200 ms the first timer has also reached its runs at 100, 150 and 200, so a single entry
    // shows that cancelling stops the catch-up runs too.
    EXPECT_EQ(log, std::vector<std::string>{"self 1"});
}

TEST(Timers, TimerMadeInsideACallbackWaitsForTheNextUpdate) {
    Clock clock;
    Timers timers(clock);
    int inner = 0;
    timers.performWithDelay(10, [&](int) { timers.performWithDelay(0, [&](int) { ++inner; }); });
    clock.advance(16);
    timers.update();
    EXPECT_EQ(inner, 0);
    // The clock has not moved since the first update, so it is the update itself, not more time,
    // that releases the inner timer.
    timers.update();
    EXPECT_EQ(inner, 1);
}

TEST(Timers, HandleOfOneManagerCannotCancelTheOthersTimer) {
    Clock clock;
    Timers plain(clock), managed(clock);
    int fired = 0;
    auto h = plain.performWithDelay(10, [&](int) { ++fired; });
    managed.performWithDelay(10, [&](int) { ++fired; });
    EXPECT_FALSE(managed.cancel(h));  // same id number, other manager
    clock.advance(10);
    plain.update();
    managed.update();
    EXPECT_EQ(fired, 2);
}

TEST(Timers, ManagedCancelAllLeavesPlainTimersRunning) {
    enginetest::RuntimeFixture f;
    int plain = 0, managed = 0;
    f.rt.timers.performWithDelay(
        100, [&](int) { ++plain; }, 0);
    f.rt.managedTimers.performWithDelay(
        100, [&](int) { ++managed; }, 0);
    f.rt.frame(100);
    f.rt.managedTimers.cancelAll();
    for (int i = 0; i < 10; ++i) f.rt.frame(50);
    // One run at 100 ms, then five more in the next 500 ms.
    EXPECT_EQ(plain, 6);
    EXPECT_EQ(managed, 1);
}

TEST(Timers, OwnerRemovedEndsTheTimerQuietly) {
    enginetest::RuntimeFixture f;
    auto g = f.rt.display.newGroup(f.rt.display.scenesLayer());
    int fired = 0;
    f.rt.timers.performWithDelay(
        100, [&](int) { ++fired; }, 0, g);
    f.rt.frame(100);
    g->removeSelf();
    f.rt.frame(500);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(f.rt.timers.activeCount(), 0u);
}

TEST(Timers, PauseKeepsTheTimeLeftUntilResume) {
    Clock clock;
    Timers timers(clock);
    int64_t firedAt = -1;
    auto h = timers.performWithDelay(100, [&](int) { firedAt = clock.now(); });
    run(clock, timers, 40, 10);
    timers.pause(h);
    run(clock, timers, 500, 10);
    EXPECT_EQ(firedAt, -1);
    timers.resume(h);
    // Frames of 10 ms let the clock land on 600 exactly; the callback reads the time of the frame,
    // so coarser steps could report a later one.
    run(clock, timers, 100, 10);
    EXPECT_EQ(firedAt, 600);  // 40 before the pause + 60 after the resume at 540
}

}  // namespace
