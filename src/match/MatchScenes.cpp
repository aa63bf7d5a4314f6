#include "match/MatchScenes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "engine/Files.h"
#include "match/SceneGame.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"

namespace match {

std::optional<Board> readMapBoard(const std::filesystem::path& file, int map, std::string& error) {
    std::optional<std::string> text = engine::Files::readAll(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    const std::string key = "map_" + std::to_string(map);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains(key) || !doc[key].is_object()) {
        error = file.string() + ": " + key + ": no such board";
        return std::nullopt;
    }
    const nlohmann::json& m = doc[key];
    Board board;
    for (int no = 1;; ++no) {
        auto fort = m.find("fort_" + std::to_string(no));
        if (fort == m.end() || !fort->is_object()) break;
        BoardFort f;
        f.no = no;
        const nlohmann::json info = fort->value("info", nlohmann::json::object());
        f.x = info.value("x", 0.0);
        f.y = info.value("y", 0.0);
        f.yield = info.value("yield", 0);
        f.sign = info.value("sign", 0.0);
        f.kind = fort->value("nodeType", 1);
        for (const auto& r : fort->value("road", nlohmann::json::array()))
            if (r.is_number_integer()) f.road.push_back(r.get<int>());
        board.forts.push_back(std::move(f));
    }
    return board;
}

void registerMatchScenes(app::AppContext& app) {
    MatchSources& sources = app.matchSources;
    if (!sources.mapBoard) {
        const std::filesystem::path file = app.rt.files.resourcePath("dat/maps.json");
        engine::Log& log = app.rt.log;
        sources.mapBoard = [file, &log](int map) {
            std::string error;
            std::optional<Board> board = readMapBoard(file, map, error);
            if (!board) log.prt("[SceneGame]: " + error);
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
