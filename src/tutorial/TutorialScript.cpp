/*
 * Drives the lesson as a state machine: a tap passed in is checked against the current step,
 * answered through Actions, and followed by the next step either at once or from a scheduler
 * timer. One timer handle serves each wait and doubles as the pending flag, so the callbacks zero
 * it before they do anything else. start() has to come first, because the step is 0 until then and
 * no tap is accepted.
 */
#include "tutorial/TutorialScript.h"

namespace tutorial {

const std::array<TutorialStep, 6>& tutorialSteps() {
    static const std::array<TutorialStep, 6> steps = {{
        {1, "Tap on fortress to select.", "map/help_1.png", HandSpot::AboveFort1, Advance::StepArea},
        {2, "Tap on connected fortress to attack.", "map/help_2.png", HandSpot::AboveFort2,
         Advance::StepArea},
        {3, "Each number on fortress represents number of soldiers. Press the \"End Turn\" to end the round.",
         "", HandSpot::BelowEndTurn, Advance::StepArea},
        {4, "Take over more connected fortress to gain more soldiers.", "", HandSpot::RightOfText,
         Advance::AnyTap},
        {5, "Use the Mercenaries to obtain extra resources.", "", HandSpot::AboveMercenaries,
         Advance::Mercenaries},
        {6, "Defeat all enemies for victory.", "", HandSpot::Hidden, Advance::Nothing},
    }};
    return steps;
}

TutorialScript::TutorialScript(Actions& actions, match::Scheduler& scheduler)
    : actions(actions), scheduler(scheduler) {}

TutorialScript::~TutorialScript() {
    // The callbacks capture this, so an outstanding timer must not outlive the object; the
    // scheduler in turn has to outlive the script.
    if (timer) scheduler.cancel(timer);
}

void TutorialScript::start() {
    lock = true;
    show(1);
}

void TutorialScript::show(int step) {
    current = step;
    // Steps count from 1 and the table from 0, so step 5 reads entry 4; step must stay within 1 to
    // 6.
    actions.showStep(tutorialSteps()[static_cast<std::size_t>(step - 1)]);
    if (step == 6) {
        timer = scheduler.after(lastTextMs, [this] {
            timer = 0;
            current = freePlay;
            actions.hideInstructions();
        });
    }
}

void TutorialScript::showLater(int ms, int step) {
    timer = scheduler.after(ms, [this, step] {
        timer = 0;
        show(step);
    });
}

void TutorialScript::unlockedFor(const std::function<void()>& fn) {
    // The lock keeps the player's own taps out; the script's tap must get through it, and only
    // that one.
    bool was = lock;
    lock = false;
    fn();
    lock = was;
}

void TutorialScript::stepAreaTapped(int area) {
    // After a tap on area 1 the current step stays 1 for the 500 ms wait, so only pending() stops
    // a second tap from selecting again.
    if (pending() || area != current || area < 1 || area > 3) return;
    actions.hideStep(area);
    switch (area) {
        case 1:
            unlockedFor([this] { actions.scriptedFortTap(1); });
            showLater(afterSelectMs, 2);
            break;
        case 2:
            unlockedFor([this] { actions.scriptedFortTap(2); });
            showLater(afterAttackMs, 3);
            break;
        case 3:
            unlockedFor([this] { actions.scriptedEndTurn(); });
            showLater(afterEndTurnMs, 4);
            break;
    }
}

void TutorialScript::advanceFromStep4() {
    if (current != 4 || pending()) return;
    actions.stopTapWatch();
    show(5);
}

void TutorialScript::fortTouchBegan() { advanceFromStep4(); }

void TutorialScript::otherTapEnded() { advanceFromStep4(); }

void TutorialScript::mercenariesPressed() {
    // A second press finds the step already at 6, so the bonus is asked for once.
    if (current != 5) return;
    lock = false;
    actions.mercenariesBonus();
    show(6);
}

}  // namespace tutorial
