/*
 * Wraps engine timers as plain number handles: after returns the timer's id, and cancel rebuilds
 * the engine handle from it, ignoring 0.
 */
#include "match/ManagedScheduler.h"

namespace match {

Scheduler::Handle ManagedScheduler::after(int ms, std::function<void()> fn) {
    engine::TimerHandle h = timers.performWithDelay(ms, [fn = std::move(fn)](int) { fn(); });
    return h.id;
}

void ManagedScheduler::cancel(Handle handle) {
    if (handle != 0) timers.cancel(engine::TimerHandle{handle, &timers});
}

}  // namespace match
