#pragma once
#include <filesystem>
#include <string>

#include "engine/AppEvents.h"
#include "engine/EpochTime.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"

namespace engine {

// The analytics session service, started once with the build's application key. The game sends
// no events of its own; sessions are recorded by the service itself: one starts with the game
// and with every return to the foreground, and ends when the game leaves or exits. The desktop
// implementation writes those lines to a local file in the documents folder and sends nothing
// anywhere; the key is written shortened, never whole.
class AnalyticsService {
public:
    AnalyticsService(std::filesystem::path file, AppEvents& events, const EpochTime& time, Log& log);
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void startSession(const std::string& appKey);
    bool inSession() const { return sessionStart >= 0; }

private:
    void begin();
    void end();
    void append(const std::string& line);

    std::filesystem::path file;
    AppEvents& events;
    const EpochTime& time;
    Log& log;
    std::string key;
    bool started = false;
    int64_t sessionStart = -1;
    Lifetime lifetime;
};

}  // namespace engine
