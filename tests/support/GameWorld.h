#pragma once
// The game started for real around a fresh documents folder and a resources folder whose frame
// table names every frame the menu and the options overlay use (100 x 80 each, the panel
// 900 x 600; the pictures themselves are FixedAssets' 100 x 100). Audio is silent; touches go
// through the engine's input and the scene manager like a player's.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Startup.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "screens/Scenes.h"
#include "support/TempDir.h"

namespace gameworld {

inline std::filesystem::path freshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fortlink-screens-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

inline void writeFrameTable(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const char* names[] = {"btn_start",
                           "btn_option",
                           "btn_gamecenter",
                           "googleplay",
                           "btn_facebook",
                           "btn_moregame",
                           "help_arms_bg",
                           "help_arms_close",
                           "btn_music",
                           "btn_sound",
                           "btn_odds",
                           "imgSpeed",
                           "btn1",
                           "btn2",
                           "btn3"};
    std::string json = R"({"width":2048,"height":2048,"frames":[)";
    int n = 0;
    auto add = [&](const std::string& name, int w, int h) {
        json += (n ? "," : "") + std::string(R"({"name":")") + name + R"(","x":0,"y":0,"width":)" +
                std::to_string(w) + R"(,"height":)" + std::to_string(h) + "}";
        ++n;
    };
    for (const char* name : names) {
        bool panel = std::string(name) == "help_arms_bg";
        add(name, panel ? 900 : 100, panel ? 600 : 80);
        add(std::string(name) + "_1", panel ? 900 : 100, panel ? 600 : 80);
    }
    for (int i = 1; i <= 10; ++i) add("flag_" + std::to_string(i), 120, 110);
    json += "]}";
    std::ofstream(file) << json;
}

// A scene that only records what it was given, standing in for the screens built elsewhere.
struct StandIn : engine::Scene {
    std::function<void(const engine::SceneParams&)> onCreate, onEnter;
    void create(const engine::SceneParams& p) override {
        if (onCreate) onCreate(p);
    }
    void enter(const engine::SceneParams& p) override {
        if (onEnter) onEnter(p);
    }
};

struct GameWorld {
    support::TempDir scratch{"fortlink-screens"};  // removed last, once the game in it has stopped
    const std::filesystem::path& root = scratch.path;
    engine::Log log{false};
    engine::Files files{root / "resources", root / "documents"};
    engine::FixedAssets assets;
    engine::SilentAudioDevice silent;
    engine::Settings settings;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::AppContext> app;

    GameWorld() {
        log.setCapture(true);
        writeFrameTable(files.resourcePath("image/ui.json"));
        settings.set("socialPage", "https://social.example/page");
        settings.set("catalogPage", "https://catalog.example/games");
    }
    ~GameWorld() {
        if (rt) rt->exit();
        app.reset();
        rt.reset();
    }
    // Builds the runtime; `before` may register stand-in scenes before start-up runs.
    void start(const std::function<void(engine::Runtime&)>& before = {}, engine::DeviceInfo device = {}) {
        engine::Runtime::Config config;
        if (!device.model.empty()) config.device = device;
        rt = std::make_unique<engine::Runtime>(log, files, assets, silent, config);
        if (before) before(*rt);
        app = app::startUp(*rt, settings, {});
        rt->settle();
        // The desktop profile counts as a Google device, whose first start asks for leaderboard
        // consent; these worlds play a player who declines, so the menu is what they see.
        const auto& up = rt->alerts.pending();
        if (!up.empty() && up.front().message.find("Google Play Game Services") != std::string::npos)
            rt->alerts.answer(2);
    }
    void run(int ms) {
        for (int t = 0; t < ms; t += 16) rt->frame(16);
    }
    // The last object named `name` in draw order (the topmost), or null.
    engine::DisplayObject* named(const std::string& name) {
        engine::DisplayObject* found = nullptr;
        std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& o) {
            if (o.name == name) found = &o;
            if (auto* g = dynamic_cast<engine::Group*>(&o))
                for (auto& c : g->children()) walk(*c);
        };
        walk(rt->display.stage());
        return found;
    }
    void tapOn(const std::string& name) {
        auto* o = named(name);
        if (!o) throw std::runtime_error("nothing named " + name);
        auto b = o->contentBounds();
        rt->input.tap(b.centerX(), b.centerY());
        rt->settle();
    }
    template <class S = StandIn>
    static void standIn(engine::Runtime& rt, const std::string& name,
                        std::function<void(StandIn&)> setUp = {}) {
        rt.scenes.registerScene(name, [setUp] {
            auto s = std::make_unique<StandIn>();
            if (setUp) setUp(*s);
            return s;
        });
    }
};

}  // namespace gameworld
