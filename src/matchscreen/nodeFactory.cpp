/*
 * Builds fort tokens and animates them. The factory hands its display, sheets, timers and
 * transitions to each token, which then swaps frames on the images it made at creation instead of
 * making new ones. State such as owner and troops changes at once, while pictures and fades may
 * follow later. Display objects are looked up again at each use, because the group can be removed
 * before the token is.
 */
#include "matchscreen/nodeFactory.h"

#include <algorithm>
#include <array>

namespace match {

namespace {

// Variant "1".."6" names the picture family; the kind picks the fort's shape within it.
constexpr std::array<const char*, 6> variantPrefix = {"Hong", "Huang", "Lan", "Lv", "Qing", "Zi"};
// Indexed by kind minus 1 and not in rising order: kind 1 is "008", kind 8 is "001".
constexpr std::array<const char*, 8> kindSuffix = {"008", "005", "006", "002", "007", "004", "003", "001"};

using engine::timed;

engine::TransitionProps alphaTo(double a) {
    engine::TransitionProps p;
    p.alpha = a;
    return p;
}

engine::TransitionProps yTo(double y) {
    engine::TransitionProps p;
    p.y = y;
    return p;
}

}  // namespace

// Variant "3" with kind 2 gives "Lan005"; variant "12" or kind 9 falls back to the first entry, so
// neither index leaves its table.
std::string fortFrameName(int kind, const std::string& variant) {
    int v = 1;
    if (variant.size() == 1 && variant[0] >= '1' && variant[0] <= '6') v = variant[0] - '0';
    const int k = (kind >= 1 && kind <= 8) ? kind : 1;
    return std::string(variantPrefix[v - 1]) + kindSuffix[k - 1];
}

// Only the picture is clamped: 0 shows score_1 and 14 shows score_10, while the token keeps the
// number it was given.
std::string troopFrameName(int troops) { return "score_" + std::to_string(std::clamp(troops, 1, 10)); }

FortToken::FortToken(engine::Display& display, presentation::Sheets& sheets, engine::Timers& timers,
                     engine::Transitions& transitions, engine::Group& parent, double x, double y, int yield,
                     int kind)
    : sheets(sheets), timers(timers), transitions(transitions), kind(kind), yield(yield) {
    view = display.newGroup(parent);
    view->x = x;
    view->y = y;
    view->name = "fort";
    touch = display.newCircle(*view, 0, 0, touchRadius);
    touch->isVisible = false;
    touch->isHitTestable = true;
    picture = sheets.newFrame(display, *view, fortFrameName(kind, "1"));
    number = sheets.newFrame(display, *view, troopFrameName(1));
    number->y = numberOffsetY;
    marker = sheets.newFrame(display, *view, "what");
    marker->y = numberOffsetY;
    marker->isVisible = false;
}

FortToken::~FortToken() {
    if (auto g = view.get()) g->removeSelf();
}

void FortToken::showFrame(engine::Image& image, const std::string& frame) {
    auto [sheet, index] = sheets.find(frame);
    // An unknown frame name leaves the old picture standing.
    if (!sheet) return;
    const engine::ImageSheet::Frame* f = sheet->frame(index);
    image.sheet = sheet;
    image.file = sheet->file();
    image.frameIndex = index;
    // The size comes from the new frame too, or it would be drawn at the old one's size.
    image.width = f->width;
    image.height = f->height;
}

void FortToken::setFlag(int colour, const std::string& imageKey) {
    flag = colour;
    const std::string frame = fortFrameName(kind, imageKey);
    // The frame name is fixed now, but the picture is looked up when the timer fires, as it may be
    // gone by then.
    flagTimer = timers.performWithDelay(
        flagDelayMs,
        [this, frame](int) {
            if (auto p = picture.get()) showFrame(*p, frame);
        },
        1, view);
}

void FortToken::setNumber(int newTroops) {
    troops = newTroops;
    if (auto n = number.get()) showFrame(*n, troopFrameName(newTroops));
}

void FortToken::move() {
    auto* n = number.get();
    if (!n) return;
    // Without this, a second move() would leave two loops driving the same y.
    transitions.cancel(bob);
    n->y = numberOffsetY;
    bobbing = true;
    bobStep();
}

void FortToken::bobStep() {
    // One round lifts the number from y 10 to 0 and lowers it again, 600 ms each way. The flag is
    // read only at the bottom, so after cancel() the number comes to rest at 10. The handle is
    // replaced at each half, so move() can stop whichever is running.
    bob = transitions.to(number, yTo(numberOffsetY - bobRise), timed(bobStepMs, 0, [this] {
                             bob = transitions.to(number, yTo(numberOffsetY), timed(bobStepMs, 0, [this] {
                                                      if (bobbing) bobStep();
                                                  }));
                         }));
}

void FortToken::cancel() { bobbing = false; }

void FortToken::hide() {
    hidden = true;
    // A hide and a show in quick succession would otherwise run two fades on the same alpha.
    transitions.cancel(fade);
    fade = transitions.to(number, alphaTo(0), timed(fadeMs));
    if (auto m = marker.get()) m->isVisible = true;
}

void FortToken::show() {
    hidden = false;
    transitions.cancel(fade);
    if (auto m = marker.get()) m->isVisible = false;
    fade = transitions.to(number, alphaTo(1), timed(fadeMs));
}

void FortToken::began() {
    timers.performWithDelay(
        500,
        [this](int) {
            // Down in 200 ms, then back after a 200 ms wait: a blink lasts 400 ms and is over
            // before the next starts at 500.
            transitions.to(view, alphaTo(0.5), timed(200));
            transitions.to(view, alphaTo(1), timed(200, 200));
        },
        2, view);
}

std::string FortToken::pictureFrame() const {
    auto p = picture.get();
    auto f = p ? p->frame() : nullptr;
    return f ? f->name : "";
}

std::string FortToken::numberFrame() const {
    auto n = number.get();
    auto f = n ? n->frame() : nullptr;
    return f ? f->name : "";
}

double FortToken::numberAlpha() const {
    auto n = number.get();
    return n ? n->alpha : 0;
}

bool FortToken::markerVisible() const {
    auto m = marker.get();
    return m && m->isVisible;
}

double FortToken::numberY() const {
    auto n = number.get();
    return n ? n->y : 0;
}

NodeFactory::NodeFactory(engine::Display& display, presentation::Sheets& sheets,
                         engine::Timers& managedTimers, engine::Transitions& managedTransitions)
    : display(display), sheets(sheets), timers(managedTimers), transitions(managedTransitions) {}

std::unique_ptr<FortToken> NodeFactory::createNode(engine::Group& parent, double x, double y, int yield,
                                                   int kind) {
    // The token's constructor is private to this friend class, so std::make_unique could not call
    // it.
    return std::unique_ptr<FortToken>(
        new FortToken(display, sheets, timers, transitions, parent, x, y, yield, kind));
}

void NodeFactory::removeNode(FortToken& token) {
    if (auto g = token.group()) g->removeSelf();
}

}  // namespace match
