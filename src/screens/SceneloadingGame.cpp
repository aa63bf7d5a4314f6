#include "screens/SceneloadingGame.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "presentation/TextBox.h"
#include "screens/Ranking.h"
#include "screens/ResumeOffer.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

constexpr double loadingPanelScale = 0.7;
constexpr double buttonScale = 0.75;

// The ranking names its leaderboards "kv001.leaderboard.001" to "...003"; the hook numbers them.
Ranking rankingOf(screens::ScreenContext& app) {
    return Ranking(*app.database, [&app](const std::string& board, int value) {
        app.hooks.gameNetworkPost(board.empty() ? 0 : board.back() - '0', value);
    });
}

}  // namespace

void SceneloadingGame::create(const engine::SceneParams&) {
    multiplayer = savedMatchIsMultiplayer(*app.database);
    // The deduction is worked out now, from the window as it stands, so it is what a retreat
    // then applies.
    message = resumeMessage(multiplayer, multiplayer ? 0 : rankingOf(app).loseFen());

    auto& d = app.rt.display;
    double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;
    auto panel = app.frame(view(), "help_arms_bg");
    panel->x = cx;
    panel->y = cy;
    panel->xScale = panel->yScale = loadingPanelScale;
    double pw = panel->width * loadingPanelScale, ph = panel->height * loadingPanelScale;
    if (pw <= 0 || ph <= 0) pw = 640, ph = 440;  // no art: lay out as if the panel were there

    // The title ribbon stands on the panel's top edge, centred over the message and the buttons:
    // at the corner it looked misplaced over a centred panel.
    auto title = app.frame(view(), "save_top");
    title->setReferencePoint(engine::ReferencePoint::TopCenter);
    title->x = cx;
    title->y = cy - ph / 2 + 16;

    presentation::TextBoxOptions box;
    box.text = message;
    box.font = app.front;
    box.size = 30 + app.frontSize;
    // The box stays inside the panel's paper when the panel is narrower than the box.
    box.width = std::min(360.0, pw - 50);
    box.height = multiplayer ? 180 : 200;
    auto text = presentation::newTextBox(d, view(), box);
    text->x = cx + app.frontX;
    text->y = cy + app.frontY;
    text->name = "message";

    presentation::ButtonOptions r;
    r.defaultSrc = app.frame(view(), "btn_resume");
    r.overSrc = app.frame(view(), "btn_resume_1");
    // Side by side along the panel's bottom, inside its frame, however narrow the panel.
    const double half = std::max(pw / 4, 320 * buttonScale / 2 + 6);
    const double buttonsY = cy + ph / 2 - 82 * buttonScale / 2 - 28;
    r.x = cx - half;
    r.y = buttonsY;
    r.onRelease = [this](const presentation::ButtonEvent&) { resume(); };
    auto resumeButton = app.ui->newButton(view(), std::move(r));
    resumeButton->xScale = resumeButton->yScale = buttonScale;
    resumeButton->name = "btn_resume";

    presentation::ButtonOptions g;
    g.defaultSrc = app.frame(view(), "btn_restart");
    // Giving up a ranked match shows no pressed look.
    g.overSrc = app.frame(view(), multiplayer ? "btn_restart_1" : "btn_restart");
    g.x = cx + half;
    g.y = buttonsY;
    g.onRelease = [this](const presentation::ButtonEvent&) { giveUp(); };
    auto retreatButton = app.ui->newButton(view(), std::move(g));
    retreatButton->xScale = retreatButton->yScale = buttonScale;
    retreatButton->name = "btn_restart";
}

void SceneloadingGame::enter(const engine::SceneParams&) { app.U->prt("Showing overlay: " + name()); }
void SceneloadingGame::exit() { app.U->prt("Overlay removed: " + name()); }

void SceneloadingGame::resume() {
    app.music->ui_correct();
    app.s->SAVE_NUMBER = 1;
    GameArgs args;
    args.mode = "load";
    app.s->gotoSceneGame(args);
}

void SceneloadingGame::giveUp() {
    app.music->ui_correct();
    std::optional<persistence::HistoryEntry> history;
    if (app.savedMatchHistory) history = persistence::historyEntryFromJson(app.savedMatchHistory());
    if (!history) app.U->prt("[SceneloadingGame]: the retreated match cannot be read for the history");
    retreat(multiplayer, *app.s, std::move(history));
}

void SceneloadingGame::dump(nlohmann::json& out) const {
    out["resumePrompt"] = {{"message", message}, {"isMultiplayer", multiplayer}};
}

}  // namespace screens
