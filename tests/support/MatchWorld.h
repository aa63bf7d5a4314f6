#pragma once
// The game started for real around a fresh documents folder and the build's resources (boards,
// frame tables, settings); pictures are FixedAssets' and audio is silent. Touches go through the
// engine's input like a player's, and time moves only through run().
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/AppContext.h"
#include "app/DirectMatch.h"
#include "app/Startup.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlMixer.h"
#include "match/playerTableJson.h"
#include "matchscreen/SceneGame.h"
#include "screens/Scenes.h"
#include "support/TempDir.h"

namespace matchworld {

inline std::filesystem::path freshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fortlink-match-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

struct MatchWorld {
    support::TempDir scratch{"fortlink-match"};  // removed last, once the game in it has stopped
    const std::filesystem::path& root = scratch.path;
    engine::Log log{false};
    engine::Files files{FORTLINK_DEFAULT_RESOURCES, root / "documents"};
    engine::FixedAssets assets;
    engine::SilentAudioDevice silent;
    std::unique_ptr<engine::sdl::SdlMixer> mixer;
    engine::Settings settings;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::AppContext> app;

    // realAudio: the real mixer on SDL's dummy driver, so sounds have their real lengths.
    explicit MatchWorld(bool realAudio = false) {
        log.setCapture(true);
        files.ensureDocumentsDir();
        settings.load(files.resourcePath("config/settings.json"));
        engine::AudioDevice* device = &silent;
        if (realAudio) {
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            mixer = std::make_unique<engine::sdl::SdlMixer>(log);
            if (mixer->open()) device = mixer.get();
        }
        rt = std::make_unique<engine::Runtime>(log, files, assets, *device, engine::Runtime::Config{});
        app = app::startUp(*rt, settings, {});
        rt->settle();
        // A first start on this device profile asks for leaderboard consent; say no, as a
        // player who only wants to play would.
        while (!rt->alerts.pending().empty()) rt->alerts.answer(2);
        rt->settle();
    }
    ~MatchWorld() {
        if (rt) rt->exit();
        app.reset();
        rt.reset();
        mixer.reset();
    }

    // A new match through the loading scene, with a fixed seed and the settings given.
    void startMatch(int map, const std::string& slots, int difficulty = 1, int speed = 1, uint64_t seed = 7) {
        app->matchSources.seed = [seed] { return seed; };
        std::string error;
        auto table = match::playerTableFromSlotList(slots, error);
        if (!table) throw std::runtime_error(error);
        app::startDirectMatch(*app, app::DirectMatch{map, *table, difficulty, speed});
        run(1100);
        if (!game()) throw std::runtime_error("the match scene did not come up");
    }
    void run(int ms) {
        for (int t = 0; t < ms; t += 16) rt->frame(std::min(16, ms - t));
    }
    match::SceneGame* game() const { return dynamic_cast<match::SceneGame*>(rt->scenes.currentScene()); }
    const match::MatchState& state() const { return *game()->matchState(); }
    void tapAt(double x, double y) {
        rt->input.tap(x, y);
        rt->settle();
    }
    void tapFort(int no) {
        engine::Point p = game()->fortScreenPosition(no);
        tapAt(p.x, p.y);
    }
    // A tap on the topmost shown picture of that frame; false when none is shown.
    bool tapShown(const std::string& frame) {
        const engine::DisplayObject* o = rt->findShown(frame);
        if (!o) return false;
        engine::Bounds b = o->contentBounds();
        tapAt(b.centerX(), b.centerY());
        return true;
    }
    // A point of the board that no fort token covers, below the top bar.
    engine::Point emptySpot() const {
        for (double y = 160; y <= 520; y += 20)
            for (double x = 100; x <= 860; x += 20) {
                bool clear = true;
                for (const match::Fort& f : state().allForts()) {
                    engine::Point p = game()->fortScreenPosition(f.no);
                    if (std::hypot(p.x - x, p.y - y) < 80) clear = false;
                }
                if (clear) return {x, y};
            }
        throw std::runtime_error("no free spot on the board");
    }
    int appHelp(const std::string& name) const { return app->database->getappHelp(name).value_or(-1); }
    std::string isover(const std::string& name) const { return app->database->getisover(name).value_or(""); }

    // Colour 1's forts: one with 1 troop, one with 2 or more (0 when the board has none).
    int ownFort(bool strong) const {
        for (const match::Fort& f : state().allForts())
            if (f.getFlag() == 1 && (strong ? f.getNumber() >= 2 : f.getNumber() == 1)) return f.no;
        return 0;
    }
    // A fort of another colour, linked to `from` or not.
    int enemyOf(int from, bool linked) const {
        const match::Fort& a = state().fort(from);
        for (const match::Fort& f : state().allForts())
            if (f.getFlag() != a.getFlag() && a.linksTo(f.no) == linked) return f.no;
        return 0;
    }
    // An own fort with 2+ troops and a linked enemy: an attack colour 1 can make now.
    std::pair<int, int> possibleAttack() const {
        for (const match::Fort& f : state().allForts()) {
            if (f.getFlag() != state().currentColour || f.getNumber() < 2) continue;
            for (int to : f.linkTable)
                if (state().fort(to).getFlag() != f.getFlag()) return {f.no, to};
        }
        return {0, 0};
    }
};

}  // namespace matchworld
