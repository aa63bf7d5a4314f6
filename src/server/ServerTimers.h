#pragma once
#include <cstdint>
#include <functional>

namespace server {

// "After N ms, do this", "at the end of this pass" and "what time is it" for the match hub: the
// turn timers and the group commit. The server hands in one over its io_context's steady clock;
// the tests hand in a virtual one and move it themselves, so a 90-second timer runs out without
// anyone waiting for it.
class ServerTimers {
public:
    using Handle = std::uint64_t;  // 0 names no timer
    virtual ~ServerTimers() = default;
    virtual Handle after(std::int64_t ms, std::function<void()> fn) = 0;
    virtual void cancel(Handle handle) = 0;
    virtual std::int64_t nowMs() const = 0;
    // Runs `fn` once the event loop has dealt with what it has in hand now (every message already
    // read in this pass): where the hub commits the pass's events together.
    virtual void endOfPass(std::function<void()> fn) = 0;
};

}  // namespace server
