#pragma once
// The game as the benchmarks run it: the real start-up on the shipped resources in a fresh
// documents folder, the SDL software renderer drawing on a surface of the content area.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/Startup.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace bench {

struct BenchWorld {
    std::filesystem::path documents;
    engine::Log log{false};
    std::unique_ptr<engine::Files> files;
    engine::DeviceInfo device = engine::DeviceProfiles::desktopDefault();
    engine::ContentArea content = engine::ContentArea::forDevice(device);
    std::unique_ptr<engine::sdl::SdlAssets> assets;
    engine::SilentAudioDevice silent;
    engine::Settings settings;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::AppContext> game;
    std::unique_ptr<engine::sdl::SurfaceTarget> screen;

    // Starts the game and lets it run `settleMs`; with `answerLogin` the first launch's login
    // question is answered with its second button (before and after the settling, whenever it
    // comes), without it the question stays open as a player who ignores it leaves it.
    explicit BenchWorld(int settleMs, bool answerLogin = true) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::string pattern = (std::filesystem::temp_directory_path() / "fortlink-bench-XXXXXX").string();
        documents = mkdtemp(pattern.data());
        files = std::make_unique<engine::Files>(FORTLINK_DEFAULT_RESOURCES, documents);
        assets = std::make_unique<engine::sdl::SdlAssets>(*files, log, content, 1.0);
        assets->mapFont(app::gameFontName, app::gameFontPath(files->resourceDir()));
        settings.load(files->resourcePath("config/settings.json"));
        rt = std::make_unique<engine::Runtime>(log, *files, *assets, silent,
                                               engine::Runtime::Config{device, 1});
        game = app::startUp(*rt, settings, {});
        if (answerLogin) answerAlerts();
        run(settleMs);
        if (answerLogin) answerAlerts();
        screen = std::make_unique<engine::sdl::SurfaceTarget>(*assets, content.width, content.height);
    }
    ~BenchWorld() {
        rt->exit();
        screen.reset();
        game.reset();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    void run(int ms) {
        for (int t = 0; t < ms; t += 16) rt->frame(16);
    }
    // One engine frame (16 ms) and a full draw of the stage.
    void frame() {
        rt->frame(16);
        screen->draw(rt->display.stage());
    }
    void answerAlerts() {
        while (!rt->alerts.pending().empty()) rt->alerts.answer(2);
    }
};

}  // namespace bench
