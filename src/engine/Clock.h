#pragma once
#include <cstdint>

namespace engine {

// Milliseconds since the game started, as the engine counts them. The window loop advances it
// from measured real time in fixed steps; headless runs and tests advance it by hand. Nothing in
// the game reads the wall clock for pacing, so a test can jump a whole computer turn at once.
class Clock {
public:
    int64_t now() const { return ms; }
    void advance(int64_t deltaMs) {
        if (deltaMs > 0) ms += deltaMs;
    }

private:
    int64_t ms = 0;
};

}  // namespace engine
