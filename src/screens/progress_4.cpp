/*
 * Shows a value by sliding strips behind a fixed mask, and animates gains and losses. set places
 * all strips at once, while change slides just one of them and hides another, with the badge
 * following on a timer of its own. The value in current is the target from the moment change is
 * called, so value() runs ahead of the picture during the move. The badge takes part only once
 * scoreNum has made it.
 */
#include "screens/progress_4.h"

#include <algorithm>

namespace screens {

namespace {

using engine::timed;

}  // namespace

LevelBar::LevelBar(engine::Display& display, presentation::Sheets& sheets, engine::Timers& timers,
                   engine::Transitions& transitions, engine::Group& parent, const Frames& frames,
                   double total)
    : display(display), sheets(sheets), timers(timers), transitions(transitions), total(total) {
    view = display.newGroup(parent);
    view->name = "levelBar";
    // Creation order is stacking order: the front strip has to cover the add strip, and that one
    // the reduce strip.
    reduceStrip = sheets.newFrame(display, *view, frames.reduce);
    addStrip = sheets.newFrame(display, *view, frames.add);
    frontStrip = sheets.newFrame(display, *view, frames.front);
    width = frontStrip->width;
    // The mask stands where a full front strip stands: 0..W of the bar.
    view->setMask(engine::Mask{frames.mask, width / 2, 0, 1, 1});
}

LevelBar::~LevelBar() { remove(); }

// With a total of 200 and a width of 400, the value 50 gives -300 + 200 = -100; a full bar stands
// at 200, an empty one at -200. A total of 0 counts as empty instead of dividing by zero.
double LevelBar::stripX(double v) const {
    const double fraction = total > 0 ? v / total : 0;
    return -(1 - fraction) * width + width / 2;
}

double LevelBar::badgeX(double v) const {
    const double fraction = total > 0 ? v / total : 0;
    const double barX = view ? view->x : 0;
    return -(1 - fraction) * width + width + barX - 20;
}

void LevelBar::set(double value) {
    // std::clamp needs a total that is not negative.
    current = std::clamp(value, 0.0, total);
    const double x = stripX(current);
    for (auto* strip : {reduceStrip.get(), addStrip.get(), frontStrip.get()})
        if (strip) strip->x = x;
    if (auto* b = badgeGroup.get()) {
        // A badge move still waiting or running would otherwise carry the badge away from the
        // place set here.
        timers.cancel(badgeTimer);
        transitions.cancel(badgeMove);
        b->x = badgeX(current);
    }
}

// An amount of 0 takes the loss branch and still starts a transition, so done is handed on in that
// case too.
void LevelBar::change(double amount, int durationMs, std::function<void()> done) {
    const double from = current;
    engine::Ref<engine::Image> moving;
    if (amount > 0) {
        current = std::min(current + amount, total);
        if (auto* r = reduceStrip.get()) r->isVisible = false;
        moving = addStrip;
    } else {
        current = std::max(current + amount, 0.0);
        if (auto* a = addStrip.get()) a->isVisible = false;
        moving = frontStrip;
    }
    engine::TransitionProps to;
    to.x = stripX(current);
    transitions.to(moving, to, timed(durationMs, startDelayMs, std::move(done)));
    // The distance comes from the clamped values: 180 + 50 out of 200 moves the badge by 20
    // points' width, not 50.
    moveBadge(stripX(current) - stripX(from), durationMs);
}

void LevelBar::moveBadge(double distance, int durationMs) {
    if (!badgeGroup) return;
    engine::Ref<engine::Group> badge = badgeGroup;
    badgeTimer = timers.performWithDelay(
        badgeDelayMs,
        [this, badge, distance, durationMs](int) {
            engine::TransitionProps by;
            by.x = distance;
            auto o = timed(durationMs);
            // Makes by.x an offset from where the badge stands when the timer fires, not a
            // position.
            o.delta = true;
            badgeMove = transitions.to(badge, by, o);
        },
        1, badge);
}

void LevelBar::remove() {
    // The badge is a sibling of the bar, so removing the bar's group would leave it behind.
    if (auto* b = badgeGroup.get()) b->removeSelf();
    if (auto* v = view.get()) v->removeSelf();
}

void LevelBar::scoreNum(double x, double y, const std::string& font, int size) {
    // Placed beside the bar rather than in it, which keeps the bar's mask from cutting the badge
    // off.
    engine::Group* parent = view ? view->parent() : nullptr;
    if (!parent) return;
    badgeGroup = display.newGroup(*parent);
    badgeGroup->name = "scoreBadge";
    badgeGroup->x = x;
    badgeGroup->y = y;
    sheets.newFrame(display, *badgeGroup, "banner_score");
    // Black as the art's own outlines are: the near-black brown every picture is drawn with.
    badgeLabel = display.newText(*badgeGroup, {"", font, size, engine::Color{42, 26, 16, 255}});
    badgeLabel->y = 0;  // the bubble's middle: its tail rises above it, towards the bar
}

void LevelBar::setnum(const std::string& text) {
    if (auto* t = badgeLabel.get()) t->setText(text);
}

double LevelBar::frontX() const {
    auto* f = frontStrip.get();
    return f ? f->x : 0;
}

double LevelBar::addX() const {
    auto* a = addStrip.get();
    return a ? a->x : 0;
}

bool LevelBar::addVisible() const {
    auto* a = addStrip.get();
    return a && a->isVisible;
}

bool LevelBar::reduceVisible() const {
    auto* r = reduceStrip.get();
    return r && r->isVisible;
}

}  // namespace screens
