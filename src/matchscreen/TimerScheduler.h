#pragma once
#include <unordered_map>

#include "engine/Timers.h"
#include "match/Scheduler.h"

namespace match {

// The match's "after N ms" over engine timers, for the match screen and the tutorial: give it
// the runtime's managed timers and the match's pending calls die with the scene's other timers
// when it is left (special.clear). Lives beside the rules but is not used by them.
class TimerScheduler : public Scheduler {
public:
    explicit TimerScheduler(engine::Timers& timers) : timers(timers) {}
    ~TimerScheduler() override;

    Handle after(int ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

private:
    engine::Timers& timers;
    Handle lastId = 0;
    std::unordered_map<Handle, engine::TimerHandle> pendingTimers;
};

}  // namespace match
