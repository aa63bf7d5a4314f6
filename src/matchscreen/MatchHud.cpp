/*
 * Keeps the score texts over the board, slides their layer away and back, and plays the bonus
 * count on colour 1's score. The scene hands in the layer, top bar and marker first; addScore then
 * fills the slots that the score methods read. Two flags guard the shared state: sliding blocks a
 * toggle during a slide, and countingBonus keeps showScores off colour 1 until the count is done.
 * Display objects are looked up again at each use, since they may be gone by the time a timer or
 * transition ends.
 */
#include "matchscreen/MatchHud.h"

#include <algorithm>
#include <cstdlib>

#include "presentation/ViewContext.h"

namespace match {

engine::Ref<presentation::Button> MatchHud::mercenaryButton(presentation::ViewContext& app,
                                                            engine::Group& layer,
                                                            std::function<void()> onRelease) {
    presentation::ButtonOptions bonus;
    bonus.defaultSrc = engine::DisplayRef(app.frame(layer, "btn_add"));
    bonus.overSrc = engine::DisplayRef(app.frame(layer, "btn_add"));
    bonus.x = app.contentWidth - 80;
    bonus.y = app.contentHeight - 80;
    bonus.trap = true;
    bonus.onRelease = [onRelease = std::move(onRelease)](const presentation::ButtonEvent&) { onRelease(); };
    auto button = app.ui->newButton(layer, std::move(bonus));
    button->name = "btn_add";
    button->isVisible = false;
    return button;
}

namespace {

constexpr double scoreTextY = 63;
constexpr int scoreTextSize = 30;
constexpr double markerBelow = 70;
constexpr int countDelayMs = 1000;
constexpr int countStepMs = 100;
constexpr int bonus = 10;

// Reads the leading number of a score text; text that doesn't start with one gives 0.
long long numberIn(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : v;
}

}  // namespace

engine::Ref<engine::Text> MatchHud::addScore(int colour, double x) {
    auto* layer = scoreLayer.get();
    if (!layer) return {};
    auto score = app.rt.display.newText(
        *layer, {"0", app.front, scoreTextSize + app.frontSize, engine::Color{255, 255, 255, 255}});
    score->anchorY = 0;
    score->x = x + app.frontX;
    score->y = scoreTextY + app.frontY;
    // A colour outside 1..maxColours still gets its text, but it isn't stored: slot 0 stays empty,
    // so score() has an empty reference to give for such colours.
    if (slot(colour) != 0) scores[slot(colour)] = score;
    return score;
}

void MatchHud::listen() {
    auto* bar = topBar.get();
    if (!bar) return;
    topBarListener = bar->addTouchListener([this](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended) toggle();
        // The bar takes every phase of the touch, though only its end toggles.
        return true;
    });
}

void MatchHud::stopListening() {
    if (auto* bar = topBar.get()) bar->removeTouchListener(topBarListener);
    topBarListener = 0;
}

void MatchHud::toggle() {
    // Only taps are held back here; slide itself may be called in the middle of a slide and turns
    // it round.
    if (sliding) return;
    slide(!visible);
}

void MatchHud::slide(bool show) {
    auto* layer = scoreLayer.get();
    if (!layer) return;
    sliding = true;
    // visible holds the state being moved to, not the one on screen, so shown() already answers
    // for the end of the slide.
    visible = show;
    engine::TransitionProps to;
    to.y = show ? 0 : -look.lift;
    // The layer has to be visible before it slides in, while on the way out it is hidden only once
    // the slide has ended.
    if (show) layer->isVisible = true;
    app.rt.managedTransitions.cancel(slideInFlight);
    slideInFlight = app.rt.managedTransitions.to(scoreLayer, to, engine::timed(look.slideMs, 0, [this, show] {
                                                     if (auto* l = scoreLayer.get()) l->isVisible = show;
                                                     sliding = false;
                                                 }));
}

void MatchHud::showScores(const MatchState& state) {
    // The score array ends at maxColours, so a larger colour count must not drive the loop past
    // it.
    const int last = std::min(state.colours, MatchState::maxColours);
    for (int c = 1; c <= last; ++c) {
        if (c == 1 && countingBonus) continue;
        if (auto* t = scores[static_cast<std::size_t>(c)].get()) t->setText(std::to_string(state.scores[c]));
    }
}

void MatchHud::flyBonus(engine::Group& layer, const engine::DisplayObject& button, int flights) {
    const engine::Text* target = scores[1].get();
    if (!target) return;
    for (int i = 0; i < flights; ++i) {
        auto fly = app.frame(layer, "fly_0" + std::to_string(app.rt.random.uniform(1, 4)));
        fly->x = button.x;
        fly->y = button.y;
        fly->name = "fly";
        engine::TransitionProps to;
        to.x = target->x;
        to.y = target->y;
        // Each picture gets its own random time in steps of 100 ms, so they arrive scattered
        // rather than as one block.
        const int ms = app.rt.random.uniform(1, 20) * 100;
        engine::DisplayRef ref = fly;
        app.rt.managedTransitions.to(fly, to, engine::timed(ms, 0, [ref] {
                                         if (auto* f = ref.get()) f->removeSelf();
                                     }));
    }
}

void MatchHud::countBonus(std::function<void()> counted) {
    // Set before the delay, not when counting starts, so a score refresh during the wait can't
    // change the number the count begins from.
    countingBonus = true;
    const engine::Ref<engine::Text> score = scores[1];
    if (auto* t = score.get())
        if (auto* m = marker.get()) {
            m->x = t->x;
            m->y = t->y + markerBelow;
            m->isVisible = true;
        }
    app.rt.managedTimers.performWithDelay(countDelayMs, [this, score, counted = std::move(counted)](int) {
        auto* t = score.get();
        if (!t) return;
        // The start is read from the text itself when the timer fires: a score showing 120 counts
        // up to 130.
        const long long from = numberIn(t->text());
        app.special->coins(score, from, from + bonus, countStepMs, [this, counted] {
            if (auto* m = marker.get()) m->isVisible = false;
            countingBonus = false;
            if (counted) counted();
        });
    });
}

std::string MatchHud::shownScore(int colour) const {
    auto* t = score(colour).get();
    return t ? t->text() : "";
}

long long MatchHud::shownNumber(int colour) const {
    auto* t = score(colour).get();
    return t ? numberIn(t->text()) : 0;
}

}  // namespace match
