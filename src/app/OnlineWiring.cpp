#include "app/OnlineWiring.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>

#include "app/AppContext.h"
#include "engine/WebSocket.h"
#include "match/MatchStorage.h"
#include "matchscreen/SceneGame.h"
#include "screens/Scenes.h"

namespace app {

namespace {

// The page talks to the server it was loaded from; the program to the setting "server".
std::string serverAddress(AppContext& app) {
    const std::string page = engine::WebSocket::pageServer();
    return page.empty() ? app.settings.get("server") : page;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

match::SceneGame* matchScreen(AppContext& app) {
    if (app.rt.scenes.currentName() != "SceneGame") return nullptr;
    return dynamic_cast<match::SceneGame*>(app.rt.scenes.currentScene());
}

bool holds(AppContext& app, const std::string& what) {
    online::OnlineSession& session = app.online->session();
    if (what == "code") return !session.code().empty();
    if (what == "full") {
        if (session.seats().empty()) return false;
        for (const auto& s : session.seats())
            if (s.state == "waiting") return false;
        return true;
    }
    if (what == "match") {
        match::SceneGame* game = matchScreen(app);
        return game && game->online() && !app.rt.scenes.isTransitioning() && !app.rt.scenes.hasPending();
    }
    if (what == "turn") {
        match::SceneGame* game = matchScreen(app);
        return game && game->online() && game->matchState() && game->online()->mayAct(*game->matchState());
    }
    if (what == "over") return app.rt.scenes.overlayName() == "SceneResult";
    return false;
}

// One move of a plain player, through the screen's own controls.
bool playOne(AppContext& app, std::string& error) {
    match::SceneGame* game = matchScreen(app);
    if (!game || !game->online() || !game->matchState()) {
        error = "no online match is on screen";
        return false;
    }
    const match::MatchState& s = *game->matchState();
    if (!game->online()->mayAct(s)) {
        error = "it is not this device's turn";
        return false;
    }
    const int colour = s.currentColour;
    for (const match::Fort& f : s.allForts()) {
        if (f.getFlag() != colour || f.getNumber() < 2) continue;
        for (int to : f.linkTable)
            if (s.fort(to).getFlag() != colour && s.fort(to).getNumber() <= f.getNumber()) {
                game->touchFort(f.no);
                game->touchFort(to);
                return true;
            }
    }
    game->pressEndTurn();
    return true;
}

// Plays this device's turns as a plain player until the result is up, or until the screen has
// shown `shown` events of the log (so another device can be looked at in the same position).
bool playUntil(AppContext& app, std::optional<std::size_t> shown, int seconds, std::string& error) {
    online::OnlineGame& game = *app.online;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const auto reached = [&] {
        if (holds(app, "over")) return true;
        match::SceneGame* screen = matchScreen(app);
        return shown && screen && screen->online() && screen->online()->shown() >= *shown;
    };
    while (!reached()) {
        if (std::chrono::steady_clock::now() > end || app.rt.system.exitRequested() ||
            game.session().stage() == online::OnlineSession::Stage::Failed) {
            error = "online play: not " +
                    (shown ? "at event " + std::to_string(*shown) : std::string("at the result")) + " (" +
                    online::stageText(game.session().stage()) + ": " + game.session().error() + ")";
            return false;
        }
        if (holds(app, "turn") && !playOne(app, error)) return false;
        // The screen's time runs ahead of the network's: four frames for each look at it. With
        // every event shown the screen only waits for the next one, and so does this loop (it
        // shares the machine with the other devices of a test).
        match::SceneGame* screen = matchScreen(app);
        const bool caughtUp = screen && screen->online() && screen->matchState() &&
                              screen->online()->caughtUp(*screen->matchState()) && !holds(app, "turn");
        game.poll(caughtUp ? 5 : 0);
        for (int i = 0; i < 4; ++i) app.rt.frame(16);
    }
    return true;
}

std::optional<bool> onlineCommand(AppContext& app, const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) {
        error = "usage: online host|join|computer|start|wait|play|play-to-end|play-to-event|rejoin|drop ...";
        return false;
    }
    online::OnlineGame& game = *app.online;
    const std::string& what = w[1];
    if (what == "host" && (w.size() == 4 || w.size() == 5)) {
        online::MatchSetup setup;
        setup.map = std::atoi(w[2].c_str());
        const std::vector<std::string> kinds = splitCommas(w[3]);
        if (kinds.size() != 5) {
            error = "online host MAP K1,K2,K3,K4,K5 [DIFFICULTY]";
            return false;
        }
        if (w.size() == 5) {
            if (w[4].size() != 1 || w[4][0] < '0' || w[4][0] > '0' + match::expertDifficulty) {
                error =
                    "the difficulty is 0 (easy) to " + std::to_string(match::expertDifficulty) + " (expert)";
                return false;
            }
            setup.difficulty = w[4][0] - '0';
        }
        for (std::size_t i = 0; i < 5; ++i) {
            std::optional<online::SeatKind> k = online::seatKindFromText(kinds[i]);
            if (!k) {
                error = "a slot is none, computer or online, not '" + kinds[i] + "'";
                return false;
            }
            setup.slots[i] = *k;
        }
        game.host(setup);
        app.s->gotoSceneLobby();
        return true;
    }
    if (what == "join" && w.size() == 3) {
        game.join(w[2]);
        app.s->gotoSceneLobby();
        return true;
    }
    if (what == "computer" && w.size() == 3) {
        game.session().giveToComputer(std::atoi(w[2].c_str()));
        return true;
    }
    if (what == "start" && w.size() == 2) {
        game.session().start();
        return true;
    }
    if (what == "rejoin" && w.size() == 2) {
        if (!game.rejoinKept()) {
            error = "no seat is kept";
            return false;
        }
        app.s->gotoSceneLobby();
        return true;
    }
    if (what == "drop" && w.size() == 2) {
        game.session().leave();
        return true;
    }
    if (what == "play" && w.size() == 2) return playOne(app, error);
    if (what == "play-to-end" && w.size() == 3)
        return playUntil(app, std::nullopt, std::atoi(w[2].c_str()), error);
    if (what == "play-to-event" && w.size() == 4)
        return playUntil(app, static_cast<std::size_t>(std::max(0, std::atoi(w[2].c_str()))),
                         std::atoi(w[3].c_str()), error);
    if (what == "wait" && w.size() == 4) {
        const int seconds = std::atoi(w[3].c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // Frames on the virtual clock, the network in real time: a computer's turn shows in a
        // moment, and the server's answers are waited for.
        while (!holds(app, w[2])) {
            if (std::chrono::steady_clock::now() > end || app.rt.system.exitRequested()) {
                error = "online wait " + w[2] + ": not within " + w[3] + " s (" +
                        online::stageText(game.session().stage()) + ": " + game.session().error() + ")";
                return false;
            }
            game.poll(2);
            app.rt.frame(16);
        }
        return true;
    }
    error =
        "usage: online host MAP KINDS [DIFFICULTY] | join CODE | computer COLOUR | start | wait WHAT SECONDS "
        "| play | play-to-end SECONDS | play-to-event N SECONDS | rejoin | drop";
    return false;
}

}  // namespace

void connectOnline(AppContext& app) {
    match::MatchStorage* storage = app.matchSources.storage.get();
    persistence::Record* seat = storage ? &storage->store.create("Online").record : nullptr;
    auto boards = [&app](int map) -> const match::Board* {
        match::MatchStorage* s = app.matchSources.storage.get();
        return s ? s->maps.getMapDataTable(map) : nullptr;
    };
    app.online = std::make_unique<online::OnlineGame>(serverAddress(app), boards, seat);
    // A seat kept from an earlier run: ask the server for it at once, and once it answers with the
    // match, go to it from the menu. A seat the server no longer knows is forgotten.
    // A page opened at "#join=CODE" (what the lobby's QR code holds) joins that match at once.
    const std::string joinCode = engine::WebSocket::pageJoinCode();
    auto rejoining =
        std::make_shared<bool>(!joinCode.empty() ? app.online->join(joinCode) : app.online->rejoinKept());
    app.rt.timers.performWithDelay(
        16,
        [&app, rejoining](int) {
            if (!app.online) return;
            app.online->poll();
            if (!*rejoining) return;
            const online::OnlineSession::Stage stage = app.online->session().stage();
            if (stage == online::OnlineSession::Stage::Connecting) return;
            if (stage == online::OnlineSession::Stage::Lobby ||
                stage == online::OnlineSession::Stage::Playing) {
                // The server may answer before the menu is up (a page fetches what the menu
                // shows first): the jump waits for it. A player who went on elsewhere stays.
                const std::string scene = app.rt.scenes.currentName();
                if (scene.empty() || app.rt.scenes.isTransitioning() || app.rt.scenes.hasPending()) return;
                *rejoining = false;
                if (scene == "SceneMenu") app.s->gotoSceneLobby();
                return;
            }
            *rejoining = false;
            if (app.online->session().lastRefusal().size()) app.online->leave();
        },
        0);
    app.rt.scriptCommands.add("online", [&app](const std::vector<std::string>& w, std::string& error) {
        return onlineCommand(app, w, error);
    });
    // The seat appEvents keep until the application exits: the session goes with the storage.
    app.rt.appEvents.add([&app](engine::AppEvents::Kind kind) {
        if (kind == engine::AppEvents::Kind::Exit) app.online.reset();
    });
}

}  // namespace app
