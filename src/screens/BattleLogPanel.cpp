/*
 * Builds a scrolling panel from a battle log held as JSON and reports back the forts of a tapped
 * row and its own closing. The constructor has makeRow draw each entry from the lines rowText
 * writes and stacks the rows by their resting y; after that only the scroll offset moves them.
 * scrollBy clamps the offset and layoutRows turns it into positions and visibility, which the tap
 * test, shownRows and dump then read. The button and the back key both end in close, which calls
 * onClose from a timer.
 */
#include "screens/BattleLogPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/AttackOdds.h"
#include "match/ExpertPlanner.h"
#include "presentation/ViewContext.h"
#include "presentation/frameNames.h"

namespace screens {

namespace {

constexpr double panelWidth = 720, panelHeight = 560;
// A dark brown on the parchment, darker than the game's default text brown, for small lines.
const engine::Color ink{70, 40, 22, 255};

// Sides count from 1 and the captions from 0, so side 1 reads caption 0 and side 6 caption 5. A
// missing or non-integer key becomes 0 and prints as "Side 0" instead of indexing outside the
// table.
std::string sideName(const nlohmann::json& key) {
    const int k = key.is_number_integer() ? key.get<int>() : 0;
    if (k < 1 || k > 6) return "Side " + std::to_string(k);
    return std::string(presentation::frameNames::colourCaptions[static_cast<std::size_t>(k - 1)]);
}

// A missing key, or a value that is not a whole number, gives 0, so an incomplete entry still
// makes a row.
int number(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string dice(const nlohmann::json& faces) {
    std::string out;
    if (!faces.is_array()) return out;
    for (const auto& f : faces) {
        if (!out.empty()) out += ' ';
        out += std::to_string(f.is_number_integer() ? f.get<int>() : 0);
    }
    return out;
}

}  // namespace

// The computer draws a whole number from 0 to the total of its options' weights; the option
// whose share holds the draw is played. This attack's share is how likely it was.
std::string BattleLogPanel::chanceWords(double weight, double total) {
    // A total of 0 would divide by zero, so it counts as a share of 0 and lands in the last
    // wording. A weight of 3 in a total of 12 gives 0.25, the middle one.
    const double share = total > 0 ? std::clamp(weight / total, 0.0, 1.0) : 0.0;
    const std::string percent = match::percentText(share);
    if (share >= 0.5) return "Why: the computer's favourite move, " + percent + " likely";
    if (share >= 0.2) return "Why: one of the computer's likelier moves, " + percent + " likely";
    return "Why: a long shot the computer tried, " + percent + " likely";
}

BattleLogPanel::RowText BattleLogPanel::rowText(const nlohmann::json& e) {
    RowText t;
    const bool captured = e.value("captured", false);
    const double chance =
        e.contains("capture") && e["capture"].is_number() ? e["capture"].get<double>() : 0.0;
    // Fort numbers appear nowhere on the board: a row names the sides, and a tap shows the forts.
    t.headline = sideName(e.value("attackerKey", nlohmann::json())) + " (" +
                 std::to_string(number(e, "attackerTroops")) + ") attacked " +
                 sideName(e.value("defenderKey", nlohmann::json())) + " (" +
                 std::to_string(number(e, "defenderTroops")) + "): " + (captured ? "captured" : "held") +
                 ", " + match::percentText(chance);
    t.detail = "Dice " + dice(e.value("attackerDice", nlohmann::json())) + " = " +
               std::to_string(number(e, "attackerTotal")) + " against " +
               dice(e.value("defenderDice", nlohmann::json())) + " = " +
               std::to_string(number(e, "defenderTotal"));
    // A reason comes in two shapes: one with a "plan" text, or one with "weight" and "total". The
    // plan is tried first; if it yields no kind, the figures are used. A reason that is no object
    // leaves `why` empty, and makeRow then adds no line for it.
    const nlohmann::json reason = e.value("reason", nlohmann::json());
    const auto plan = reason.is_object() && reason.contains("plan") && reason["plan"].is_string()
                          ? match::reasonKindFromText(reason["plan"].get<std::string>())
                          : std::nullopt;
    if (plan) {
        match::PlanReason why;
        why.kind = *plan;
        why.amount = number(reason, "amount");
        t.why =
            "Why (expert): " + match::reasonWords(why, sideName(reason.value("aboutKey", nlohmann::json())));
    } else if (reason.is_object()) {
        t.why = chanceWords(reason.value("weight", 0.0), reason.value("total", 0.0));
    }
    return t;
}

BattleLogPanel::BattleLogPanel(presentation::ViewContext& app, engine::Group& parent,
                               const nlohmann::json& entries, std::function<void()> onClose,
                               std::function<void(int, int)> onPick)
    : app(app), onClose(std::move(onClose)), onPick(std::move(onPick)) {
    auto& d = app.rt.display;
    root = d.newGroup(parent);
    engine::Group& g = *root;
    const double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;
    const double panelTop = cy - panelHeight / 2, left = cx - panelWidth / 2 + 52;
    auto bg = app.frame(g, "log_bg");
    bg->x = cx;
    bg->y = cy;

    auto title = d.newText(g, {"Battle Log", app.front, 32 + app.frontSize, ink});
    title->x = cx + app.frontX;
    title->y = panelTop + 58 + app.frontY;

    // The drag area lies under the rows: a touch anywhere on the list scrolls it.
    top = panelTop + viewTop;
    dragArea = d.newRect(g, left - 16, top, panelWidth - 72, viewHeight);
    // The rectangle only catches touches: it is not drawn, and isHitTestable lets it take them all
    // the same.
    dragArea->isVisible = false;
    dragArea->isHitTestable = true;
    dragArea->addTouchListener([this](const engine::TouchEvent& e) { return onListTouch(e); });

    list = d.newGroup(g);
    // The parameter onPick was moved into the member above and may be empty by now, so the test
    // has to go through `this`.
    if (entries.is_array() && !entries.empty() && this->onPick) {
        auto hint = d.newText(g, {"Tap a row to find its forts on the board", app.front,
                                  lineSize - 2 + app.frontSize, engine::Color{112, 74, 50, 255}});
        hint->x = cx + app.frontX;
        hint->y = top + viewHeight + 16 + app.frontY;
        hint->name = "log_hint";
    }
    if (!entries.is_array() || entries.empty()) {
        auto none = d.newText(*list, {"No attacks yet", app.front, lineSize + app.frontSize, ink});
        none->x = cx + app.frontX;
        none->y = top + viewHeight / 2 + app.frontY;
    }
    double y = top;
    int index = 0;
    // Rows are stacked by adding up their heights, since a row can have two to four lines. Names
    // count from 1, so log_row_1 is the first entry; anything but an array runs the loop zero
    // times.
    for (const nlohmann::json& entry : entries.is_array() ? entries : nlohmann::json::array()) {
        Row row = makeRow(entry, y);
        row.group->name = "log_row_" + std::to_string(++index);
        y += row.height;
        rows.push_back(std::move(row));
    }
    // Needed once before any scrolling, or rows beyond the bottom of the view would be drawn over
    // the panel.
    layoutRows();

    presentation::ButtonOptions o;
    o.defaultSrc = engine::DisplayRef(app.frame(g, "help_arms_close"));
    o.overSrc = engine::DisplayRef(app.frame(g, "help_arms_close_1"));
    o.x = cx + panelWidth / 2 - 30;
    o.y = panelTop + 30;
    o.trap = true;
    o.onRelease = [this](const presentation::ButtonEvent&) {
        this->app.music->ui_correct();
        close();
    };
    auto closeButton = app.ui->newButton(g, std::move(o));
    closeButton->name = "log_close";

    // While setShown has hidden the panel the key is passed on, so another listener can answer it.
    // Otherwise closing waits for the release of the key, and its other phases are swallowed as
    // well.
    keyListener = app.rt.input.addKeyListener([this](const engine::KeyEvent& e) {
        if (e.keyName != "back") return false;
        if (auto* r = root.get(); r && !r->isVisible) return false;
        if (e.phase == engine::KeyEvent::Phase::Up) close();
        return true;  // the log, not the game's exit question, answers the back key while it is up
    });
}

// Draws one entry into a group of its own, with every y counted from the row's top, so layoutRows
// can move the row by setting a single number. `y` is only remembered as the resting place.
BattleLogPanel::Row BattleLogPanel::makeRow(const nlohmann::json& entry, double y) {
    auto& d = app.rt.display;
    const double cx = app.contentWidth / 2.0, left = cx - panelWidth / 2 + 52;
    const double room = panelWidth - 120;
    const RowText text = rowText(entry);
    Row row;
    row.group = d.newGroup(*list);
    row.restY = y;
    row.from = number(entry, "from");
    row.to = number(entry, "to");
    // A line too long for the panel breaks at "against" (ten dice a side) rather than being drawn
    // smaller than a phone can show.
    std::vector<std::pair<std::string, int>> lines{{text.headline, headlineSize}};
    const std::string against = " against ";
    const auto split = text.detail.find(against);
    // The width is measured with the font and size the line is drawn in. "Dice 6 5 = 11 against 4
    // 3 = 7", were it too wide, would become "Dice 6 5 = 11" and an indented "against 4 3 = 7".
    if (app.rt.display.assets().measureText(text.detail, app.front, lineSize + app.frontSize).width > room &&
        split != std::string::npos) {
        lines.push_back({text.detail.substr(0, split), lineSize});
        lines.push_back({"    against " + text.detail.substr(split + against.size()), lineSize});
    } else {
        lines.push_back({text.detail, lineSize});
    }
    if (!text.why.empty()) lines.push_back({text.why, lineSize});
    double lineY = lineStep / 2 + 4;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto t = d.newText(*row.group, {lines[i].first, app.front, lines[i].second + app.frontSize, ink});
        t->anchorX = 0;
        t->x = left + (i ? 18 : 0) + app.frontX;
        t->y = lineY + app.frontY;
        // Only a sliver of squeezing, so a line stays as tall as it is.
        if (t->width > room) t->xScale = room / t->width;
        lineY += lineStep;
    }
    // lineY has already stepped past the last line, so half a step is taken back before the gap is
    // added. That makes 18 + 32 per line: two lines give 84 - 16 + 14 = 82, four give 146.
    row.height = lineY - lineStep / 2 + rowGap;
    auto rule = app.frame(*row.group, "log_rule");
    rule->x = cx - 8;
    rule->y = row.height - 3;
    return row;
}

// The key listener holds `this`, so it must not outlive the panel. After close the handle is 0 and
// nothing is removed twice; the group may be gone already, hence the test.
BattleLogPanel::~BattleLogPanel() {
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    if (auto* r = root.get()) r->removeSelf();
}

double BattleLogPanel::listHeight() const {
    double h = 0;
    for (const Row& row : rows) h += row.height;
    return h;
}

// Five rows of 82 are 410 high, so the list can move 410 - 372 = 38 units. A list shorter than the
// view gives 0 and stays put.
double BattleLogPanel::maxScroll() const { return std::max(0.0, listHeight() - viewHeight); }

void BattleLogPanel::scrollBy(double dy) {
    // The offset grows as the list moves up, so a finger moving down (positive dy) lowers it.
    offset = std::clamp(offset - dy, 0.0, maxScroll());
    layoutRows();
}

// Rows leave the view whole: only rows lying fully inside it are shown, so none is drawn over
// the title or the panel's frame.
void BattleLogPanel::layoutRows() {
    for (Row& row : rows) {
        auto* g = row.group.get();
        if (!g) continue;
        g->y = row.restY - offset;
        // The half unit at both ends absorbs rounding, so a row exactly at the edge stays. With
        // five rows of 82, offset 0 shows the first four; at 38 the first is hidden and the last
        // ends exactly at the bottom.
        g->isVisible = g->y >= top - 0.5 && g->y + row.height <= top + viewHeight + 0.5;
    }
}

std::vector<int> BattleLogPanel::shownRows() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto* g = rows[i].group.get(); g && g->isVisible) shown.push_back(static_cast<int>(i));
    return shown;
}

