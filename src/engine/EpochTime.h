#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Calendar time in whole seconds since the epoch, as the engine's clock measures it: the wall
// time read once at start-up plus the clock's milliseconds since then. Stored moments (a review
// reminder, a notification's fire time) use it, so a test moves them by advancing its clock.
class EpochTime {
public:
    EpochTime(std::function<int64_t()> clockMs, int64_t epochSecondsAtStart)
        : clockMs(std::move(clockMs)), start(epochSecondsAtStart) {}
    int64_t now() const { return start + clockMs() / 1000; }
    // "20261201-000000": names a file moved aside now (UTC).
    std::string utcStamp() const;
    // The wall clock, read once by start-up; nothing else calls it.
    static int64_t wallClockSeconds();

private:
    std::function<int64_t()> clockMs;
    int64_t start;
};

}  // namespace engine
