#include "engine/EpochTime.h"

#include <chrono>

namespace engine {

int64_t EpochTime::wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
