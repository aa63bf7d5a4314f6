#include "match/Scheduler.h"

#include <algorithm>

namespace match {

Scheduler::Handle VirtualScheduler::after(int ms, std::function<void()> fn) {
    queue.push_back(Entry{clock + std::max(ms, 0), ++lastId, std::move(fn)});
    return lastId;
}

void VirtualScheduler::cancel(Handle handle) {
    if (handle == 0) return;
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.id == handle; });
    if (it != queue.end()) remove(static_cast<std::size_t>(it - queue.begin()));
}

// The order of the queue means nothing (earliest() picks by time, then by id), so the last entry
// fills the gap instead of every later one moving up.
void VirtualScheduler::remove(std::size_t i) {
    if (i + 1 != queue.size()) queue[i] = std::move(queue.back());
    queue.pop_back();
}

std::size_t VirtualScheduler::earliest() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < queue.size(); ++i) {
        // Ids grow with scheduling order, so ties go to the call scheduled first.
        if (queue[i].due < queue[best].due ||
            (queue[i].due == queue[best].due && queue[i].id < queue[best].id))
            best = i;
    }
    return best;
}

bool VirtualScheduler::runNext() {
    if (queue.empty()) return false;
    const std::size_t i = earliest();
    Entry entry = std::move(queue[i]);
    remove(i);
    clock = std::max(clock, entry.due);
    entry.fn();
    return true;
}

void VirtualScheduler::advance(std::int64_t ms) {
    const std::int64_t target = clock + std::max<std::int64_t>(ms, 0);
    while (!queue.empty()) {
        const std::size_t i = earliest();
        if (queue[i].due > target) break;
        runNext();
    }
    clock = target;
}

void VirtualScheduler::runUntilIdle(const std::function<bool()>& stop) {
    while (!queue.empty()) {
        if (stop && stop()) return;
        runNext();
    }
}

void VirtualScheduler::reset() {
    queue.clear();
    clock = 0;
}

}  // namespace match
