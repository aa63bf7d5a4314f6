#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "engine/Clock.h"
#include "engine/DisplayObject.h"

namespace engine {

class Timers;

// A timer's handle: cheap to copy, safe to keep after the timer ended (cancel then does nothing).
// It remembers which manager made it, so a handle can never cancel another manager's timer.
struct TimerHandle {
    uint64_t id = 0;
    const Timers* owner = nullptr;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

// One-shot and repeating timers on the engine clock. The runtime keeps two instances: the plain
// one, whose timers live until they end or are cancelled, and the managed one, which a scene
// empties with cancelAll() when it is left (the effects module's `clear`).
//
// Firing: a timer made at time T with delay D fires its run k (counted from 1) at T + k*D, at
// the first update() whose clock reaches that time; a late update fires every run that is due,
// in time order, so timing is exact on the clock whatever the frame rate. A timer made inside a
// callback fires no earlier than the next update(). iterations: 1 = once, N = N runs, 0 = forever.
// A timer given an owner object ends quietly (no further callbacks) once the owner is removed.
class Timers {
public:
    using Callback = std::function<void(int count)>;  // count: the run number, from 1

    explicit Timers(const Clock& clock) : clock(clock) {}
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    TimerHandle performWithDelay(int delayMs, Callback fn, int iterations = 1);
    TimerHandle performWithDelay(int delayMs, Callback fn, int iterations, DisplayRef owner);
    // False when the handle is not this manager's or the timer already ended.
    bool cancel(TimerHandle handle);
    void cancelAll();
    bool pause(TimerHandle handle);
    bool resume(TimerHandle handle);
    bool isActive(TimerHandle handle) const;
    // Forgets timers that already ended; cancelAll() does it too. Kept for the effects module.
    void dropFinished();
    size_t activeCount() const { return timers.size(); }

    // Called once per frame by the runtime.
    void update();

private:
    struct Timer {
        int64_t start;  // time the runs are counted from
        int delay;
        int iterations;
        int fired = 0;
        int64_t pausedLeft = -1;   // >= 0 while paused: ms left to the next run
        uint64_t createdInUpdate;  // update generation it was made in
        Callback fn;
        bool hasOwner = false;
        DisplayRef owner;
    };
    int64_t dueTime(const Timer& t) const { return t.start + int64_t(t.delay) * (t.fired + 1); }

    const Clock& clock;
    std::map<uint64_t, Timer> timers;
    uint64_t nextId = 1;
    uint64_t generation = 0;
    bool updating = false;
};

}  // namespace engine
