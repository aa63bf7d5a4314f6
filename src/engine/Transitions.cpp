/*
 * Moves display object properties over time. to() and from() only queue an entry in the running
 * map; update() hands each entry to step(), which reads the start values once the delay has
 * passed, writes the interpolated values and reports when the entry can be erased. Objects are
 * held by weak reference, so step() locks the target before touching it.
 */
#include "engine/Transitions.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

using Field = std::optional<double> TransitionProps::*;
constexpr Field fields[] = {&TransitionProps::x,      &TransitionProps::y,        &TransitionProps::xScale,
                            &TransitionProps::yScale, &TransitionProps::rotation, &TransitionProps::alpha};

// Alpha is the fallthrough, so a field added to the table needs its own branch here or it would
// write alpha.
double& slot(DisplayObject& o, Field f) {
    if (f == &TransitionProps::x) return o.x;
    if (f == &TransitionProps::y) return o.y;
    if (f == &TransitionProps::xScale) return o.xScale;
    if (f == &TransitionProps::yScale) return o.yScale;
    if (f == &TransitionProps::rotation) return o.rotation;
    return o.alpha;
}

}  // namespace

TransitionHandle Transitions::to(DisplayRef target, TransitionProps props, TransitionOptions options) {
    if (options.time < 0) options.time = 0;
    if (options.delay < 0) options.delay = 0;
    if (!options.easing) options.easing = easing::linear;
    uint64_t id = nextId++;
    running.emplace(id, Running{std::move(target), props, std::move(options), clock.now(), false, {}});
    return {id, this};
}

TransitionHandle Transitions::from(DisplayRef target, TransitionProps props, TransitionOptions options) {
    DisplayObject* o = target.get();
    if (!o) return {};
    TransitionProps back;
    for (Field f : fields) {
        if (props.*f) {
            back.*f = slot(*o, f);
            slot(*o, f) = options.delta ? slot(*o, f) + *(props.*f) : *(props.*f);
        }
    }
    // The saved values are absolute. With x at 50 and a prop of 10, the object jumps to 10 and
    // heads for 50; a delta left on would send it to 60.
    options.delta = false;
    return to(std::move(target), back, std::move(options));
}

bool Transitions::cancel(TransitionHandle handle) {
    if (handle.owner != this) return false;
    return running.erase(handle.id) > 0;
}

void Transitions::cancelAll() { running.clear(); }

void Transitions::cancelFor(const DisplayObject& target) {
    for (auto it = running.begin(); it != running.end();) {
        if (it->second.target.get() == &target)
            it = running.erase(it);
        else
            ++it;
    }
}

bool Transitions::isActive(TransitionHandle handle) const {
    return handle.owner == this && running.count(handle.id) > 0;
}

bool Transitions::step(Running& r, int64_t now) {
    auto obj = r.target.lock();
    if (!obj) return true;
    int64_t elapsed = now - r.created - r.options.delay;
    if (elapsed < 0) return false;
    if (!r.started) {
        r.started = true;
        for (Field f : fields)
            if (r.props.*f) r.startValues.*f = slot(*obj, f);
        // Turns offsets into absolute targets once: start 100 with delta 20 becomes target 120.
        if (r.options.delta)
            for (Field f : fields)
                if (r.props.*f) r.props.*f = *(r.startValues.*f) + *(r.props.*f);
        if (r.options.onStart) r.options.onStart();
        obj = r.target.lock();  // onStart may have removed it
        if (!obj) return true;
    }
    // A zero time counts as finished at once, which also avoids dividing by zero.
    double t = r.options.time == 0 ? 1.0 : std::clamp(double(elapsed) / r.options.time, 0.0, 1.0);
    double e = t >= 1.0 ? 1.0 : r.options.easing(t);
    for (Field f : fields) {
        if (!(r.props.*f)) continue;
        double a = *(r.startValues.*f), b = *(r.props.*f);
        slot(*obj, f) = t >= 1.0 ? b : a + (b - a) * e;
    }
    return t >= 1.0;
}

void Transitions::update() {
    const int64_t now = clock.now();
    // Callbacks may add or erase entries, so the loop walks a copy of the ids; a transition added
    // meanwhile waits for the next update.
    std::vector<uint64_t> ids;
    ids.reserve(running.size());
    for (auto& [id, _] : running) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = running.find(id);
        if (it == running.end()) continue;  // cancelled by an earlier completion
        bool gone = it->second.target.expired();
        if (!step(it->second, now)) continue;
        // The callback is moved out because erase destroys the entry, and it runs afterwards so
        // that it sees this transition as no longer active.
        std::function<void()> done =
            gone || it->second.target.expired() ? nullptr : std::move(it->second.options.onComplete);
        running.erase(it);
        if (done) done();
    }
}

}  // namespace engine
