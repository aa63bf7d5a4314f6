/*
 * Lists the stored matches under two lines of totals and opens the tapped one as a replay.
 * create() reads the matches and builds one row for each in the same order, so one index serves
 * both matches and rows. Rows keep a fixed resting height; scrolling changes a single offset, from
 * which layoutRows() sets every row's place and visibility. Touches go to one invisible area over
 * the list, and the row meant is worked out from the finger's height and the offset.
 */
#include "screens/SceneHistory.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "match/BoardGenerator.h"
#include "presentation/frameNames.h"
#include "screens/BackButton.h"
#include "screens/BoardPictures.h"
#include "screens/LuckTotals.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

namespace names = presentation::frameNames;
constexpr engine::Color brown{110, 66, 44, 255};
constexpr engine::Color wonInk{46, 120, 40, 255};
constexpr engine::Color lostInk{170, 48, 36, 255};
// Shared by the row layout, the touch area and the limit for the totals' width.
constexpr double rowWidth = 820;
// A finger that moves less than this between touch and release taps rather than drags.
constexpr double tapSlop = 12;

// Any number other than 0, 1 and 2 reads as Expert, not just 3.
const char* difficultyName(int d) {
    switch (d) {
        case 0:
            return "Easy";
        case 1:
            return "Normal";
        case 2:
            return "Hard";
        default:
            return "Expert";
    }
}

