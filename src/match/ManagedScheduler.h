#pragma once
#include "engine/Timers.h"
#include "match/Scheduler.h"

namespace match {

// The match's "after N ms" on the engine's managed timers, so that leaving the match scene (the
// effects' clear) cancels the computer's and the panel's timers with everything else.
class ManagedScheduler : public Scheduler {
public:
    explicit ManagedScheduler(engine::Timers& managedTimers) : timers(managedTimers) {}
    Handle after(int ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

private:
    engine::Timers& timers;
};

}  // namespace match
