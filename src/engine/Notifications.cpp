/*
 * Holds notifications in memory until update() finds them due on the engine clock, then passes
 * them to the listener.
 */
#include "engine/Notifications.h"

#include <vector>

namespace engine {

int Notifications::schedule(int64_t delayMs, Notification n) {
    int id = nextId++;
    scheduled.emplace(id, Entry{clock.now() + (delayMs < 0 ? 0 : delayMs), std::move(n)});
    return id;
}

void Notifications::cancel(int id) { scheduled.erase(id); }

void Notifications::update() {
    // Due entries leave the map before the listener runs, so it may schedule or cancel freely.
    // They go out in id order.
    std::vector<Notification> due;
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (it->second.due <= clock.now()) {
            due.push_back(std::move(it->second.n));
            it = scheduled.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& n : due) {
        if (n.badge > 0) badgeNumber = n.badge;
        if (listener) listener(n);
    }
}

}  // namespace engine
