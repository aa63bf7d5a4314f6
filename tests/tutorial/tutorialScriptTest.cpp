/*
 * Drives the tutorial script through its six steps on a virtual clock and checks both the step
 * number and the exact sequence of requests it makes. The script calls back into a recorder, which
 * turns each request into a string and, for scripted taps, notes the state of the lock at that
 * instant. Tests send triggers, advance the clock through the pauses, then compare the step or the
 * recorded strings. The recorder needs its pointer to the script before the first scripted tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial/TutorialScript.h"

namespace {

using tutorial::TutorialScript;

// Records what the script asks for, and whether the lock was lifted while it asked.
struct Recorder : TutorialScript::Actions {
    // Filled in after construction, because the script itself takes the recorder as a constructor
    // argument. The two scripted actions below dereference it.
    TutorialScript* script = nullptr;
    std::vector<std::string> calls;
    void showStep(const tutorial::TutorialStep& step) override {
        calls.push_back("show " + std::to_string(step.number));
    }
    void hideStep(int step) override { calls.push_back("hide " + std::to_string(step)); }
    void scriptedFortTap(int fortNo) override {
        // The lock is read during the call, since it may be closed again by the time the test
        // regains control.
        calls.push_back("tap fort " + std::to_string(fortNo) + (script->locked() ? " locked" : " unlocked"));
    }
    void scriptedEndTurn() override {
        calls.push_back(std::string("end turn") + (script->locked() ? " locked" : " unlocked"));
    }
    void stopTapWatch() override { calls.push_back("stop watch"); }
    void mercenariesBonus() override { calls.push_back("bonus"); }
    void hideInstructions() override { calls.push_back("hide text"); }
};

// Member order matters: the script is built from the recorder and the clock, so both are declared
// before it. The constructor also starts the script, so each test begins at step 1 with "show 1"
// already recorded.
struct TutorialScriptTest : ::testing::Test {
    match::VirtualScheduler clock;
    Recorder actions;
    TutorialScript script{actions, clock};
    TutorialScriptTest() {
        actions.script = &script;
        script.start();
    }
};

TEST_F(TutorialScriptTest, TheFiveStepsRunInOrderWithTheirPausesAndLiftTheLockOnlyForTheirOwnTaps) {
    EXPECT_TRUE(script.locked());
    script.stepAreaTapped(1);
    // The pause after step 1 is pinned from both sides: at 499 the step is still 1, and one more
    // brings step 2, without which the next area tap would be ignored.
    clock.advance(499);
    EXPECT_EQ(script.step(), 1);
    clock.advance(1);
    script.stepAreaTapped(2);
    clock.advance(2000);
    script.stepAreaTapped(3);
    // Same boundary check for step 3, whose pause is 2000.
    clock.advance(1999);
    EXPECT_EQ(script.step(), 3);
    clock.advance(1);
    EXPECT_TRUE(script.locked());
    script.otherTapEnded();
    script.mercenariesPressed();
    EXPECT_FALSE(script.locked());
    EXPECT_EQ(script.step(), 6);
    // Step 6 needs no tap: it gives way to free play once its time has run out.
    clock.advance(4000);
    EXPECT_EQ(script.step(), TutorialScript::freePlay);
    EXPECT_EQ(actions.calls,
              (std::vector<std::string>{"show 1", "hide 1", "tap fort 1 unlocked", "show 2", "hide 2",
                                        "tap fort 2 unlocked", "show 3", "hide 3", "end turn unlocked",
                                        "show 4", "stop watch", "show 5", "bonus", "show 6", "hide text"}));
}

TEST_F(TutorialScriptTest, OnlyTheCurrentStepsOwnTriggerMovesTheScript) {
    // Step 1: the other areas, the step 4 watch and the mercenaries do nothing.
    script.stepAreaTapped(2);
    script.stepAreaTapped(3);
    script.fortTouchBegan();
    script.otherTapEnded();
    script.mercenariesPressed();
    EXPECT_EQ(script.step(), 1);
    // A second tap on the area while step 2 is still to come does not tap fort 1 again.
    script.stepAreaTapped(1);
    script.stepAreaTapped(1);
    clock.advance(500);
    script.stepAreaTapped(2);
    script.stepAreaTapped(3);  // too early: step 3 is not up yet
    // Had the early tap on area 3 been remembered, the script would now be past step 3.
    clock.advance(2000);
    EXPECT_EQ(script.step(), 3);
    script.mercenariesPressed();
    EXPECT_EQ(script.step(), 3);
    EXPECT_EQ(std::count(actions.calls.begin(), actions.calls.end(), "tap fort 1 unlocked"), 1);
    EXPECT_TRUE(script.locked());
}

TEST_F(TutorialScriptTest, StepFourAdvancesOnAFortTouchAsOnAnyOtherTap) {
    // Each case needs its own clock, recorder and script, as one script can leave step 4 only
    // once.
    for (bool onFort : {true, false}) {
        match::VirtualScheduler c;
        Recorder r;
        TutorialScript s(r, c);
        r.script = &s;
        s.start();
        for (int area = 1; area <= 3; ++area) {
            s.stepAreaTapped(area);
            // Long enough for each of the three pauses: step 1 needs 500, steps 2 and 3 need 2000.
            c.advance(2000);
        }
        ASSERT_EQ(s.step(), 4);
        if (onFort)
            s.fortTouchBegan();
        else
            s.otherTapEnded();
        EXPECT_EQ(s.step(), 5) << onFort;
        EXPECT_TRUE(s.locked());  // only the mercenaries lift it
    }
}

}  // namespace
