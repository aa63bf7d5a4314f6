#include "engine/Timers.h"

#include <vector>

namespace engine {

TimerHandle Timers::performWithDelay(int delayMs, Callback fn, int iterations) {
    Timer t{clock.now(),
            delayMs < 0 ? 0 : delayMs,
            iterations < 0 ? 1 : iterations,
            0,
            -1,
            generation,
            std::move(fn),
            false,
            {}};
    uint64_t id = nextId++;
    timers.emplace(id, std::move(t));
    return {id, this};
}

TimerHandle Timers::performWithDelay(int delayMs, Callback fn, int iterations, DisplayRef owner) {
    TimerHandle h = performWithDelay(delayMs, std::move(fn), iterations);
    Timer& t = timers.at(h.id);
    t.hasOwner = true;
    t.owner = std::move(owner);
    return h;
}

bool Timers::cancel(TimerHandle handle) {
    if (handle.owner != this) return false;
    return timers.erase(handle.id) > 0;
}

void Timers::cancelAll() { timers.clear(); }

bool Timers::pause(TimerHandle handle) {
    if (handle.owner != this) return false;
    auto it = timers.find(handle.id);
    if (it == timers.end() || it->second.pausedLeft >= 0) return false;
    int64_t left = dueTime(it->second) - clock.now();
    it->second.pausedLeft = left < 0 ? 0 : left;
    return true;
}

bool Timers::resume(TimerHandle handle) {
    if (handle.owner != this) return false;
    auto it = timers.find(handle.id);
    if (it == timers.end() || it->second.pausedLeft < 0) return false;
    Timer& t = it->second;
    // Shift the origin so the next run comes pausedLeft after now and later runs keep the period.
    t.start = clock.now() + t.pausedLeft - int64_t(t.delay) * (t.fired + 1);
    t.pausedLeft = -1;
    return true;
}

bool Timers::isActive(TimerHandle handle) const {
    return handle.owner == this && timers.count(handle.id) > 0;
}

void Timers::dropFinished() {
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.hasOwner && it->second.owner.expired())
            it = timers.erase(it);
        else
            ++it;
    }
}

void Timers::update() {
    if (updating) return;  // a callback calling update() again would fire runs twice
    updating = true;
    ++generation;
    const int64_t now = clock.now();
    // Fire the earliest due run first, one at a time, so runs of different timers interleave in
    // time order and a callback's cancel() takes effect on runs that come after it.
    for (;;) {
        uint64_t bestId = 0;
        int64_t bestDue = 0;
        for (auto& [id, t] : timers) {
            if (t.pausedLeft >= 0 || t.createdInUpdate == generation) continue;
            int64_t due = dueTime(t);
            if (due <= now && (bestId == 0 || due < bestDue)) {
                bestId = id;
                bestDue = due;
            }
        }
        if (bestId == 0) break;
        auto it = timers.find(bestId);
        Timer& t = it->second;
        if (t.hasOwner && t.owner.expired()) {
            timers.erase(it);
            continue;
        }
        int count = ++t.fired;
        bool last = t.iterations != 0 && count >= t.iterations;
        Callback fn = last ? std::move(t.fn) : t.fn;
        if (last) timers.erase(it);
        if (fn) fn(count);
    }
    updating = false;
}

}  // namespace engine
