#pragma once
#include <functional>
#include <optional>

#include "engine/DisplayObject.h"
#include "engine/Text.h"
#include "engine/Timers.h"
#include "engine/Transitions.h"

namespace presentation {

// How `coins` counts a label from one number to another: at most 30 equal steps, then the
// remainder at the end, so long counts take the same time as short ones.
struct CoinsPlan {
    int steps = 0;
    long long step = 0;
    long long remainder = 0;
};
// Absent when nothing is to be counted (equal numbers). `from` absent counts by `to` itself.
std::optional<CoinsPlan> planCoins(std::optional<long long> from, long long to);

// The motion effects (`special`): canned animations the screens put on their objects. Every
// effect except `down` runs on the managed timers and transitions, so a scene that is left
// stops them all with `clear`; `down` uses the plain transitions so an overlay's drop still
// completes when the scene beneath clears.
//
// Repeating effects keep their timer handle in the object's field "timer" (an
// engine::TimerHandle) so a caller can stop further runs; `float` keeps the half-swing that is
// running in "onceTime" (an engine::TransitionHandle). Counts: "total runs" (shake, float,
// flicker) means 0 = without end, 1 = one run, N = N runs; "further runs" (rotate) means the
// first run and N more, 0 = without end. Run k starts k periods after the call.
class Special {
public:
    Special(engine::Timers& managedTimers, engine::Transitions& managedTransitions,
            engine::Transitions& plainTransitions, int contentHeight);

    void shake(engine::DisplayRef object, double ax, double ay, double bx, double by, int period,
               int count = 0);
    // The game calls this effect `float`, a C++ keyword.
    void float_(engine::DisplayRef object, double dx, double dy, int period, int count = 0);
    void rotate(engine::DisplayRef object, double angle, int period, int count = 0,
                std::function<void()> onEnd = {});
    void narrow(engine::DisplayRef object, int period, double fx, double fy, double endX, double endY,
                std::function<void()> onComplete = {});
    void flicker(engine::DisplayRef object, int period, double alphaA, double alphaB, int count);
    // Counts the number the label shows; `from` absent starts from what it shows now.
    void coins(engine::Ref<engine::Text> label, std::optional<long long> from, long long to, int stepMs = 10,
               std::function<void()> onComplete = {});
    void down(engine::DisplayRef object, int timeMs);
    void clear();

    // The handle an effect left on an object, if any.
    static std::optional<engine::TimerHandle> timerOf(const engine::DisplayObject& object);

private:
    // Runs `run` now and then every period, for a total-runs count (0 = without end).
    void repeat(engine::DisplayRef object, int period, int totalRuns, std::function<void(int)> run,
                bool keepHandle);

    engine::Timers& timers;
    engine::Transitions& transitions;
    engine::Transitions& plain;
    int contentHeight;
};

}  // namespace presentation