// Puts a comma wherever the digits still to come are a multiple of three: 1234567 gets one before
// the 2 (six left) and one before the 5 (three left). n must not be negative, as a minus sign
// would count as a digit.
std::string groupedThousands(std::int64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A missing key or a value that is not a whole number reads as 0, which lies outside the keys 1 to
// 6 and so selects no caption or emblem.
int seatNumber(const nlohmann::json& seat, const char* key) {
    auto it = seat.find(key);
    return it != seat.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

SceneHistory::~SceneHistory() {
    // The listener captures this, so it must not outlive the scene. exit() sets the number to 0,
    // which leaves work here only if the scene goes without an exit.
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
}

std::vector<std::string> SceneHistory::totalsLines(const persistence::HistoryTotals& t,
                                                   const std::vector<std::string>& luck) {
    // Built from the arguments alone, one part for each difficulty, such as "Easy: 3 won of 5",
    // with three spaces between parts.
    std::string first;
    for (int d = 0; d < persistence::HistoryTotals::difficulties; ++d) {
        const auto i = static_cast<std::size_t>(d);
        if (!first.empty()) first += "   ";
        first += std::string(difficultyName(d)) + ": " + std::to_string(t.wins[i]) + " won of " +
                 std::to_string(t.matches[i]);
    }
    if (t.hotSeat > 0) first += "   Hot-seat: " + std::to_string(t.hotSeat);
    std::string second = "Best winning streak: " + std::to_string(t.bestStreak);
    // Only the second luck line is used, and it is left out when there are fewer than two.
    if (luck.size() > 1) second += "   " + luck[1];
    second += "   Dice rolled: " + groupedThousands(t.dice);
    return {first, second};
}

SceneHistory::RowText SceneHistory::rowText(const persistence::HistorySummary& m) {
    RowText t;
    if (m.hotSeat) {
        // The winner is stored as a colour, but the caption goes by the seat's key, so the seat is
        // looked up first. If no seat matches, key stays 0 and the match reads "Given up".
        int key = 0;
        for (const auto& seat : m.seats)
            if (seatNumber(seat, "colour") == m.winner) key = seatNumber(seat, "key");
        t.outcome = key >= 1 && key <= 6
                        ? std::string(names::colourCaptions[static_cast<std::size_t>(key - 1)]) + " won"
                        : "Given up";
    } else {
        t.outcome = m.result == "won" ? "Won" : m.result == "lost" ? "Lost" : "Given up";
    }
    // The stored board text comes first, then the code worked out from a generated map's number,
    // and last the plain map number.
    const std::string board = !m.board.empty()                 ? "Board " + m.board
                              : match::generatedMapCode(m.map) ? "Board " + match::mapCaption(m.map)
                                                               : "Map " + std::to_string(m.map);
    // An online match marks the seat this device played.
    bool online = false;
    // is_object() is tested first because value() throws on JSON that is not an object.
    for (const auto& seat : m.seats) online = online || (seat.is_object() && seat.value("you", false));
    // Online goes before hot-seat, and the difficulty is named only when the match was neither.
    const std::string kind = online ? "Online" : m.hotSeat ? "Hot-seat" : difficultyName(m.difficulty);
    t.details = board + "   " + kind + "   " + std::to_string(m.turns) + (m.turns == 1 ? " turn" : " turns");
    t.date = m.finished;
    return t;
}

void SceneHistory::create(const engine::SceneParams&) {
    auto& d = app.rt.display;
    auto bg = d.newImage(view(), "image/background.png");
    bg->x = app.contentWidth / 2.0;
    bg->y = app.contentHeight / 2.0;
    // Enlarges the background but never shrinks it. The larger ratio covers both directions: a 960
    // x 640 picture on a 1200 x 640 area is scaled by 1.25. The size test avoids dividing by zero.
    if (bg->width > 0 && bg->height > 0) {
        const double s = std::max(app.contentWidth / bg->width, app.contentHeight / bg->height);
        if (s > 1) bg->xScale = bg->yScale = s;
    }
    auto panel = d.newImage(view(), names::historyPicture("history_bg"));
    panel->x = app.contentWidth / 2.0;
    panel->y = app.contentHeight / 2.0;
    auto title = d.newText(view(), {"Your matches", app.front, 32 + app.frontSize, std::nullopt});
    title->x = app.contentWidth / 2.0 + app.frontX;
    title->y = 66 + app.frontY;
    title->name = "history_title";

    matches = app.database->historyList();
    buildTotals();

    // Leaves 26 units free at the foot. Set before layoutRows(), which hides rows by this height.
    viewHeight = app.contentHeight - listTop - 26;
    auto dragArea = d.newRect(view(), app.contentWidth / 2.0 - rowWidth / 2, listTop, rowWidth, viewHeight);
    // Not drawn but still hit, so a touch anywhere in the list's window arrives at one listener,
    // whichever row lies there.
    dragArea->isVisible = false;
    dragArea->isHitTestable = true;
    dragArea->addTouchListener([this](const engine::TouchEvent& e) { return onListTouch(e); });
    list = d.newGroup(view());
    if (matches.empty()) {
        auto none = d.newText(*list, {"No finished match yet: every match you finish is kept here.",
                                      app.front, 22 + app.frontSize, std::nullopt});
        none->x = app.contentWidth / 2.0 + app.frontX;
        none->y = listTop + viewHeight / 2 + app.frontY;
    }
    for (std::size_t i = 0; i < matches.size(); ++i) buildRow(matches[i], i);
    layoutRows();
    newBackButton(app, view(), [this] { back(); });
}

void SceneHistory::buildTotals() {
    totals = totalsLines(app.database->historyTotals(), luckTotalsLines(*app.database));
    for (std::size_t i = 0; i < totals.size(); ++i) {
        auto t = app.rt.display.newText(view(), {totals[i], app.front, 18 + app.frontSize, brown});
        t->x = app.contentWidth / 2.0 + app.frontX;
        t->y = 100 + 26.0 * static_cast<double>(i) + app.frontY;
        const double room = rowWidth;
        // Only a line that is too wide is shrunk: one 1000 wide is scaled to 0.82 to fit the 820.
        if (t->width > room) t->xScale = t->yScale = room / t->width;
        t->name = "history_totals_" + std::to_string(i + 1);
    }
}

void SceneHistory::buildRow(const persistence::HistorySummary& m, std::size_t index) {
    auto& d = app.rt.display;
    Row row;
    row.id = m.id;
    // The row's top at offset 0. It stays fixed, and layoutRows() subtracts the offset from it.
    row.restY = listTop + static_cast<double>(index) * rowHeight;
    row.group = d.newGroup(*list);
    engine::Group& g = *row.group;
    g.name = "history_row_" + std::to_string(index + 1);
    // Only the group's y is ever set, so x values inside a row are screen positions while y values
    // count from the row's top.
    const double left = app.contentWidth / 2.0 - rowWidth / 2;
    auto plate = d.newImage(g, names::historyPicture("history_row"));
    plate->x = app.contentWidth / 2.0;
    plate->y = rowHeight / 2;

    // The board: the chooser's preview of a shipped map, or of a generated board painted in this
    // run (the one just played). Any other generated board gets a plain plate the preview's size
    // with its code: painting every board of the list would hold the screen up.
    const bool generated = match::generatedMapCode(m.map).has_value();
    // A match with a stored board text is not taken for a shipped map, even if its number is in
    // the chooser's list.
    const bool shipped =
        !generated && m.board.empty() &&
        std::find(names::chooserMaps.begin(), names::chooserMaps.end(), m.map) != names::chooserMaps.end();
    if (shipped || (generated && app.boardPictures && app.boardPictures->ready(m.map))) {
        auto thumb = d.newImage(g, BoardPictures::previewFile(m.map));
        thumb->x = left + 62;
        thumb->y = rowHeight / 2;
        // Scaled to a height of 76, so a picture 152 high gets 0.5. One without a height keeps its
        // scale instead of dividing by zero.
        if (thumb->height > 0) thumb->xScale = thumb->yScale = 76 / thumb->height;
    } else {
        buildPlainThumbnail(g, left + 62, rowHeight / 2,
                            m.board.empty() ? match::mapCaption(m.map) : m.board);
    }
    const RowText text = rowText(m);
    // In a hot-seat match any winner gives the green ink, since the result is told by colour and
    // not from one player's side.
    const bool won = m.hotSeat ? m.winner != 0 : m.result == "won";
    auto outcome = d.newText(g, {text.outcome, app.front, 26 + app.frontSize, won ? wonInk : lostInk});
    outcome->anchorX = 0;
    outcome->x = left + 124 + app.frontX;
    outcome->y = 30 + app.frontY;
    auto details = d.newText(g, {text.details, app.front, 17 + app.frontSize, brown});
    details->anchorX = 0;
    details->x = left + 124 + app.frontX;
    details->y = 64 + app.frontY;
    auto date = d.newText(g, {text.date, app.front, 16 + app.frontSize, brown});
    // Anchored at the right edge, so dates of different lengths end in line, 22 from the row's
    // end.
    date->anchorX = 1;
    date->x = left + rowWidth - 22 + app.frontX;
    date->y = 30 + app.frontY;

    // The opponents: each one's portrait with its side's emblem, colour 1 (the player) left out.
    double x = left + 420;
    for (const auto& seat : m.seats) {
        // In a hot-seat match colour 1 is shown like the other seats.
        if (seatNumber(seat, "colour") == 1 && !m.hotSeat) continue;
        const std::string image = seat.value("image", std::string());
        // Skipped before x moves on, so a seat without a picture leaves no gap between the faces.
        if (image.empty()) continue;
        auto face = app.frame(g, image);
        face->x = x;
        face->y = rowHeight / 2 + 2;
        if (face->height > 0) face->xScale = face->yScale = 64 / face->height;
        const int key = seatNumber(seat, "key");
        if (key >= 1 && key <= 6) {
            auto badge = d.newImage(g, names::historyPicture("story_emblem_" + std::to_string(key)));
            badge->x = x + 20;
            badge->y = rowHeight / 2 + 26;
            badge->xScale = badge->yScale = 0.8;
        }
        x += 58;
    }
    // open() uses the same index for rows and matches, so rows must be added in the order of
    // matches.
    rows.push_back(std::move(row));
}

void SceneHistory::buildPlainThumbnail(engine::Group& g, double x, double y, const std::string& caption) {
    constexpr double w = 100, h = 76;
    auto& d = app.rt.display;
    auto plate = d.newRect(g, x - w / 2, y - h / 2, w, h);
    plate->fill = {148, 178, 92, 255};  // the boards' grass
    plate->stroke = brown;
    plate->strokeWidth = 3;
    plate->name = "history_plain_board";
    auto text = d.newText(g, {caption, app.front, 17 + app.frontSize, engine::Color{255, 250, 236, 255}});
    text->x = x + app.frontX;
    text->y = y + app.frontY;
    // Keeps 5 units free at each side: a caption 120 wide is scaled by 90 / 120 = 0.75.
    if (text->width > w - 10) text->xScale = text->yScale = (w - 10) / text->width;
}

double SceneHistory::maxScroll() const {
    // A list shorter than its window gives 0, not a negative number, which also keeps the range
    // valid for the clamp in scrollBy().
    return std::max(0.0, static_cast<double>(rows.size()) * rowHeight - viewHeight);
}

void SceneHistory::scrollBy(double dy) {
    // dy is the finger's movement, positive downwards. Pulling down by 20 at offset 50 gives 30
    // and brings earlier rows back.
    offset = std::clamp(offset - dy, 0.0, maxScroll());
    layoutRows();
}

// Only rows lying whole inside the list's window are shown, so none runs over the figures.
void SceneHistory::layoutRows() {
    for (Row& row : rows) {
        auto* g = row.group.get();
        if (!g) continue;
        g->y = row.restY - offset;
        // The half unit on both edges keeps a row that lies exactly on the edge from vanishing
        // through rounding.
        g->isVisible = g->y >= listTop - 0.5 && g->y + rowHeight <= listTop + viewHeight + 0.5;
    }
}

std::vector<int> SceneHistory::shownRows() const {
    std::vector<int> shown;
    // These indexes count from 0; dump() adds 1 to match the rows' names.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto* g = rows[i].group.get(); g && g->isVisible) shown.push_back(static_cast<int>(i));
    return shown;
}

bool SceneHistory::onListTouch(const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) {
        // With the focus set, the moves and the end of this touch keep coming here after the
        // finger leaves the area.
        app.rt.input.setFocus(e.target, e.id);
        dragLastY = e.y;
        dragged = false;
    } else if (e.phase == engine::TouchPhase::Moved) {
        // Stays set for the rest of the touch, so a finger that wanders off and returns to its
        // start does not open a row.
        if (std::abs(e.y - e.yStart) >= tapSlop) dragged = true;
        // Scrolls by the step since the last event, even for moves too small to count as a drag.
        scrollBy(e.y - dragLastY);
        dragLastY = e.y;
    } else if (e.phase == engine::TouchPhase::Ended && !dragged && std::abs(e.y - e.yStart) < tapSlop) {
        // Turns the screen height into a height within the whole list. With rows 100 high, a tap
        // 70 below listTop at offset 150 gives 220, which is index 2.
        const double inList = e.y - listTop + offset;
        // A negative height must not reach the unsigned cast. One past the last row is left to
        // open(), which ignores it.
        if (inList >= 0) open(static_cast<std::size_t>(inList / rowHeight));
    }
    return true;
}

void SceneHistory::open(std::size_t index) {
    if (index >= rows.size()) return;
    app.music->ui_correct();
    // The board is asked for by map number before the scene changes; the replay itself is given
    // the match's id.
    if (index < matches.size()) app.s->needBoard(matches[index].map);
    app.s->gotoSceneReplay(rows[index].id);
}

void SceneHistory::back() { app.s->gotoSceneMenu(); }

void SceneHistory::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    keyListener = app.rt.input.addKeyListener([this](const engine::KeyEvent& e) {
        // Other keys are passed on. Both phases of "back" are claimed, but the screen is left on
        // release only.
        if (e.keyName != "back") return false;
        if (e.phase == engine::KeyEvent::Phase::Up) {
            app.music->ui_correct();
            back();
        }
        return true;
    });
}

void SceneHistory::exit() {
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    // Zeroed so that the destructor does not remove the same listener again.
    keyListener = 0;
    app.special->clear();
}

void SceneHistory::dump(nlohmann::json& out) const {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& m : matches)
        entries.push_back({{"id", m.id}, {"result", m.result}, {"turns", m.turns}, {"map", m.map}});
    nlohmann::json shown = nlohmann::json::array();
    for (int i : shownRows()) shown.push_back(i + 1);
    out["history"] = {{"totals", totals},         {"rows", rows.size()}, {"offset", offset},
                      {"maxScroll", maxScroll()}, {"shownRows", shown},  {"matches", entries}};
}

}  // namespace screens
