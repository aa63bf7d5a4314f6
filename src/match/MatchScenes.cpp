#include "match/MatchScenes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/AppContext.h"
#include "persistence/RecordStore.h"
#include "match/SceneGame.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"

namespace match {

std::optional<Board> readMapBoard(engine::Runtime& rt, int map, std::string& error) {
    // The boards document ships without an integrity file: the store reads it in developer mode
    // and never writes it.
    persistence::RecordStore store(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents);
    persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
    const auto [fullPath, relativePath] = maps.getFilename();
    BoardIndex index = buildBoardIndex(maps.fields(), "map_", relativePath, rt.log);
    auto it = index.find(map);
    if (it == index.end()) {
        error = fullPath.string() + ": has no map " + std::to_string(map);
        return std::nullopt;
    }
    return std::move(it->second);
}

void registerMatchScenes(app::AppContext& app) {
    MatchSources& sources = app.matchSources;
    if (!sources.mapBoard) {
        engine::Runtime& rt = app.rt;
        sources.mapBoard = [&rt](int map) {
            std::string error;
            std::optional<Board> board = readMapBoard(rt, map, error);
            if (!board) rt.log.prt("[SceneGame]: " + error);
            return board;
        };
    }
    const auto& args = app.launchArgs;
    if (!sources.seed && std::find(args.begin(), args.end(), "--seed") != args.end()) {
        engine::Random& random = app.rt.random;
        sources.seed = [&random] { return std::uint64_t(random.uniform(1, 1 << 30)); };
    }
    // "tap fort N": a tap on the centre of fort N's token, wherever the camera has moved it.
    engine::Runtime& rt = app.rt;
    rt.scriptCommands.add("tap", [&rt](const std::vector<std::string>& w, std::string& error) -> std::optional<bool> {
        if (w.size() != 3 || w[1] != "fort") return std::nullopt;
        auto* game = dynamic_cast<SceneGame*>(rt.scenes.currentScene());
        if (!game || !game->matchState()) {
            error = "no match is on screen";
            return false;
        }
        char* end = nullptr;
        const long no = std::strtol(w[2].c_str(), &end, 10);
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
        scenes.registerScene("SceneGame", [&app] { return std::make_unique<SceneGame>(app, app.matchSources); });
    if (!scenes.isRegistered("ScenePause"))
        scenes.registerScene("ScenePause", [&app] { return std::make_unique<screens::ScenePause>(app); });
    if (!scenes.isRegistered("SceneResult"))
        scenes.registerScene("SceneResult", [&app] { return std::make_unique<screens::SceneResult>(app); });
}

}  // namespace match
