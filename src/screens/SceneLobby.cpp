/*
 * Mirrors the state of an online session on screen and moves on to the match when the session
 * starts playing. create() lays out empty texts, buttons and a QR group; refresh() then fills
 * them, once at creation and every 100 ms from enter() until exit(). Nothing is pushed to this
 * scene: button presses only call the session, and their effect shows when a later refresh reads
 * it back. shownCode remembers which code is drawn, and leaving stops refresh() from following the
 * session once the player goes back or the match opens.
 */
#include "screens/SceneLobby.h"

#include <nlohmann/json.hpp>

#include "screens/BackButton.h"
#include "screens/OnlineLook.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

using online::OnlineSession;

namespace {

// "482913" becomes "482 913"; a code of another length, the empty one included, is returned
// unchanged.
std::string spacedCode(const std::string& code) {
    return code.size() == 6 ? code.substr(0, 3) + " " + code.substr(3) : code;
}

}  // namespace

void SceneLobby::create(const engine::SceneParams&) {
    auto& d = app.rt.display;
    const double W = app.contentWidth, H = app.contentHeight, cx = W / 2, cy = H / 2;
    OnlineLook::panelScreen(app, view());
    // The texts and seat buttons share this group, and showCode() later adds the QR picture to it.
    layer = d.newGroup(view());
    const double left = cx - 210, right = cx + 190;
    title = OnlineLook::text(app, *layer, "lobbyTitle", "Online match", left, cy - 220, 34);
    OnlineLook::text(app, *layer, "codeLabel", "Match code", left, cy - 170, 24);
    codeText = OnlineLook::text(app, *layer, "matchCode", "", left, cy - 125, 54);
    qr = d.newGroup(*layer);
    status = OnlineLook::text(app, *layer, "lobbyStatus", "", cx, cy + 222, 22);
    // All five rows are made up front, whatever the number of seats, because the seats may not be
    // known yet; rows without a seat stay blank.
    for (int row = 0; row < seatRows; ++row) {
        const double y = cy - 170 + row * 64;
        seatTexts[static_cast<std::size_t>(row)] =
            OnlineLook::text(app, *layer, "seat" + std::to_string(row + 1), "", right - 60, y, 24);
        computerButtons[static_cast<std::size_t>(row)] = OnlineLook::button(
            app, *layer, "seatComputer" + std::to_string(row + 1), "Computer", right + 130, y, 130, 46,
            [this, row] {
                if (!app.online) return;
                const auto& seats = app.online->session().seats();
                // The seat is looked up at the tap, not when the button is made, so the row is
                // checked against the list as it is now and the seat's current colour is sent.
                if (static_cast<std::size_t>(row) < seats.size()) {
                    app.music->ui_correct();
                    app.online->session().giveToComputer(seats[static_cast<std::size_t>(row)].colour);
                }
            });
    }
    startButton = OnlineLook::button(app, *layer, "lobbyStart", "Start", right, cy + 170, 200, 60, [this] {
        if (!app.online) return;
        app.music->ui_correct();
        app.online->session().start();
    });
    newBackButton(app, view(), [this] {
        // Set before leaving the session, so that a refresh from here on no longer reads it or
        // opens the match.
        leaving = true;
        if (app.online) app.online->leave();
        app.s->gotoSceneMenu();
    });
    refresh();
}

void SceneLobby::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    // Removes the scene just left, but never this one.
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    ticker = app.rt.timers.performWithDelay(
        refreshMs, [this](int) { refresh(); }, 0);
}

void SceneLobby::exit() { app.rt.timers.cancel(ticker); }

// Needs app.online to be set, which refresh() checks before calling. A row past the last seat
// gives an empty text.
std::string SceneLobby::seatLine(int row) const {
    const auto& seats = app.online->session().seats();
    if (static_cast<std::size_t>(row) >= seats.size()) return "";
    const OnlineSession::SeatView& s = seats[static_cast<std::size_t>(row)];
    std::string who = s.colour == app.online->session().colour() ? "you"
                      : s.kind == "host"                         ? "host"
                                                                 : s.state;
    // The player's own seat is tested first, so it reads "you" whatever its state; a state not
    // named here reads "joined".
    if (s.colour == app.online->session().colour())
        who = "you";
    else if (s.state == "computer")
        who = "computer";
    else if (s.state == "waiting")
        who = "waiting...";
    else if (s.state == "away")
        who = "away";
    else
        who = "joined";
    const auto& setup = app.online->session().setup();
    // Until the setup is there the colour's number stands in for its name, as in "Colour 3:
    // waiting...".
    return (setup ? setup->colourName(s.colour) : "Colour " + std::to_string(s.colour)) + ": " + who;
}

