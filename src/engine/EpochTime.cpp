/*
 * Formats the engine's epoch seconds as a UTC stamp and reads the system clock in whole seconds.
 */
#include "engine/EpochTime.h"

#include <chrono>
#include <ctime>

namespace engine {

std::string EpochTime::utcStamp() const {
    std::time_t t = static_cast<std::time_t>(now());
    std::tm utc{};
    // Fills the local struct, where plain gmtime would share a static one.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

int64_t EpochTime::wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
