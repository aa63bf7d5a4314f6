// The turn controller on the engine's timers, as the match screen will run it: frames of 16 ms,
// each advancing the clock and updating the managed timers.
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/Timers.h"
#include "match/TurnController.h"
#include "matchscreen/TimerScheduler.h"
#include "support/MatchTestKit.h"

using namespace match;

namespace {

class FrameLog : public MatchListener {
public:
    explicit FrameLog(const engine::Clock& clock) : clock(clock) {}
    std::vector<std::string> lines;
    void turnStarted(const TurnStart& t) override { add("turn " + std::to_string(t.colour)); }
    void attackStarted(int from, int to) override {
        add("attack " + std::to_string(from) + ">" + std::to_string(to));
    }
    void attackFinished(int, int) override { add("panel off"); }

private:
    void add(const std::string& what) { lines.push_back(std::to_string(clock.now()) + " " + what); }
    const engine::Clock& clock;
};

void frames(engine::Clock& clock, engine::Timers& timers, int count) {
    for (int i = 0; i < count; ++i) {
        clock.advance(16);
        timers.update();
    }
}

}  // namespace

TEST(TimerScheduler, AComputerTurnRunsOnEngineTimersFrameByFrame) {
    // Colour 2 (10 troops on fort 1) attacks along the line 1-2-3; every capture is certain.
    match::Board board = matchtest::lineBoard(3);
    board.forts.push_back(match::BoardFort{});
    MatchState s = matchtest::makeState(board, "computer,none,none,none,none", {2, 1, 1, 1}, {10, 1, 1, 1});
    s.currentColour = 2;
    engine::Clock clock;
    engine::Timers managed(clock);
    TimerScheduler scheduler(managed);
    matchtest::HighRandom rng;
    TurnController controller(s, scheduler, rng);
    FrameLog log(clock);
    controller.addListener(&log);
    controller.start();
    frames(clock, managed, 500);
    // Each delay fires at the first frame whose clock reaches it (frames of 16 ms).
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 turn 2", "1008 attack 1>2", "3008 panel off",
                                                   "3616 attack 2>3", "5616 panel off", "6224 turn 1"}));
}

TEST(TimerScheduler, LeavingTheSceneCancelsTheComputersPendingTimers) {
    match::Board board = matchtest::lineBoard(4);
    MatchState s = matchtest::makeState(board, "computer,none,none,none,none", {2, 1, 1, 1}, {10, 1, 1, 1});
    s.currentColour = 2;
    engine::Clock clock;
    engine::Timers managed(clock);
    TimerScheduler scheduler(managed);
    matchtest::HighRandom rng;
    TurnController controller(s, scheduler, rng);
    FrameLog log(clock);
    controller.addListener(&log);
    controller.start();
    frames(clock, managed, 70);  // past the start timer: the first attack is under way
    ASSERT_EQ(log.lines.size(), 2u);
    managed.cancelAll();  // the scene is left
    controller.stop();
    frames(clock, managed, 500);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(managed.activeCount(), 0u);
}
