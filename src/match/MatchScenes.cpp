/*
 * Connects the match to the application at start-up. registerMatchScenes fills the context's match
 * sources with functions that read from one shared MatchStorage, then adds the script command and
 * the scene factories. Sources and scenes that are already set are left alone, so replacements
 * must be in place before the call. The sources borrow from the storage, and the exit listener
 * takes them down together.
 */
#include "match/MatchScenes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/AppContext.h"
#include "match/SceneGame.h"
#include "persistence/RecordStore.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"

namespace match {

// The members are built in the order they are declared in the struct: the store comes first
// because the two readers are built on it, and the saved match takes its record from maps.
MatchStorage::MatchStorage(engine::Runtime& rt, persistence::Database& database)
    : store(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents),
      maps(store, rt.log),
      battles(store, rt.log),
      game(maps.Game(), database, rt.log) {}

void registerMatchScenes(app::AppContext& app) {
    MatchSources& sources = app.matchSources;
    if (!sources.mapBoard) {
        sources.storage = std::make_shared<MatchStorage>(app.rt, *app.database);
        MatchStorage& files = *sources.storage;
        persistence::WriteFailureNotice* writeFailures = app.writeFailures.get();
        files.store.setWriteFailureHandler([writeFailures] {
            if (writeFailures) writeFailures->report();
        });
        // Holds a plain reference into the storage, valid only while sources.storage keeps it
        // alive. The board is copied out, so a match can change its own without touching the
        // loaded one.
        sources.mapBoard = [&files](int map) -> std::optional<Board> {
            if (const Board* board = files.maps.getMapDataTable(map)) return *board;
            return std::nullopt;
        };
        sources.resume = [&files](int difficulty, int speed, std::string& error) {
            std::optional<MatchState> state = files.game.resume(files.maps, files.battles, difficulty, speed);
            if (!state) error = "the saved match cannot be rebuilt";
            return state;
        };
        sources.saver = &files.game;
        // The store writes the held records when the application exits (its own listener,
        // added first, runs first); then it goes, while the runtime it listens to still exists.
        app.rt.appEvents.add([&sources](engine::AppEvents::Kind kind) {
            if (kind != engine::AppEvents::Kind::Exit) return;
            // These three point into the storage, so they are emptied before it is released; a
            // later caller finds them empty instead of dangling.
            sources.mapBoard = nullptr;
            sources.resume = nullptr;
            sources.saver = nullptr;
            sources.storage.reset();
        });
    }
    const auto& args = app.launchArgs;
    // Without the flag the seed function stays empty. With it, each call draws a number from the
    // runtime's random source, so the seeds depend on how many draws came before.
    if (!sources.seed && std::find(args.begin(), args.end(), "--seed") != args.end()) {
        engine::Random& random = app.rt.random;
        sources.seed = [&random] { return std::uint64_t(random.uniform(1, 1 << 30)); };
    }
    // "tap fort N": a tap on the centre of fort N's token, wherever the camera has moved it.
    engine::Runtime& rt = app.rt;
    rt.scriptCommands.add(
        "tap", [&rt](const std::vector<std::string>& w, std::string& error) -> std::optional<bool> {
            if (w.size() != 3 || w[1] != "fort") return std::nullopt;
            // The cast gives null both when there is no current scene and when it is another kind,
            // so one check covers both.
            auto* game = dynamic_cast<SceneGame*>(rt.scenes.currentScene());
            if (!game || !game->matchState()) {
                error = "no match is on screen";
                return false;
            }
            char* end = nullptr;
            const long no = std::strtol(w[2].c_str(), &end, 10);
            // The range check comes before the narrowing to int below, so a huge number is refused
            // rather than cut down to some valid fort.
            if (*end != '\0' || no < 1 || no > game->matchState()->fortCount()) {
                error = "'" + w[2] + "' is not a fort of this board (1.." +
                        std::to_string(game->matchState()->fortCount()) + ")";
                return false;
            }
            const engine::Point p = game->fortScreenPosition(int(no));
            rt.input.tap(p.x, p.y);
            rt.settle();
            return true;
        });
    // A test may have put a stand-in there first.
    auto& scenes = app.rt.scenes;
    if (!scenes.isRegistered("SceneGame"))
        scenes.registerScene("SceneGame",
                             [&app] { return std::make_unique<SceneGame>(app, app.matchSources); });
    if (!scenes.isRegistered("ScenePause"))
        scenes.registerScene("ScenePause", [&app] { return std::make_unique<screens::ScenePause>(app); });
    if (!scenes.isRegistered("SceneResult"))
        scenes.registerScene("SceneResult", [&app] { return std::make_unique<screens::SceneResult>(app); });
}

}  // namespace match
