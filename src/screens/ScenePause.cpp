/*
 * Shows the pause panel over a match and works on the match data that create takes from its
 * parameters. The log and the fort marks are made on demand: openLog hides the panel, showForts
 * hides the log and rings two forts, and hideForts and closeLog undo this in reverse. A restart
 * passes through askGiveUp to giveUp, which hands the match data to the result. The marks' timer,
 * the open question and the speed listeners outlast the calls that start them, so their handles
 * are kept for exit to release.
 */
#include "screens/ScenePause.h"

#include <nlohmann/json.hpp>

#include "match/BoardGenerator.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

void ScenePause::create(const engine::SceneParams& params) {
    const nlohmann::json& p = params.get();
    // Starts as an empty array, so the log panel gets a list even when no battles were passed or
    // the value is of another type.
    battleLog = nlohmann::json::array();
    if (p.is_object()) {
        isMultiplayer = p.value("isMultiplayer", false);
        if (p.contains("playerNumTable")) players = p["playerNumTable"];
        if (p.contains("sceneNumber") && p["sceneNumber"].is_number_integer())
            map = p["sceneNumber"].get<int>();
        if (p.contains("battleLog") && p["battleLog"].is_array()) battleLog = p["battleLog"];
        if (p.contains("luck")) luck = p["luck"];
        if (p.contains("fortPlaces")) fortPlaces = p["fortPlaces"];
        if (p.contains("history")) history = p["history"];
    }
    auto dim = app.rt.display.newImage(view(), "image/pause_bg.png");
    dim->x = app.contentWidth / 2.0;
    dim->y = app.contentHeight / 2.0;
    // The dimming picture stays outside this group, so it neither drops with the panel nor
    // vanishes when the log hides it.
    panel = app.rt.display.newGroup(view());
    const double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;
    auto bg = app.frame(*panel, "help_arms_bg");
    bg->x = cx;
    bg->y = cy;
    bg->xScale = bg->yScale = panelScale;
    double ph = bg->height * panelScale;
    if (ph <= 0) ph = 480;  // no art: lay out as if the panel were there

    // Top to bottom: resume, restart, menu, the speed label and its three items.
    const double step = ph / 6.5;
    // One step lies above the first row, four between the first and last, and one and a half
    // below. At a height of 480 a step is about 73.8, which puts resume about 166 above the centre
    // and the speed items about 129 below.
    const double top = cy - ph / 2 + step;
    button("btn_resume", cx, top, [this] {
        app.music->ui_correct();
        app.s->continue_();
    });
    button("btn_restart", cx, top + step, [this] {
        app.music->ui_correct();
        askGiveUp();
    });
    button("btn_menu", cx, top + 2 * step, [this] {
        app.music->ui_correct();
        app.s->gotoSceneMenu();  // the saved match stays: the menu offers to resume it
    });
    auto label = app.frame(*panel, "imgSpeed");
    label->x = cx;
    label->y = top + 3 * step;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        presentation::ButtonOptions o = presentation::framePair(app, *panel, "btn" + n, true);
        o.x = cx + (i - 1) * 110;
        o.y = top + 4 * step;
        speedItems[i] = app.ui->newImage(*panel, std::move(o));
        speedItems[i]->name = "btn" + n;
    }
    selectSpeed(app.database->getappHelp("speed").value_or(1));

    // A generated board's code under the panel, for a friend to type in.
    if (auto code = match::generatedMapCode(map)) {
        auto caption =
            app.rt.display.newText(*panel, {"Board " + match::boardCodeText(*code), app.front,
                                            26 + app.frontSize, engine::Color{255, 244, 214, 255}});
        caption->x = cx + app.frontX;
        caption->y = cy + ph / 2 + 26 + app.frontY;
        caption->name = "boardCode";
    }

    // The log sits on the panel's top-left corner, where the options overlay has its close.
    const double pw = bg->width > 0 ? bg->width * panelScale : 416;
    // With the fallback sizes, 416 by 480, this is 184 left of the centre and 216 above it.
    button("btn_log", cx - pw / 2 + 24, cy - ph / 2 + 24, [this] {
        app.music->ui_correct();
        openLog();
    });
}

void ScenePause::openLog() {
    // A second log would replace the open one and destroy it while in use.
    if (log) return;
    if (auto* p = panel.get()) p->isVisible = false;
    log = std::make_unique<BattleLogPanel>(
        app, view(), battleLog.get(), [this] { closeLog(); },
        [this](int from, int to) { showForts(from, to); });
}

