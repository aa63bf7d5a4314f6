/*
 * Shows the alert at the front of the queue as a modal panel on the display's system layer. sync
 * compares that alert's id with the one on screen and, when they differ, removes the old group and
 * builds a new one. A button only passes its number to the queue; the panel itself changes at a
 * later sync, so sync has to run after the queue changes. The view finds its group and buttons
 * again through weak references.
 */
#include "engine/AlertView.h"

#include <algorithm>
#include <sstream>

namespace engine {

namespace {
constexpr double panelWidth = 560;
constexpr int titleSize = 30, messageSize = 24, buttonSize = 24;
constexpr double buttonHeight = 56, gap = 18;
// A fingertip (44 CSS px) on a landscape phone 390 CSS px high showing 640 units, and a little over.
constexpr double buttonTouchSide = 76;
const Color backdrop{0, 0, 0, 150}, panelFill{248, 240, 222, 255}, panelEdge{120, 84, 52, 255},
    ink{70, 46, 30, 255}, buttonFill{138, 86, 64, 255}, buttonInk{255, 248, 236, 255};

// Greedy word wrap by measured width; a word longer than the line stands on its own line.
std::vector<std::string> wrap(Assets& assets, const std::string& text, const std::string& font, int size,
                              double maxWidth) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    // Each newline ends a paragraph. A blank paragraph still gives an empty line, while an empty
    // text gives no lines and takes no height.
    while (std::getline(paragraphs, para)) {
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            std::string tryLine = line.empty() ? word : line + " " + word;
            // The check for an empty line keeps an overlong first word from pushing a blank line
            // ahead of itself.
            if (!line.empty() && assets.measureText(tryLine, font, size).width > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
        }
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

AlertView::AlertView(Display& display, Alerts& alerts) : display(display), alerts(alerts) {}

void AlertView::sync() {
    const auto& pending = alerts.pending();
    // 0 stands for no alert, so a pending alert with id 0 would never be built.
    int want = pending.empty() ? 0 : pending.front().id;
    if (want == shownId) return;
    if (auto b = box.lock()) b->removeSelf();
    box.reset();
    buttons.clear();
    shownId = want;
    if (want) build(pending.front());
}

// Wraps the texts first, because the panel's height and centred top depend on the line counts; y
// then runs down the panel as the rows are placed.
void AlertView::build(const Alerts::Pending& alert) {
    const double cw = display.contentWidth(), ch = display.contentHeight();
    auto g = display.newGroup(display.systemLayer());
    g->name = "alert";
    box = g;
    // The backdrop swallows every touch, so nothing beneath reacts while the alert is up.
    auto dim = display.newRect(*g, 0, 0, cw, ch);
    dim->fill = backdrop;
    dim->addTouchListener([](const TouchEvent&) { return true; });
    dim->addTapListener([](const TapEvent&) { return true; });

    const std::string font = display.defaultFontName();
    auto titleLines = wrap(display.assets(), alert.title, font, titleSize, panelWidth - 40);
    auto messageLines = wrap(display.assets(), alert.message, font, messageSize, panelWidth - 40);
    double lineT = titleSize * 1.25, lineM = messageSize * 1.3;
    // One title line and two message lines give 28 + 37.5 + 12 + 62.4 + 18 + 56 + 24 = 237.9. The
    // same spacings are added to y below, so change both together.
    double height =
        28 + titleLines.size() * lineT + 12 + messageLines.size() * lineM + gap + buttonHeight + 24;
    double top = (ch - height) / 2;

    auto panel = display.newRect(*g, (cw - panelWidth) / 2, top, panelWidth, height);
    panel->fill = panelFill;
    panel->stroke = panelEdge;
    panel->strokeWidth = 3;

    double y = top + 28;
    auto addLines = [&](const std::vector<std::string>& lines, int size, double step) {
        for (const auto& l : lines) {
            auto t = display.newText(*g, {l, font, size, ink});
            t->x = cw / 2;
            // y marks the top of the row and the text is set at its middle.
            t->y = y + step / 2;
            y += step;
        }
    };
    addLines(titleLines, titleSize, lineT);
    y += 12;
    addLines(messageLines, messageSize, lineM);
    y += gap;

    int n = static_cast<int>(alert.buttons.size());
    // Shares the 520 inside the margins, up to 220 each: two buttons get 220 instead of 251, three
    // get about 161. No buttons gives width 0 and avoids dividing by zero.
    double bw = n ? std::min(220.0, (panelWidth - 40 - (n - 1) * gap) / n) : 0;
    double left = cw / 2 - (n * bw + (n - 1) * gap) / 2;
    for (int i = 0; i < n; ++i) {
        auto b = display.newRect(*g, left + i * (bw + gap), y, bw, buttonHeight);
        b->fill = buttonFill;
        b->name = "alert button " + std::to_string(i + 1);
        b->minTouchSide = buttonTouchSide;
        int number = i + 1;
        // Answer on release over the button, like the game's own buttons.
        b->addTouchListener([this, number, id = alert.id, ref = b.weak()](const TouchEvent& e) {
            // The listener belongs to the button, so it holds a weak reference; a strong one would
            // let the button keep itself alive.
            auto self = ref.lock();
            // The id was captured when the panel was built, so a release that arrives after the
            // queue has moved on cannot answer the next alert.
            bool stillShown = !alerts.pending().empty() && alerts.pending().front().id == id;
            if (e.phase == TouchPhase::Ended && self && stillShown && self->touchBounds().contains(e.x, e.y))
                alerts.answer(number);
            return true;
        });
        auto label = display.newText(*g, {alert.buttons[i], font, buttonSize, buttonInk});
        label->x = b->x;
        label->y = b->y;
        buttons.push_back(b);
    }
}

// Counts from 1, like the button names and answer(). Gives nothing for a number out of range or a
// button that no longer exists.
std::optional<Point> AlertView::buttonCenter(int n) const {
    if (n < 1 || n > static_cast<int>(buttons.size())) return std::nullopt;
    auto b = buttons[n - 1].lock();
    if (!b) return std::nullopt;
    Bounds bb = b->contentBounds();
    return Point{bb.centerX(), bb.centerY()};
}

}  // namespace engine
