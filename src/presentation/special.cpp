/*
 * Animates display objects by starting timers and transitions on them, and counts numbers up or
 * down in labels. Repeating scale, float and alpha effects go through one helper that does the
 * first run during the call and leaves later runs to a timer; spinning and counting set up their
 * own timers. The effects share the object field "timer", where a newly stored handle replaces the
 * previous one. Callbacks look objects up again through references when they write to them, but
 * several also capture this object, which must outlive their timers and transitions.
 */
#include "presentation/special.h"

#include <cstdlib>
#include <string>

#include "engine/Easing.h"

namespace presentation {

// The difference is split so that steps * step + remainder equals it exactly. Going from 0 to 100
// gives 30 steps of 3 and a remainder of 10; going from 100 to 0 gives 30 steps of -3 and a
// remainder of -10.
std::optional<CoinsPlan> planCoins(std::optional<long long> from, long long to) {
    if (from && *from == to) return std::nullopt;
    long long diff = from ? to - *from : to;
    // Catches an absent start with a target of 0. A plan of 0 steps must not get out, because a
    // timer count of 0 means without end.
    if (diff == 0) return std::nullopt;
    CoinsPlan p;
    // Below 30 a division by 30 would give a step of 0, so the count moves by ones: a difference
    // of -7 becomes 7 steps of -1.
    if (std::llabs(diff) < 30) {
        p.steps = static_cast<int>(std::llabs(diff));
        p.step = diff > 0 ? 1 : -1;
    } else {
        p.steps = 30;
        p.step = diff / 30;  // truncates toward zero, so the remainder keeps the sign of diff
        p.remainder = diff - 30 * p.step;
    }
    return p;
}

namespace {

// Reads the leading integer of the label's text; a text that doesn't start with a number counts as
// 0.
long long shownNumber(const engine::Text& label) {
    const std::string& t = label.text();
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    return end == t.c_str() ? 0 : v;
}

using engine::timed;

engine::TransitionProps scaleTo(double x, double y) {
    engine::TransitionProps p;
    p.xScale = x;
    p.yScale = y;
    return p;
}

engine::TransitionProps moveTo(double x, double y) {
    engine::TransitionProps p;
    p.x = x;
    p.y = y;
    return p;
}

}  // namespace

Special::Special(engine::Timers& managedTimers, engine::Transitions& managedTransitions,
                 engine::Transitions& plainTransitions, int contentHeight)
    : timers(managedTimers),
      transitions(managedTransitions),
      plain(plainTransitions),
      contentHeight(contentHeight) {}

// The pointer form of any_cast gives null for a value of another type, so a foreign "timer" field
// reads as absent and doesn't throw.
std::optional<engine::TimerHandle> Special::timerOf(const engine::DisplayObject& object) {
    auto it = object.fields.find("timer");
    if (it == object.fields.end()) return std::nullopt;
    if (auto* h = std::any_cast<engine::TimerHandle>(&it->second)) return *h;
    return std::nullopt;
}

// Run 0 happens before this returns, so effects show at once. With a single run no timer is made,
// and the "timer" field keeps whatever it held before.
void Special::repeat(engine::DisplayRef object, int period, int totalRuns, std::function<void(int)> run,
                     bool keepHandle) {
    run(0);
    if (totalRuns == 1) return;
    // The first run is already done, so 3 total runs leave 2 for the timer. Zero is passed on
    // unchanged because it means without end there too.
    int further = totalRuns == 0 ? 0 : totalRuns - 1;
    auto handle = timers.performWithDelay(
        period, [run](int count) { run(count); }, further, object);
    if (keepHandle)
        if (auto* o = object.get()) o->fields["timer"] = handle;
}

// Each run starts two 100 ms scalings, delayed by a third and two thirds of the period. With a
// period of 900 they start at 300 and 600, so the first is over before the second begins.
void Special::shake(engine::DisplayRef object, double ax, double ay, double bx, double by, int period,
                    int count) {
    repeat(
        object, period, count,
        [this, object, ax, ay, bx, by, period](int) {
            transitions.to(object, scaleTo(ax, ay), timed(100, period / 3));
            transitions.to(object, scaleTo(bx, by), timed(100, 2 * period / 3));
        },
        true);
}

void Special::float_(engine::DisplayRef object, double dx, double dy, int period, int count) {
    auto* o = object.get();
    if (!o) return;
    // The resting place is read once, at the call. Reading it in each run could pick up a position
    // in mid-swing and let the object drift.
    double baseX = o->x, baseY = o->y;
    repeat(
        object, period, count,
        [this, object, baseX, baseY, dx, dy, period](int) {
            // The return swing is started when the outward one ends so `onceTime` always names
            // the half-swing that is moving the object now.
            auto out = timed(period / 2, 0, [this, object, baseX, baseY, period]() {
                auto h = transitions.to(object, moveTo(baseX, baseY), timed(period / 2));
                if (auto* live = object.get()) live->fields["onceTime"] = h;
            });
            auto h = transitions.to(object, moveTo(baseX + dx, baseY + dy), out);
            if (auto* live = object.get()) live->fields["onceTime"] = h;
        },
        true);
}

// A count of 3 with an angle of 90 turns the object four times, 360 in all. The end callback goes
// to the transition of the last run, so it fires when that turn finishes, not when it starts.
void Special::rotate(engine::DisplayRef object, double angle, int period, int count,
                     std::function<void()> onEnd) {
    auto runOnce = [this, object, angle, period](std::function<void()> done) {
        if (!object) return;
        // Added to the rotation the run starts from, read when it starts, so that the spin
        // stays steady even when the previous run's last step lands in the same frame.
        engine::TransitionProps turn;
        turn.rotation = angle;
        auto opts = timed(period, 0, std::move(done));
        opts.delta = true;
        transitions.to(object, turn, opts);
    };
    // Only the last further run reports the end; without a count there is no last run.
    runOnce({});
    auto handle = timers.performWithDelay(
        period,
        [runOnce, count, onEnd](int run) {
            bool last = count != 0 && run == count;
            runOnce(last ? onEnd : std::function<void()>{});
        },
        count, object);
    if (auto* o = object.get()) o->fields["timer"] = handle;
}

// The factors change the current scale at once, while the end values are absolute scales that the
// transition then runs to.
void Special::narrow(engine::DisplayRef object, int period, double fx, double fy, double endX, double endY,
                     std::function<void()> onComplete) {
    auto* o = object.get();
    if (!o) return;
    o->xScale *= fx;
    o->yScale *= fy;
    transitions.to(object, scaleTo(endX, endY), timed(period, 0, std::move(onComplete)));
}

// One run fades to the first alpha in the first half of the period and to the second in the other
// half, which waits by its delay. No handle is stored, so a caller can't find this timer through
// timerOf.
void Special::flicker(engine::DisplayRef object, int period, double alphaA, double alphaB, int count) {
    repeat(
        object, period, count,
        [this, object, alphaA, alphaB, period](int) {
            engine::TransitionProps toA, toB;
            toA.alpha = alphaA;
            toB.alpha = alphaB;
            transitions.to(object, toA, timed(period / 2));
            transitions.to(object, toB, timed(period / 2, period / 2));
        },
        false);
}

// The label's own text is the running total: each tick reads it, adds the step and writes it back.
// The start value serves only to work out the difference and is never written to the label.
void Special::coins(engine::Ref<engine::Text> label, std::optional<long long> from, long long to, int stepMs,
                    std::function<void()> onComplete) {
    auto* l = label.get();
    if (!l) return;
    // An earlier count must stop first, or both timers would add to the same text. This happens
    // even if the new call has nothing to count, and the cancelled count's completion callback
    // isn't called.
    if (auto old = timerOf(*l)) {
        timers.cancel(*old);
        l->fields.erase("timer");
    }
    auto plan = planCoins(from, to);
    if (!plan) return;
    auto handle = timers.performWithDelay(
        stepMs,
        [label, p = *plan, onComplete](int count) {
            auto* t = label.get();
            if (!t) return;
            long long shown = shownNumber(*t) + p.step;
            // The last tick adds the remainder to its step: from 0 to 100 the label reaches 87
            // after 29 ticks, then gains 3 + 10.
            if (count == p.steps) shown += p.remainder;
            t->setText(std::to_string(shown));
            if (count == p.steps && onComplete) onComplete();
        },
        plan->steps, label);
    l->fields["timer"] = handle;
}

void Special::down(engine::DisplayRef object, int timeMs) {
    auto* o = object.get();
    if (!o) return;
    // Starts one content height above the resting position of 0, whatever y the object had before.
    o->y = -contentHeight;
    engine::TransitionProps drop;
    drop.y = 0.0;
    auto opts = timed(timeMs);
    opts.easing = engine::easing::inOutExpo;
    plain.to(object, drop, opts);
}

// Works on the managed timers and transitions alone. Handles stored in object fields aren't erased
// here.
void Special::clear() {
    timers.dropFinished();
    transitions.cancelAll();
    timers.cancelAll();
}

}  // namespace presentation