// A row's two forts on the board beneath: the log steps aside, a ring marks each fort, and a
// tap anywhere (or a few seconds) brings the log back.
void ScenePause::showForts(int from, int to) {
    // Keys are fort numbers as text and values are x, y pairs: an entry "7" holding [120, 80] puts
    // fort 7 at x 120, y 80. A fort with no such pair gives no point.
    const nlohmann::json& places = fortPlaces.get();
    auto place = [&](int fort) -> std::optional<engine::Point> {
        const auto it = places.is_object() ? places.find(std::to_string(fort)) : places.end();
        if (it == places.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number())
            return std::nullopt;
        return engine::Point{(*it)[0].get<double>(), (*it)[1].get<double>()};
    };
    const auto a = place(from), b = place(to);
    // Both places are needed before anything changes, so an unknown fort leaves the log in view.
    if (!a || !b || !log) return;
    // Clears an earlier pair and its timer. It must come before the log is hidden, because
    // hideForts shows the log again.
    hideForts();
    log->setShown(false);
    auto& d = app.rt.display;
    marks = d.newGroup(view());
    marks->name = "logMarks";
    for (const auto& [p, word] : {std::pair{*a, "attacker"}, std::pair{*b, "defender"}}) {
        auto ring = d.newImage(*marks, "image/fight_1.png");
        ring->x = p.x;
        ring->y = p.y;
        ring->name = std::string("mark_") + word;
        auto label =
            d.newText(*marks, {word, app.front, 26 + app.frontSize, engine::Color{255, 255, 255, 255}});
        label->x = p.x + app.frontX;
        label->y = p.y + 62 + app.frontY;
    }
    // Added last, so it lies over the rings and labels and catches a tap anywhere, though it is
    // not drawn.
    auto back = d.newRect(*marks, 0, 0, app.contentWidth, app.contentHeight);
    back->isVisible = false;
    back->isHitTestable = true;
    back->addTouchListener([this](const engine::TouchEvent& e) {
        // Put off by a zero-delay timer because hideForts removes the group holding this
        // rectangle, whose listener is still running.
        if (e.phase == engine::TouchPhase::Ended)
            app.rt.timers.performWithDelay(
                0, [this](int) { hideForts(); }, 1, engine::DisplayRef(marks));
        return true;
    });
    // The handle is kept so that hideForts can cancel it; otherwise the timer of one pair could
    // take down the next pair early.
    marksTimer = app.rt.timers.performWithDelay(fortsShownMs, [this](int) { hideForts(); });
}

// Also runs with nothing marked, from showForts and closeLog; then it just makes sure an open log
// is shown.
void ScenePause::hideForts() {
    app.rt.timers.cancel(marksTimer);
    marksTimer = {};
    if (auto* m = marks.get()) m->removeSelf();
    marks.reset();
    if (log) log->setShown(true);
}

void ScenePause::closeLog() {
    // The marks go first, or they would stay on the board with no log to return to.
    hideForts();
    log.reset();
    if (auto* p = panel.get()) p->isVisible = true;
}

// Everything made here goes into the panel, so it drops and hides together with it.
engine::Ref<presentation::Button> ScenePause::button(const std::string& frame, double x, double y,
                                                     std::function<void()> onRelease) {
    return presentation::frameButton(app, *panel, frame, x, y, std::move(onRelease));
}

// Give Up sits right under Resume and costs a ranked loss, so a slip of the finger is asked about
// first; only "Give up" goes on.
void ScenePause::askGiveUp() {
    // Nonzero while the question is open, so repeated taps do not stack alerts.
    if (giveUpQuestion) return;
    giveUpQuestion = app.rt.alerts.show("", giveUpMessage, {"Give up", "Keep playing"}, [this](int answer) {
        // Cleared before acting on the answer, so the question can be asked again after "Keep
        // playing" and exit does not cancel an alert already answered.
        giveUpQuestion = 0;
        if (answer == 1) giveUp();
    });
}

void ScenePause::giveUp() {
    ResultArgs args;
    args.map = map;
    args.playerTable = players;
    args.luck = luck;
    args.history = history;
    if (isMultiplayer) {
        // No winner: the result overlay shows the failure title and ranks nothing.
        args.type = "win";
        args.isMultiplayer = true;
    } else {
        args.type = "lose";
    }
    app.s->gotoResult(args);
}

void ScenePause::selectSpeed(int speed) {
    for (int i = 0; i < 3; ++i)
        if (auto* item = speedItems[i].get())
            if (auto* chosen = item->child(2)) chosen->isVisible = i + 1 == speed;
}

// Reads the choice back from the visible mark. After selectSpeed(2) this gives 2; a stored speed
// of 5 marks no item and gives 0.
int ScenePause::selectedSpeed() const {
    for (int i = 0; i < 3; ++i)
        if (auto* item = speedItems[i].get())
            if (auto* chosen = item->child(2); chosen && chosen->isVisible) return i + 1;
    return 0;
}

void ScenePause::enter(const engine::SceneParams&) {
    app.U->prt("Showing overlay: " + name());
    const std::string& from = app.rt.scenes.previousName();
    // The scene left earlier is dropped unless it is also the current one, which lies beneath this
    // overlay and is needed for resuming.
    if (!from.empty() && from != app.rt.scenes.currentName()) app.rt.scenes.removeScene(from);
    app.special->down(panel, dropMs);
    for (int i = 0; i < 3; ++i) {
        auto* item = speedItems[i].get();
        if (!item) continue;
        // The new speed is marked and saved on lift-off, with no separate confirmation when the
        // overlay closes.
        speedListeners[i] = item->addTouchListener([this, speed = i + 1](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Ended) {
                selectSpeed(speed);
                app.database->updataappHelp("speed", speed);
            }
            return true;
        });
    }
}

void ScenePause::dump(nlohmann::json& out) const {
    // logOpen stays true while forts are marked, since the log is then hidden but not destroyed.
    // The "board" and "log" keys appear only when there is something to report.
    nlohmann::json pause = {{"logOpen", log != nullptr}, {"fortsMarked", marks.get() != nullptr}};
    if (match::generatedMapCode(map)) pause["board"] = match::mapCaption(map);
    if (log) log->dump(pause["log"]);
    out["pause"] = std::move(pause);
}

void ScenePause::exit() {
    app.U->prt("Overlay removed: " + name());
    // The timer and the question both call back into this object, so neither may be left pending
    // after the overlay goes.
    app.rt.timers.cancel(marksTimer);
    if (giveUpQuestion) app.rt.alerts.cancel(giveUpQuestion);
    giveUpQuestion = 0;
    log.reset();
    for (int i = 0; i < 3; ++i) {
        if (auto* item = speedItems[i].get()) item->removeTouchListener(speedListeners[i]);
        speedListeners[i] = 0;
    }
}

}  // namespace screens
