/*
 * Draws a match's fort counts as a line chart, built from thin turned boxes, texts and emblem
 * pictures in one display group. The constructor fixes the plot area first, because xOf and yOf,
 * which place the lines, the grid and the turn band, read it. story.held has one row per board,
 * row 0 being the board before turn 1, so turn t runs from row t - 1 to row t. Afterwards only
 * showTurn changes the picture.
 */
#include "screens/StoryGraph.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "presentation/ViewContext.h"
#include "presentation/frameNames.h"

namespace screens {

namespace {

constexpr engine::Color ink{110, 66, 44, 255};
constexpr engine::Color faint{110, 66, 44, 90};
// The replay's turn: a broad shade of the ink, so no side's line colour is taken for it.
constexpr engine::Color now{110, 66, 44, 70};
// Long matches are drawn with at most this many points a line: the picture cannot show more.
constexpr std::size_t maxPoints = 160;

// Keys outside 1..6 are clamped before the shift to a zero-based index: 0 gives entry 0, 9 gives
// entry 5.
engine::Color colourInk(int key) {
    const auto& c = presentation::frameNames::colourInks[static_cast<std::size_t>(std::clamp(key, 1, 6) - 1)];
    return {c.r, c.g, c.b, 255};
}

}  // namespace

StoryGraph::StoryGraph(presentation::ViewContext& app, engine::Group& parent, const match::MatchStory& story,
                       const std::vector<int>& imageKeys, double cx, double cy)
    : app(app), story(story), keys(imageKeys) {
    root = app.rt.display.newGroup(parent);
    auto bg = app.rt.display.newImage(*root, presentation::frameNames::historyPicture("story_bg"));
    bg->x = cx;
    bg->y = cy;
    bg->name = "story_bg";
    // The margins (84 left, 60 right, 78 above, 72 below) leave a plot of 636 by 320.
    left = cx - width / 2 + 84;
    top = cy - height / 2 + 78;
    plotW = width - 84 - 60;
    plotH = height - 78 - 72;
    label("The story of the match", 26, cx, cy - height / 2 + 42)->name = "story_title";
    drawAxes();
    drawTurningPoint();
    int index = 0;
    for (int c = 1; c <= story.colours; ++c) {
        // A key list too short for colour c falls back to c itself; dump repeats this rule and has
        // to stay in step.
        const int key = c < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(c)] : c;
        drawLine(c, key, index++);
    }
    // Made last so that it lies over the lines.
    turnBar = app.rt.display.newRect(*root, 0, top, 12, plotH);
    turnBar->fill = now;
    turnBar->isVisible = false;
    turnBar->name = "story_turn";
    turnLabel = label("", 16, 0, top + plotH + 22);
    turnLabel->isVisible = false;
}

StoryGraph::~StoryGraph() {
    if (auto* r = root.get()) r->removeSelf();
}

// Boards are spread evenly: with 11 of them, t = 5 lands at left + 318. The floor of 1 avoids
// dividing by zero for a story of one board or none, and the clamp holds showTurn(0), which asks
// for -1, at the left edge.
double StoryGraph::xOf(double t) const {
    const double last = std::max<double>(1, static_cast<double>(story.held.size()) - 1);
    return left + plotW * std::clamp(t, 0.0, last) / last;
}

// Screen y grows downwards, so the count is taken off the bottom: 5 of 20 forts stand at top +
// 240.
double StoryGraph::yOf(double forts) const { return top + plotH - plotH * forts / std::max(1, story.forts); }

engine::Ref<engine::Text> StoryGraph::label(const std::string& text, int size, double x, double y) {
    auto t = app.rt.display.newText(*root, {text, app.front, size + app.frontSize, ink});
    t->x = x + app.frontX;
    t->y = y + app.frontY;
    return t;
}

// A straight stroke from one point to another: a thin box turned along it.
void StoryGraph::segment(double x0, double y0, double x1, double y1, double thickness, engine::Color color) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy) + thickness * 0.5;  // joints overlap a little
    // Laid level around the stroke's midpoint, then rotated by the stroke's angle, converted from
    // radians to degrees.
    auto r = app.rt.display.newRect(*root, (x0 + x1) / 2 - length / 2, (y0 + y1) / 2 - thickness / 2, length,
                                    thickness);
    r->fill = color;
    r->rotation = std::atan2(dy, dx) * 180 / M_PI;
}

