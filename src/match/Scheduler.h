#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace match {

// "After N ms, do this", as the match needs it: the computer's start and continuation timers,
// the battle panel's time and the delayed "win". The match screen hands in an adapter over the
// engine's managed timers (so leaving the scene cancels them with everything else); the
// simulator and the tests hand in a VirtualScheduler and move its clock themselves.
class Scheduler {
public:
    // 0 never names a pending call, so a default Handle means "nothing scheduled".
    using Handle = std::uint64_t;

    virtual ~Scheduler() = default;
    virtual Handle after(int ms, std::function<void()> fn) = 0;
    // Cancelling a handle that already fired, or 0, does nothing.
    virtual void cancel(Handle handle) = 0;
};

// A queue on a clock of its own that moves only when told. Calls due at the same moment run in
// the order they were scheduled; a call may schedule or cancel others while it runs.
class VirtualScheduler : public Scheduler {
public:
    Handle after(int ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

    std::int64_t now() const { return clock; }
    bool idle() const { return queue.empty(); }
    std::size_t pending() const { return queue.size(); }

    // Moves the clock by ms, running every call that falls due on the way, each at its own time.
    void advance(std::int64_t ms);
    // Runs the earliest pending call, moving the clock to its time; false when none is pending.
    bool runNext();
    // Runs calls until none is pending or `stop` says so (checked before each call).
    void runUntilIdle(const std::function<bool()>& stop = {});
    // Forgets every pending call and sets the clock back to 0, for the next match.
    void reset();

private:
    struct Entry {
        std::int64_t due;
        Handle id;
        std::function<void()> fn;
    };
    std::size_t earliest() const;
    void remove(std::size_t i);

    std::int64_t clock = 0;
    Handle lastId = 0;
    std::vector<Entry>
        queue;  // a match keeps at most a few calls pending: a plain scan is fastest; in no order
};

}  // namespace match
