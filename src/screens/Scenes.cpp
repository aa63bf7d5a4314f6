/*
 * Turns requests such as "go to the map" or "show the result" into calls on the scene manager, and
 * stores what a finished match changes. Plain scenes go through fadeTo and modal ones through
 * overlay; a match goes through gotoScene, which enters SceneLoading first and passes it the real
 * target. Board pictures are requested before the change to a scene that needs them. The result
 * overlay calls back into recordResult, which writes everything in one transaction, and its
 * leaderboard scores wait in an outbox that sendPosts empties in order.
 */
#include "screens/Scenes.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "match/BoardGenerator.h"
#include "persistence/database.h"
#include "presentation/frameNames.h"
#include "screens/ScreenContext.h"

namespace screens {

// The form is a fixed array of map, player table and mode, so the positions must match fromParams.
// A missing map is written as null, which fromParams does not take for an integer and so leaves
// empty.
nlohmann::json GameArgs::toParams() const {
    return nlohmann::json::array({map ? nlohmann::json(*map) : nlohmann::json(), playerTable.get(), mode});
}

GameArgs GameArgs::fromParams(const nlohmann::json& params) {
    GameArgs args;
    if (!params.is_array()) return args;
    if (params.size() > 0 && params[0].is_number_integer()) args.map = params[0].get<int>();
    if (params.size() > 1) args.playerTable = params[1];
    if (params.size() > 2 && params[2].is_string()) args.mode = params[2].get<std::string>();
    return args;
}

Scenes::Scenes(screens::ScreenContext& app) : app(app) {}

// Each route asks this before it changes anything on the scene manager, so a name that is not
// registered costs a log line and the current scene stays.
bool Scenes::known(const std::string& name) const {
    if (app.rt.scenes.isRegistered(name)) return true;
    app.rt.log.prt("[Scenes]: no scene named " + name + " in this build; staying here");
    return false;
}

void Scenes::fadeTo(const std::string& name, nlohmann::json params) {
    if (!known(name)) return;
    engine::GotoOptions go;
    go.effect = engine::GotoOptions::Effect::CrossFade;
    go.time = fadeMs;
    go.params = std::move(params);
    app.rt.scenes.gotoScene(name, go);
}

void Scenes::overlay(const std::string& name, nlohmann::json params) {
    if (!known(name)) return;
    engine::OverlayOptions o;
    o.isModal = true;
    o.params = std::move(params);
    app.rt.scenes.showOverlay(name, o);
}

void Scenes::gotoSceneMenu() { fadeTo("SceneMenu", nlohmann::json::object()); }
void Scenes::gotoSceneMap() { fadeTo("SceneMap", nlohmann::json::object()); }
void Scenes::gotoSceneMap(int board) { fadeTo("SceneMap", {{"board", board}}); }
void Scenes::gotoSceneBoardCode() { fadeTo("SceneBoardCode", nlohmann::json::object()); }
void Scenes::gotoSceneHistory() { fadeTo("SceneHistory", nlohmann::json::object()); }
void Scenes::gotoSceneReplay(std::int64_t historyId) { fadeTo("SceneReplay", {{"id", historyId}}); }
void Scenes::gotoSceneEncounters(int map) {
    // Requested before the fade, so the loading can already use the fade's time.
    needBoard(map);
    fadeTo("SceneEncounters", {{"map", map}});
}

void Scenes::gotoSceneLobby() { fadeTo("SceneLobby", nlohmann::json::object()); }
void Scenes::gotoSceneJoin() { fadeTo("SceneJoin", nlohmann::json::object()); }

void Scenes::gotoSceneHelp(int map) {
    // Asked before needBoard, so that no pictures are fetched for a scene that cannot open.
    if (!known("SceneHelp")) return;
    needBoard(map);
    engine::GotoOptions go;
    go.params = {{"num", map}};
    app.rt.scenes.gotoScene("SceneHelp", go);
}

void Scenes::gotoSceneGame(const GameArgs& args) {
    // The menu music ends here; a resumed match starts without the start cue.
    app.music->stop1();
    if (args.mode == "false") app.music->began();
    gotoScene("SceneGame", args);
}

// Skips gotoSceneGame on purpose of its route: neither stop1 nor the start cue is called for a
// restart.
void Scenes::restart(const GameArgs& args) { gotoScene(game, args); }

// Both scenes are checked first, since SceneLoading would otherwise open with a target it cannot
// reach. The map found here only decides which pictures to fetch; the parameters carry args
// unchanged, so a resumed match still arrives with a null map.
void Scenes::gotoScene(const std::string& target, const GameArgs& args) {
    if (!known("SceneLoading") || !known(target)) return;
    std::optional<int> map = args.map;
    if (!map && app.savedMatchMap) map = app.savedMatchMap();
    if (map) {
        needBoard(*map);
    } else {
        // A saved match whose board cannot be read here: any board may be needed.
        for (int m : presentation::frameNames::chooserMaps) needBoard(m);
    }
    engine::GotoOptions go;
    // Despite its key, "map" holds the whole array from toParams, not just the map number.
    go.params = {{"goto", target}, {"map", args.toParams()}};
    app.rt.scenes.gotoScene("SceneLoading", go);
}

void Scenes::needBoard(int map) {
    // A generated board's pictures are painted here, not fetched (the loading scene paints them).
    if (match::generatedMapCode(map)) return;
    app.rt.display.assets().fetchFirst(presentation::frameNames::boardPictures(map), true);
}

// A null battle log is replaced by an empty array, because ScenePause holds it as an array; the
// other extras may arrive as null.
void Scenes::pause(bool isMultiplayer, const nlohmann::json& playerTable, int map,
                   const PauseExtras& extras) {
    overlay("ScenePause", {{"isMultiplayer", isMultiplayer},
                           {"playerNumTable", playerTable},
                           {"sceneNumber", map},
                           {"battleLog", extras.battleLog.get().is_null() ? nlohmann::json::array()
                                                                          : extras.battleLog.get()},
                           {"luck", extras.luck.get()},
                           {"fortPlaces", extras.fortPlaces.get()},
                           {"history", extras.history.get()}});
}

void Scenes::gotoloadingGame() { overlay("SceneloadingGame", nlohmann::json::object()); }
void Scenes::gotoSceneOptions() { overlay("SceneOptions", nlohmann::json::object()); }

// The colour and the multiplayer flag are sent as null when unknown, and SceneResult's type checks
// turn that into its defaults. Luck, online and history are left out altogether when absent.
void Scenes::gotoResult(const ResultArgs& args) {
    app.music->stop2();
    nlohmann::json p = {{"r_scene", args.map}, {"r_player", args.playerTable.get()}, {"r_type", args.type}};
    p["r_nowturn"] = args.nowturn ? nlohmann::json(*args.nowturn) : nlohmann::json();
    p["r_isMultiplayer"] = args.isMultiplayer ? nlohmann::json(*args.isMultiplayer) : nlohmann::json();
    if (!args.luck.get().is_null()) p["r_luck"] = args.luck.get();
    if (args.online) p["r_online"] = true;
    if (!args.history.get().is_null()) p["r_history"] = args.history.get();
    overlay("SceneResult", std::move(p));
}

void Scenes::continue_() { app.rt.scenes.hideOverlay(); }

// Nothing is erased here: the saved match is marked as over by two flags, kept as the strings
// "true" and "false".
void Scenes::deleteSave() {
    app.database->updateisover("isgameover", "true");
    app.database->updateisover("isMultiplayer", "false");
}

// Posts go straight to the hook, unlike in recordResult. The callback captures the context and not
// this, so the returned Ranking does not depend on the Scenes object.
Ranking Scenes::ranking() const {
    screens::ScreenContext& ctx = app;
    return Ranking(*ctx.database, [&ctx](const std::string& leaderboard, int value) {
        // The hook names the boards 1 (level), 2 (wins), 3 (points): the identifiers' last digit.
        ctx.hooks.gameNetworkPost(leaderboard.back() - '0', value);
    });
}

// Returns the level change for a ranked match and nothing otherwise. A failed commit still returns
// the change that was worked out, but sends no posts and makes no backup.
std::optional<LevelChange> Scenes::recordResult(const FinishedMatch& match) {
    persistence::Database& database = *app.database;
    // The leaderboards are another file: the posts wait in the outbox, stored with the result.
    std::vector<std::pair<std::string, int>> posts;
    Ranking rules(database,
                  [&posts](const std::string& board, int value) { posts.emplace_back(board, value); });
    std::optional<LevelChange> change;
    bool stored = false;
    {
        // The inner block ends the transaction before sendPosts and backup run, so neither works
        // on a result that is still open.
        persistence::Database::Transaction result = database.transaction();
        // --- everything a result changes is written from here ...
        deleteSave();
        // Only a missing or zero value is raised to 1; a higher one is left alone.
        if (match.opensEveryMap && database.getappHelp("isHelp").value_or(0) == 0)
            database.updataappHelp("isHelp", 1);
        if (match.history) database.addHistory(*match.history);
        if (match.ranked) {
            rules.winorlose(match.won);
            change = rules.levelNum(match.won, match.opponents);
            // The win count is read after winorlose has run and goes to the front of the posts, so
            // it is queued before the level and points.
            if (match.won)
                posts.insert(posts.begin(), {leaderboardWins, database.getappHelp("allWin").value_or(0)});
            if (match.luck) database.addLuckTotals(*match.luck);
        }
        // The board number is the identifier's last digit: one ending in "003" gives '3' - '0',
        // which is 3.
        for (const auto& [board, value] : posts) database.queuePost(board.back() - '0', value);
        // --- ... to here.
        stored = result.commit();
    }
    if (!stored) return change;  // the write failure was reported; nothing changed to post
    sendPosts();
    database.backup();
    return change;
}

// Sends the stored values straight to the hook, without the outbox; a value the database does not
// have is skipped.
void Scenes::postHeldScores() {
    persistence::Database& database = *app.database;
    screens::ScreenContext& ctx = app;
    // The hook names the boards by the identifiers' last digit.
    auto post = [&ctx](std::string_view board, int value) {
        ctx.hooks.gameNetworkPost(board.back() - '0', value);
    };
    if (auto held = database.getwinner()) {
        post(leaderboardLevel, held->level);
        post(leaderboardPoints, held->point);
    }
    if (auto wins = database.getappHelp("allWin")) post(leaderboardWins, *wins);
}

// Only the last accepted entry is remembered, which is enough because the order is kept: with
// entries 4, 5 and 6 pending and 6 refused, taken is 5 and entry 6 waits for the next call.
void Scenes::sendPosts() {
    persistence::Database& database = *app.database;
    const std::vector<persistence::Database::PendingPost> pending = database.pendingPosts();
    int64_t taken = 0;
    for (const auto& post : pending) {
        // In order: one the service cannot take now waits, and so do the ones after it.
        if (!app.hooks.gameNetworkPostOnce(post.board, post.value, post.key)) break;
        taken = post.post;
    }
    // Zero means that not even the first entry was taken, so nothing is marked as delivered.
    if (taken > 0) database.postsDelivered(taken);
}

// These wrappers apply the ranking rules on their own, outside the transaction and the outbox that
// recordResult uses.
void Scenes::winorlose(bool won) { ranking().winorlose(won); }
LevelChange Scenes::levelNum(bool won, int opponents) { return ranking().levelNum(won, opponents); }
int Scenes::loseFen() const { return ranking().loseFen(); }

}  // namespace screens
