#pragma once
#include <algorithm>
#include <cstdint>

namespace server {

// A token bucket per connection: `burst` messages at once, then `perSecond` on average. A client
// that plays at any human pace never meets it; a loop that floods the server does at once.
// Time is passed in (milliseconds of a steady clock), so a test drives it without waiting.
class RateLimit {
public:
    RateLimit(double perSecond, double burst) : perSecond(perSecond), burst(burst), tokens(burst) {}

    // True when a message arriving at `nowMs` may be handled; it then spends one token.
    bool allow(std::int64_t nowMs) {
        if (last >= 0) tokens = std::min(burst, tokens + (nowMs - last) * perSecond / 1000.0);
        last = nowMs;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }

private:
    double perSecond, burst, tokens;
    std::int64_t last = -1;
};

}  // namespace server