void StoryGraph::drawAxes() {
    segment(left, top, left, top + plotH, 3, ink);
    segment(left, top + plotH, left + plotW, top + plotH, 3, ink);
    for (int q = 1; q <= 4; ++q) {
        // Dividing by 4.0 keeps fractions: 18 forts put the grid lines at 4.5, 9, 13.5 and 18.
        const double y = yOf(story.forts * q / 4.0);
        segment(left + 2, y, left + plotW, y, 1, faint);
    }
    label(std::to_string(story.forts), 18, left - 26, yOf(story.forts));
    label("0", 18, left - 26, yOf(0));
    label("forts", 16, left - 40, top + plotH / 2)->rotation = -90;
    const int turns = std::max(0, static_cast<int>(story.held.size()) - 1);
    label("turn 1", 16, left, top + plotH + 22);
    label("turn " + std::to_string(turns), 16, left + plotW, top + plotH + 22);
}

void StoryGraph::drawLine(int colour, int key, int index) {
    const std::size_t n = story.held.size();
    if (n == 0) return;
    // Rounded up: 401 boards give a stride of 3. The loop bound reaches past the end so that min
    // can pull the last step back to board 400, which steps of 3 from 0 would miss.
    const std::size_t stride = std::max<std::size_t>(1, (n + maxPoints - 1) / maxPoints);
    const engine::Color c = colourInk(key);
    // Rows are indexed by colour from 1, so each needs story.colours + 1 entries.
    auto at = [&](std::size_t t) { return story.held[t][static_cast<std::size_t>(colour)]; };
    double px = xOf(0), py = yOf(at(0));
    for (std::size_t t = stride; t < n + stride - 1; t += stride) {
        const std::size_t k = std::min(t, n - 1);
        const double x = xOf(static_cast<double>(k)), y = yOf(at(k));
        segment(px, py, x, y, 4, c);
        px = x;
        py = y;
        if (k == n - 1) break;
    }
    // The emblem rides on the line at a place of its own, so badges of lines that run together
    // do not cover each other, and once more where the line ends.
    const double share = (index + 1.0) / (story.colours + 1.0);
    // With three sides the shares are 0.25, 0.5 and 0.75, so the first side's emblems stand at
    // 0.125 and 0.625 of the line, the last side's at 0.375 and 0.875.
    for (double where : {share * 0.5, 0.5 + share * 0.5}) {
        const auto t = static_cast<std::size_t>(std::lround(where * static_cast<double>(n - 1)));
        auto badge = app.rt.display.newImage(
            *root, presentation::frameNames::historyPicture("story_emblem_" + std::to_string(key)));
        badge->x = xOf(static_cast<double>(t));
        badge->y = yOf(at(t));
        badge->name = "story_emblem_" + std::to_string(key);
    }
}

void StoryGraph::drawTurningPoint() {
    if (story.turningPoint <= 0) return;
    // The swing happened during that turn: between the board it started on and the next one.
    const double x = (xOf(story.turningPoint - 1.0) + xOf(story.turningPoint)) / 2;
    // Dashes of 7 units every 14, the last one cut off at the bottom axis.
    for (double y = top; y < top + plotH; y += 14) segment(x, y, x, std::min(y + 7, top + plotH), 2, ink);
    auto t = label("turning point", 16, x, top - 14);
    t->name = "story_turning_point";
}

void StoryGraph::showTurn(int t) {
    turn = t;
    auto* bar = turnBar.get();
    if (!bar) return;
    bar->isVisible = t > 0;
    bar->x = xOf(t - 1.0);
    if (auto* l = turnLabel.get()) {
        // The number is hidden on the first and last turns, where it would run into the fixed
        // labels at the ends of the axis.
        l->isVisible = t > 1 && t < static_cast<int>(story.held.size()) - 1;
        l->setText("turn " + std::to_string(t));
        l->x = bar->x + app.frontX;
    }
}

void StoryGraph::dump(nlohmann::json& out) const {
    nlohmann::json lines = nlohmann::json::array();
    for (int c = 1; c <= story.colours; ++c) {
        nlohmann::json held = nlohmann::json::array();
        for (const auto& h : story.held) held.push_back(h[static_cast<std::size_t>(c)]);
        lines.push_back({{"colour", c},
                         {"key", c < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(c)] : c},
                         {"held", std::move(held)}});
    }
    out = {{"forts", story.forts},
           {"turningPoint", story.turningPoint},
           {"turn", turn},
           {"lines", std::move(lines)}};
}

}  // namespace screens
