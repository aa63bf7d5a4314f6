/*
 * Puts a panel of best and last figures on the display's system layer and takes it down again.
 * open() first closes whatever is up, then builds a fresh group and registers for the back key.
 * close() undoes both, and the button's tap, the back key's release and a repeated open() go
 * through it. The group held in box is also the sign that the screen is up. Callbacks that use
 * this object are wrapped by lifetime.guard(), so they do nothing once it is destroyed.
 */
#include "engine/LeaderboardScreen.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr double panelWidth = 600;
constexpr double panelHeight = 400;
constexpr double rowHeight = 64;
const Color ink{60, 40, 30, 255};
const Color paper{246, 232, 200, 255};
const Color faint{130, 100, 80, 255};

// An absent value gives "-", 12.0 gives "12" and 12.5 gives "12.50". The 1e15 limit keeps the cast
// well inside long long; larger values, infinities and nan take the "%.2f" path.
std::string valueText(const std::optional<double>& v) {
    if (!v) return "-";
    if (*v == std::floor(*v) && std::fabs(*v) < 1e15) return std::to_string(static_cast<long long>(*v));
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", *v);
    return out;
}

// anchorX says which part of the text sits on x: 0 starts it there, 0.5 centres it, 1 ends it
// there.
Ref<Text> label(Display& d, Group& parent, const std::string& font, const std::string& text, int size,
                Color color, double x, double y, double anchorX) {
    auto t = d.newText(parent, {text, font, size, color});
    t->anchorX = anchorX;
    t->x = x;
    t->y = y;
    return t;
}

}  // namespace

LeaderboardScreen::LeaderboardScreen(Display& display, Input& input) : display(display), input(input) {}

LeaderboardScreen::~LeaderboardScreen() {
    if (auto* g = box.get()) g->removeSelf();
}

void LeaderboardScreen::open(const std::vector<Row>& rows, const std::vector<std::string>& notes) {
    close();
    build(rows, notes);
    // Swallows both phases of "back": closing on the release, so the release cannot reach the
    // game's exit question beneath.
    keyListener = input.addKeyListener(lifetime.guard([this](const KeyEvent& e) {
        if (e.keyName != "back") return false;
        if (e.phase == KeyEvent::Phase::Up) close();
        return true;
    }));
}

void LeaderboardScreen::close() {
    // 0 means no listener is registered, which lets close() run on a screen that is not open.
    if (keyListener) input.removeKeyListener(keyListener);
    keyListener = 0;
    if (auto* g = box.get()) g->removeSelf();
    box.reset();
    closeButton.reset();
}

std::optional<Point> LeaderboardScreen::closeButtonCenter() const {
    // Empty while the screen is closed, and also when the game's look.close gave back no button.
    auto* b = closeButton.get();
    if (!b) return std::nullopt;
    auto bounds = b->contentBounds();
    return Point{bounds.centerX(), bounds.centerY()};
}

void LeaderboardScreen::build(const std::vector<Row>& rows, const std::vector<std::string>& notes) {
    double w = display.contentWidth(), h = display.contentHeight();
    box = display.newGroup(display.systemLayer());
    box->name = "leaderboards";
    Group& g = *box;

    // Added first so that it lies beneath the panel and button; covering the whole content area,
    // it stops touches that miss them from going further.
    auto backdrop = display.newRect(g, 0, 0, w, h);
    backdrop->fill = {0, 0, 0, 150};
    backdrop->addTouchListener([](const TouchEvent&) { return true; });
    backdrop->addTapListener([](const TapEvent&) { return true; });

    // The panel grows by the game's lines, so they never run under the button.
    constexpr double noteStep = 28;
    // Two notes, for example, give 400 + 2 * 28 = 456.
    const double height = panelHeight + noteStep * static_cast<double>(notes.size());
    double left = (w - panelWidth) / 2, top = (h - height) / 2;
    Ref<DisplayObject> picture = look.panel ? look.panel(g) : Ref<DisplayObject>{};
    // A picture without a size cannot be scaled (the size is the divisor below), so it falls back
    // to the plain box.
    if (auto* p = picture.get(); p && p->width > 0 && p->height > 0) {
        p->x = w / 2;
        p->y = top + height / 2;
        p->xScale = panelWidth / p->width;
        p->yScale = height / p->height;
    } else {
        auto panel = display.newRect(g, left, top, panelWidth, height);
        panel->fill = paper;
        panel->stroke = ink;
        panel->strokeWidth = 3;
    }

    const std::string& font = look.font;
    label(display, g, font, "Leaderboards", 34, ink, w / 2, top + 44, 0.5);
    // Each column's header stands over its figures, all of them ending on the same right edge.
    double titleX = left + 50, bestX = left + panelWidth - 180, lastX = left + panelWidth - 50;
    double y = top + 100;
    label(display, g, font, "Best", 22, faint, bestX, y, 1)->name = "leaderboards.best";
    label(display, g, font, "Last", 22, faint, lastX, y, 1)->name = "leaderboards.last";
    // y moves before each row is drawn: rows are 64 * 0.8 = 51.2 apart, the first at top + 151.2.
    // After the loop y is still on the last row, or on the headers when there are none, and the
    // notes are placed from there.
    for (const auto& s : rows) {
        y += rowHeight * 0.8;
        label(display, g, font, s.title, 28, ink, titleX, y, 0);
        label(display, g, font, valueText(s.best), 28, ink, bestX, y, 1)->name = "best:" + s.title;
        label(display, g, font, valueText(s.last), 28, faint, lastX, y, 1)->name = "last:" + s.title;
    }

    // The game's own lines, in its default text colour, between the boards and the button.
    double noteY = y + rowHeight * 0.75;
    for (const std::string& note : notes) {
        auto t = display.newText(g, {note, font, 20, std::nullopt});
        t->x = w / 2;
        t->y = noteY;
        t->name = "leaderboards.note";
        noteY += noteStep;
    }

    if (look.close) {
        // The close of the game's other panels, on the panel's top right corner.
        closeButton = look.close(g);
        if (auto* c = closeButton.get()) {
            c->x = left + panelWidth - 20;
            c->y = top + 20;
        }
    } else {
        auto plain = display.newRect(g, w / 2 - 90, top + height - 80, 180, 56);
        plain->fill = ink;
        label(display, g, font, "Close", 28, paper, w / 2, top + height - 52, 0.5);
        closeButton = Ref<DisplayObject>(plain);
    }
    // Both kinds of button get the same name and listeners here, so tests find either one by
    // "leaderboards.close".
    if (auto* c = closeButton.get()) {
        c->name = "leaderboards.close";
        c->addTapListener(lifetime.guard([this](const TapEvent&) {
            close();
            return true;
        }));
        c->addTouchListener([](const TouchEvent&) { return true; });
    }
}

}  // namespace engine