void SceneLobby::showCode() {
    const std::string code = app.online->session().code();
    // refresh() calls this ten times a second, so the QR picture is rebuilt only when the code
    // changes.
    if (code == shownCode) return;
    shownCode = code;
    if (auto t = codeText.get()) t->setText(spacedCode(code));
    // The old picture goes even when the new code is empty, so no outdated code can be scanned.
    if (auto g = qr.get()) g->removeAll();
    if (!code.empty() && layer)
        qr = OnlineLook::qrCode(app, *layer, OnlineLook::joinAddress(app.online->server(), code),
                                app.contentWidth / 2 - 210, app.contentHeight / 2 + 40, 190);
}

void SceneLobby::refresh() {
    if (!app.online || leaving) {
        if (auto s = status.get()) s->setText(OnlineSession::unreachableMessage);
        return;
    }
    OnlineSession& session = app.online->session();
    showCode();
    // The host is recognised by holding colour 1; the Computer and Start buttons depend on this.
    const bool host = session.colour() == 1;
    // Gathered over all rows in the loop, so the Start button and the status line, which both need
    // it, must come after.
    bool waiting = false;
    const auto& seats = session.seats();
    for (int row = 0; row < seatRows; ++row) {
        if (auto t = seatTexts[static_cast<std::size_t>(row)].get()) t->setText(seatLine(row));
        // The size check comes first because there may be fewer seats than rows.
        const bool seatWaits = static_cast<std::size_t>(row) < seats.size() &&
                               seats[static_cast<std::size_t>(row)].state == "waiting";
        waiting = waiting || seatWaits;
        if (auto b = computerButtons[static_cast<std::size_t>(row)].get()) b->isVisible = host && seatWaits;
    }
    // A host with every seat filled still sees no Start outside the Lobby stage, for instance once
    // play has begun.
    if (auto b = startButton.get())
        b->isVisible = host && !waiting && session.stage() == OnlineSession::Stage::Lobby;
    std::string line;
    switch (session.stage()) {
        case OnlineSession::Stage::Idle:
        case OnlineSession::Stage::Connecting:
            line = "Connecting to the match server...";
            break;
        case OnlineSession::Stage::Lobby:
            line = host ? (waiting ? "Friends join with the code, or by scanning the picture."
                                   : "Every seat is taken.")
                        : "Waiting for the host to start.";
            break;
        case OnlineSession::Stage::Failed:
            line = session.error();
            break;
        case OnlineSession::Stage::Playing:
        case OnlineSession::Stage::Over:
            line = "The match begins.";
            break;
    }
    if (auto s = status.get()) s->setText(line);
    // The setup is required as well as the stage, since the map and the seat table are read from
    // it. Until both are there, the next tick tries again.
    if (session.stage() == OnlineSession::Stage::Playing && session.setup()) {
        // Stopping the timer and setting leaving make sure the match is opened once, not again on
        // each tick while the scenes change.
        app.rt.timers.cancel(ticker);
        leaving = true;
        nlohmann::json table = nlohmann::json::array();
        for (int i = 0; i < 5; ++i) {
            const online::SeatKind k = session.setup()->slots[static_cast<std::size_t>(i)];
            // Slots are numbered from 1 and an online seat is passed on as "player", whichever
            // device holds it: an online slots[2] gives slot 3, kind "player". Other kinds keep
            // their own text.
            table.push_back({{"slot", i + 1},
                             {"kind", k == online::SeatKind::Online ? "player" : online::seatKindText(k)}});
        }
        app.s->gotoSceneGame({session.setup()->map, table, "online"});
    }
}

void SceneLobby::dump(nlohmann::json& out) const {
    // Without a session the last code shown is reported, and the session's fields are left out.
    nlohmann::json lobby = {{"code", app.online ? app.online->session().code() : shownCode}};
    if (app.online) {
        const OnlineSession& session = app.online->session();
        lobby["stage"] = online::stageText(session.stage());
        lobby["colour"] = session.colour();
        lobby["error"] = session.error();
        // Built from shownCode, so it matches the QR picture on screen even if the session's code
        // has changed since the last refresh.
        lobby["joinAddress"] =
            shownCode.empty() ? "" : OnlineLook::joinAddress(app.online->server(), shownCode);
        nlohmann::json seats = nlohmann::json::array();
        for (const auto& s : session.seats())
            seats.push_back({{"colour", s.colour}, {"kind", s.kind}, {"state", s.state}});
        lobby["seats"] = seats;
    }
    if (auto s = status.get()) lobby["status"] = s->text();
    out["lobby"] = lobby;
}

}  // namespace screens
