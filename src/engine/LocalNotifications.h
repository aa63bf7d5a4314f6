#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/EpochTime.h"
#include "engine/Log.h"

namespace engine {

struct Notification {
    std::string alert;
    int badge = 0;
    std::map<std::string, std::string> custom;  // the game's own data, e.g. "url"
    int64_t fireAt = 0;                         // seconds since the epoch
};

// Local notifications on a desktop: what is scheduled is kept in a small JSON file in the
// documents directory, so a reminder outlives the process. A desktop has no notification
// centre to tap, so a notification is delivered when the game is next started from it
// (`fortlink --notification`): start-up takes the due one and hands it to the game as its
// launch notification. Notifications that arrive while running go through deliver(), which
// offers them to the listeners until one reports it handled.
class LocalNotifications {
public:
    using Listener = std::function<bool(const Notification&)>;

    LocalNotifications(std::filesystem::path file, const EpochTime& time, Log& log);

    void schedule(int64_t delaySeconds, Notification n);
    void cancelAll();
    void setBadge(int number);
    int badge() const;
    std::vector<Notification> pending() const;

    int addListener(Listener listener);
    void removeListener(int handle);
    bool deliver(const Notification& n);

    // The earliest notification whose time has come, removed from the store; none when nothing
    // is due (a launch from a notification that has not fired yet opens the game normally).
    std::optional<Notification> takeDue();

private:
    struct Stored {
        int badge = 0;
        std::vector<Notification> pending;
    };
    Stored read() const;
    void write(const Stored& s) const;

    std::filesystem::path file;
    const EpochTime& time;
    Log& log;
    std::map<int, Listener> listeners;
    int nextHandle = 1;
};

}  // namespace engine