// Moves scroll by the distance since the last event, while a tap is judged by the distance from
// the start. Once the finger has been more than 8 units away the touch stays a drag, even if it
// returns to where it began.
bool BattleLogPanel::onListTouch(const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) {
        // The drag keeps the list even when the finger leaves it.
        app.rt.input.setFocus(e.target, e.id);
        dragLastY = dragStartY = e.y;
        dragMoved = false;
    } else if (e.phase == engine::TouchPhase::Moved) {
        scrollBy(e.y - dragLastY);
        dragLastY = e.y;
        dragMoved = dragMoved || std::abs(e.y - dragStartY) > 8;
    } else if (e.phase == engine::TouchPhase::Ended && !dragMoved && onPick) {
        for (const Row& row : rows) {
            const auto* g = row.group.get();
            // Hidden rows still have a y, so visibility is tested too. The lower edge is excluded,
            // which gives a touch on the border of two rows to the lower one.
            if (g && g->isVisible && e.y >= g->y && e.y < g->y + row.height) {
                onPick(row.from, row.to);
                break;
            }
        }
    }
    return true;
}

// The flag lets a second press of the button do nothing, and clearing the handle keeps the
// destructor from removing the listener again.
void BattleLogPanel::close() {
    if (closed) return;
    closed = true;
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    keyListener = 0;
    // onClose may destroy this panel, and close runs inside the panel's own button or key handler.
    // The timer lets that handler return first, and its function holds a copy of onClose, not
    // `this`.
    if (onClose)
        app.rt.timers.performWithDelay(
            0, [fn = onClose](int) { fn(); }, 1, root);
}

void BattleLogPanel::setShown(bool shown) {
    if (auto* r = root.get()) r->isVisible = shown;
}

void BattleLogPanel::dump(nlohmann::json& out) const {
    nlohmann::json shown = nlohmann::json::array();
    // Counted from 1 here, so the numbers match the log_row_ names; shownRows itself counts from
    // 0.
    for (int i : shownRows()) shown.push_back(i + 1);
    out = {{"rows", rows.size()}, {"offset", offset}, {"maxScroll", maxScroll()}, {"shownRows", shown}};
}

}  // namespace screens
