#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/Clock.h"
#include "engine/DisplayObject.h"
#include "engine/Easing.h"

namespace engine {

class Transitions;

struct TransitionHandle {
    uint64_t id = 0;
    const Transitions* owner = nullptr;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TransitionHandle&) const = default;
};

// The properties a transition animates; absent ones are left alone.
struct TransitionProps {
    // Default initializers keep designated initialisation ({.x = 10}) free of warnings.
    std::optional<double> x{}, y{}, xScale{}, yScale{}, rotation{}, alpha{};
};

struct TransitionOptions {
    int time = 500;  // ms
    int delay = 0;   // ms before the start values are read and the motion begins
    Easing easing = easing::linear;
    bool delta = false;  // props are added to the start values instead of being targets
    std::function<void()> onStart{};
    std::function<void()> onComplete{};  // not called when cancelled or the target was removed
};

// The options most callers want: a time, a delay and what follows at the end.
inline TransitionOptions timed(int ms, int delay = 0, std::function<void()> done = {}) {
    TransitionOptions o;
    o.time = ms;
    o.delay = delay;
    o.onComplete = std::move(done);
    return o;
}

// Property transitions on display objects, on the engine clock. Like Timers there are two
// instances: plain, and managed (cancelAll when a scene is left). The start values are read when
// the delay has passed, so a transition queued after another continues from where that one ended.
// A transition whose target was removed ends quietly: no more writes, no onComplete.
// Progress is t = elapsed / time clamped to [0, 1], applied through the easing; the last step
// writes the exact targets before onComplete runs.
class Transitions {
public:
    explicit Transitions(const Clock& clock) : clock(clock) {}
    Transitions(const Transitions&) = delete;
    Transitions& operator=(const Transitions&) = delete;

    TransitionHandle to(DisplayRef target, TransitionProps props, TransitionOptions options = {});
    // Sets the props at once and animates back to the values the object had.
    TransitionHandle from(DisplayRef target, TransitionProps props, TransitionOptions options = {});
    bool cancel(TransitionHandle handle);
    void cancelAll();
    // Cancels every transition running on one object.
    void cancelFor(const DisplayObject& target);
    bool isActive(TransitionHandle handle) const;
    size_t activeCount() const { return running.size(); }

    void update();

private:
    struct Running {
        DisplayRef target;
        TransitionProps props;
        TransitionOptions options;
        int64_t created;
        bool started = false;
        TransitionProps startValues;
    };
    bool step(Running& r, int64_t now);  // true when finished

    const Clock& clock;
    std::map<uint64_t, Running> running;
    uint64_t nextId = 1;
};

}  // namespace engine
