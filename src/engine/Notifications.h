#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Clock.h"

namespace engine {

// Local notifications: scheduled after a delay on the engine clock, with an alert text, a badge
// number and custom data. On a desktop there is no notification centre, so a notification that
// comes due while the game runs is delivered to the listener like a tapped notification would be.
class Notifications {
public:
    struct Notification {
        std::string alert;
        int badge = 0;
        nlohmann::json custom;
    };
    using Listener = std::function<void(const Notification&)>;

    explicit Notifications(const Clock& clock) : clock(clock) {}
    int schedule(int64_t delayMs, Notification n);
    void cancel(int id);
    void cancelAll() { scheduled.clear(); }
    size_t pendingCount() const { return scheduled.size(); }
    int badge() const { return badgeNumber; }
    void setBadge(int n) { badgeNumber = n; }
    void setListener(Listener fn) { listener = std::move(fn); }
    void update();

private:
    struct Entry { int64_t due; Notification n; };
    const Clock& clock;
    std::map<int, Entry> scheduled;
    Listener listener;
    int nextId = 1;
    int badgeNumber = 0;
};

}  // namespace engine
