#pragma once
#include <array>
#include <functional>
#include <string>

#include "match/Scheduler.h"

namespace tutorial {

// Where the pointing hand stands during a step.
enum class HandSpot { AboveFort1, AboveFort2, BelowEndTurn, RightOfText, AboveMercenaries, Hidden };

// What moves the script on from a step.
enum class Advance {
    StepArea,     // the end of a tap on the step's own invisible area (steps 1 to 3)
    AnyTap,       // a fort touch beginning, or any other tap no control takes (step 4)
    Mercenaries,  // the mercenaries button (step 5)
    Nothing,      // step 6 only times out into free play
};

struct TutorialStep {
    int number;
    const char* text;
    const char* picture;  // full-screen picture of the step, "" for none
    HandSpot hand;
    Advance advance;
};

const std::array<TutorialStep, 6>& tutorialSteps();

// The five-step lesson that runs over the tutorial match, as a state machine. It owns the step
// and the script lock; what a step does on screen and to the match it asks of its Actions.
//
//   step | advances on               | then                                    | next after
//   1    | area 1 tapped             | hide step, select fort 1 (lock lifted)  | 500 ms -> 2
//   2    | area 2 tapped             | hide step, tap fort 2 (lock lifted)     | 2000 ms -> 3
//   3    | area 3 tapped             | hide step, End Turn (lock lifted)       | 2000 ms -> 4
//   4    | fort touch / other tap    | stop the screen-wide tap watch          | at once -> 5
//   5    | mercenaries pressed       | lock off for good, the bonus            | at once -> 6
//   6    | -                         |                                         | 4000 ms -> free play
// Anything else, in any step (a second tap while the next step is pending included), is ignored.
class TutorialScript {
public:
    static constexpr int freePlay = 7;
    static constexpr int afterSelectMs = 500;
    static constexpr int afterAttackMs = 2000;
    static constexpr int afterEndTurnMs = 2000;
    static constexpr int lastTextMs = 4000;

    struct Actions {
        virtual ~Actions() = default;
        virtual void showStep(const TutorialStep& step) = 0;
        // Takes the step's picture, area and the hand away (the hand stops bobbing).
        virtual void hideStep(int step) = 0;
        // The script's own taps, fed to the match's controls while the lock is lifted.
        virtual void scriptedFortTap(int fortNo) = 0;
        virtual void scriptedEndTurn() = 0;
        virtual void stopTapWatch() = 0;
        virtual void mercenariesBonus() = 0;
        virtual void hideInstructions() = 0;
    };

    TutorialScript(Actions& actions, match::Scheduler& scheduler);
    ~TutorialScript();
    TutorialScript(const TutorialScript&) = delete;
    TutorialScript& operator=(const TutorialScript&) = delete;

    // Lock on, step 1 shown.
    void start();

    int step() const { return current; }
    // While locked, taps on forts and on End Turn are the script's alone.
    bool locked() const { return lock; }
    bool pending() const { return timer != 0; }

    void stepAreaTapped(int area);
    // Step 4's watch: a touch beginning on a fort, or the end of a tap nothing else took.
    void fortTouchBegan();
    void otherTapEnded();
    void mercenariesPressed();

private:
    void show(int step);
    void showLater(int ms, int step);
    void unlockedFor(const std::function<void()>& fn);
    void advanceFromStep4();

    Actions& actions;
    match::Scheduler& scheduler;
    int current = 0;
    bool lock = false;
    match::Scheduler::Handle timer = 0;
};

}  // namespace tutorial
