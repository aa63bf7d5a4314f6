/*
 * Files each pending engine timer under a fresh handle until its call fires, is cancelled or the
 * scheduler is destroyed.
 */
#include "matchscreen/TimerScheduler.h"

namespace match {

TimerScheduler::~TimerScheduler() {
    for (auto& [id, timer] : pendingTimers) timers.cancel(timer);
}

Scheduler::Handle TimerScheduler::after(int ms, std::function<void()> fn) {
    const Handle id = ++lastId;
    pendingTimers[id] = timers.performWithDelay(ms, [this, id, fn = std::move(fn)](int) {
        // Erased before fn runs, so cancelling this handle inside fn finds nothing.
        pendingTimers.erase(id);
        fn();
    });
    return id;
}

void TimerScheduler::cancel(Handle handle) {
    auto it = pendingTimers.find(handle);
    if (it == pendingTimers.end()) return;
    timers.cancel(it->second);
    pendingTimers.erase(it);
}

}  // namespace match
