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

std::string sideName(const nlohmann::json& key) {
    const int k = key.is_number_integer() ? key.get<int>() : 0;
    if (k < 1 || k > 6) return "Side " + std::to_string(k);
    return std::string(presentation::frameNames::colourCaptions[static_cast<std::size_t>(k - 1)]);
}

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

std::string oneDecimal(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", x);
    return text;
}

}  // namespace

BattleLogPanel::RowText BattleLogPanel::rowText(const nlohmann::json& e) {
    RowText t;
    const bool captured = e.value("captured", false);
    const double chance =
        e.contains("capture") && e["capture"].is_number() ? e["capture"].get<double>() : 0.0;
    t.headline = sideName(e.value("attackerKey", nlohmann::json())) + " " +
                 std::to_string(number(e, "from")) + " (" + std::to_string(number(e, "attackerTroops")) +
                 ") attacks " + sideName(e.value("defenderKey", nlohmann::json())) + " " +
                 std::to_string(number(e, "to")) + " (" + std::to_string(number(e, "defenderTroops")) +
                 "): " + (captured ? "captured" : "held") + ", " + match::percentText(chance);
    t.detail = dice(e.value("attackerDice", nlohmann::json())) + " = " +
               std::to_string(number(e, "attackerTotal")) + " against " +
               dice(e.value("defenderDice", nlohmann::json())) + " = " +
               std::to_string(number(e, "defenderTotal"));
    const nlohmann::json reason = e.value("reason", nlohmann::json());
    const auto plan = reason.is_object() && reason.contains("plan") && reason["plan"].is_string()
                          ? match::reasonKindFromText(reason["plan"].get<std::string>())
                          : std::nullopt;
    if (plan) {
        match::PlanReason why;
        why.kind = *plan;
        why.amount = number(reason, "amount");
        t.detail +=
            "   expert: " + match::reasonWords(why, sideName(reason.value("aboutKey", nlohmann::json())));
    } else if (reason.is_object()) {
        // The computer drew a whole number from 0 to its total; this attack's weight took it.
        t.detail += "   computer: weight " + oneDecimal(reason.value("weight", 0.0)) + " of " +
                    oneDecimal(reason.value("total", 0.0)) + ", drew " +
                    std::to_string(reason.value("draw", 0));
    }
    return t;
}

BattleLogPanel::BattleLogPanel(presentation::ViewContext& app, engine::Group& parent,
                               const nlohmann::json& entries, std::function<void()> onClose)
    : app(app), onClose(std::move(onClose)) {
    auto& d = app.rt.display;
    root = d.newGroup(parent);
    engine::Group& g = *root;
    const double cx = app._W / 2.0, cy = app._H / 2.0;
    const double panelTop = cy - panelHeight / 2, left = cx - panelWidth / 2 + 52;
    auto bg = app.frame(g, "log_bg");
    bg->x = cx;
    bg->y = cy;

    auto title = d.newText(g, {"Battle Log", app.front, 32 + app.frontSize, std::nullopt});
    title->x = cx + app.frontX;
    title->y = panelTop + 62 + app.frontY;

    // The drag area lies under the rows: a touch anywhere on the list scrolls it.
    top = panelTop + viewTop;
    dragArea = d.newRect(g, left - 16, top, panelWidth - 72, viewHeight);
    dragArea->isVisible = false;
    dragArea->isHitTestable = true;
    dragArea->addTouchListener([this](const engine::TouchEvent& e) { return onListTouch(e); });

    list = d.newGroup(g);
    if (!entries.is_array() || entries.empty()) {
        auto none = d.newText(*list, {"No attacks yet", app.front, 22 + app.frontSize, std::nullopt});
        none->x = cx + app.frontX;
        none->y = top + viewHeight / 2 + app.frontY;
    }
    int index = 0;
    for (const nlohmann::json& entry : entries.is_array() ? entries : nlohmann::json::array()) {
        const RowText text = rowText(entry);
        Row row;
        row.group = d.newGroup(*list);
        row.restY = top + index * rowHeight;
        auto headline = d.newText(*row.group, {text.headline, app.front, 19 + app.frontSize, std::nullopt});
        headline->anchorX = 0;
        headline->x = left + app.frontX;
        headline->y = 16 + app.frontY;
        auto detail = d.newText(*row.group, {text.detail, app.front, 16 + app.frontSize, std::nullopt});
        detail->anchorX = 0;
        detail->x = left + 18 + app.frontX;
        detail->y = 39 + app.frontY;
        // Ten dice a side and a computer's reason can outrun the panel: such a line is drawn
        // smaller rather than over the frame.
        const double room = panelWidth - 120;
        for (engine::Text* t : {headline.get(), detail.get()})
            if (t && t->width > room) t->xScale = t->yScale = room / t->width;
        auto rule = app.frame(*row.group, "log_rule");
        rule->x = cx - 8;
        rule->y = rowHeight - 3;
        row.group->name = "log_row_" + std::to_string(index + 1);
        rows.push_back(std::move(row));
        ++index;
    }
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

    keyListener = app.rt.input.addKeyListener([this](const engine::KeyEvent& e) {
        if (e.keyName != "back") return false;
        if (e.phase == engine::KeyEvent::Phase::Up) close();
        return true;  // the log, not the game's exit question, answers the back key while it is up
    });
}

BattleLogPanel::~BattleLogPanel() {
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    if (auto* r = root.get()) r->removeSelf();
}

double BattleLogPanel::maxScroll() const {
    return std::max(0.0, static_cast<double>(rows.size()) * rowHeight - viewHeight);
}

void BattleLogPanel::scrollBy(double dy) {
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
        g->isVisible = g->y >= top - 0.5 && g->y + rowHeight <= top + viewHeight + 0.5;
    }
}

std::vector<int> BattleLogPanel::shownRows() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto* g = rows[i].group.get(); g && g->isVisible) shown.push_back(static_cast<int>(i));
    return shown;
}

bool BattleLogPanel::onListTouch(const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) {
        // The drag keeps the list even when the finger leaves it.
        app.rt.input.setFocus(e.target, e.id);
        dragLastY = e.y;
    } else if (e.phase == engine::TouchPhase::Moved) {
        scrollBy(e.y - dragLastY);
        dragLastY = e.y;
    }
    return true;
}

void BattleLogPanel::close() {
    if (closed) return;
    closed = true;
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    keyListener = 0;
    if (onClose)
        app.rt.timers.performWithDelay(
            0, [fn = onClose](int) { fn(); }, 1, root);
}

void BattleLogPanel::dump(nlohmann::json& out) const {
    nlohmann::json shown = nlohmann::json::array();
    for (int i : shownRows()) shown.push_back(i + 1);
    out = {{"rows", rows.size()}, {"offset", offset}, {"maxScroll", maxScroll()}, {"shownRows", shown}};
}

}  // namespace screens
