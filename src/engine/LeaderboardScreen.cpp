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

std::string valueText(const std::optional<double>& v) {
    if (!v) return "-";
    if (*v == std::floor(*v) && std::fabs(*v) < 1e15) return std::to_string(static_cast<long long>(*v));
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", *v);
    return out;
}

Ref<Text> label(Display& d, Group& parent, const std::string& text, int size, Color color, double x, double y,
                double anchorX) {
    auto t = d.newText(parent, {text, "", size, color});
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
    if (keyListener) input.removeKeyListener(keyListener);
    keyListener = 0;
    if (auto* g = box.get()) g->removeSelf();
    box.reset();
    closeButton.reset();
}

std::optional<Point> LeaderboardScreen::closeButtonCenter() const {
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

    auto backdrop = display.newRect(g, 0, 0, w, h);
    backdrop->fill = {0, 0, 0, 150};
    backdrop->addTouchListener([](const TouchEvent&) { return true; });
    backdrop->addTapListener([](const TapEvent&) { return true; });

    // The panel grows by the game's lines, so they never run under the button.
    constexpr double noteStep = 28;
    const double height = panelHeight + noteStep * static_cast<double>(notes.size());
    double left = (w - panelWidth) / 2, top = (h - height) / 2;
    auto panel = display.newRect(g, left, top, panelWidth, height);
    panel->fill = paper;
    panel->stroke = ink;
    panel->strokeWidth = 3;

    label(display, g, "Leaderboards", 34, ink, w / 2, top + 40, 0.5);
    double titleX = left + 40, bestX = left + panelWidth - 170, lastX = left + panelWidth - 40;
    double y = top + 95;
    label(display, g, "Best", 20, faint, bestX, y, 1);
    label(display, g, "Last", 20, faint, lastX, y, 1);
    for (const auto& s : rows) {
        y += rowHeight * 0.8;
        label(display, g, s.title, 28, ink, titleX, y, 0);
        label(display, g, valueText(s.best), 28, ink, bestX, y, 1)->name = "best:" + s.title;
        label(display, g, valueText(s.last), 22, faint, lastX, y, 1);
    }

    // The game's own lines, in its default text colour, between the boards and the button.
    double noteY = y + rowHeight * 0.75;
    for (const std::string& note : notes) {
        auto t = display.newText(g, {note, "", 20, std::nullopt});
        t->x = w / 2;
        t->y = noteY;
        t->name = "leaderboards.note";
        noteY += noteStep;
    }

    closeButton = display.newRect(g, w / 2 - 90, top + height - 80, 180, 56);
    closeButton->fill = ink;
    closeButton->name = "leaderboards.close";
    closeButton->addTapListener(lifetime.guard([this](const TapEvent&) {
        close();
        return true;
    }));
    closeButton->addTouchListener([](const TouchEvent&) { return true; });
    label(display, g, "Close", 28, paper, w / 2, top + height - 52, 0.5);
}

}  // namespace engine
