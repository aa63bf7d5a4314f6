// Frame time of the main menu as a player sees it: the real start-up on the shipped resources,
// then one engine frame (16 ms of effects, sprites and transitions) plus a full draw of the stage
// with the SDL software renderer on a surface of the content area.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Startup.h"
#include "screens/Scenes.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

struct MenuWorld {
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

    MenuWorld() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::string pattern = (std::filesystem::temp_directory_path() / "fortlink-bench-XXXXXX").string();
        documents = mkdtemp(pattern.data());
        files = std::make_unique<engine::Files>(FORTLINK_DEFAULT_RESOURCES, documents);
        assets = std::make_unique<engine::sdl::SdlAssets>(*files, log, content, 1.0);
        assets->mapFont(app::gameFontName, app::gameFontPath(files->resourceDir()));
        settings.load(files->resourcePath("config/settings.json"));
        rt = std::make_unique<engine::Runtime>(log, *files, *assets, silent, engine::Runtime::Config{device, 1});
        game = app::startUp(*rt, settings, {});
        for (int t = 0; t < 1000; t += 16) rt->frame(16);  // past the menu's fade
        screen = std::make_unique<engine::sdl::SurfaceTarget>(*assets, content.width, content.height);
    }
    ~MenuWorld() {
        rt->exit();
        screen.reset();
        game.reset();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }
};

void MenuFrame(benchmark::State& state) {
    MenuWorld world;
    for (auto _ : state) {
        world.rt->frame(16);
        world.screen->draw(world.rt->display.stage());
    }
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond);

void MenuWithOptionsFrame(benchmark::State& state) {
    MenuWorld world;
    world.game->s->gotoSceneOptions();
    for (int t = 0; t < 600; t += 16) world.rt->frame(16);
    for (auto _ : state) {
        world.rt->frame(16);
        world.screen->draw(world.rt->display.stage());
    }
}
BENCHMARK(MenuWithOptionsFrame)->Unit(benchmark::kMillisecond);

void StartUpToMenu(benchmark::State& state) {
    for (auto _ : state) {
        MenuWorld world;
        benchmark::DoNotOptimize(world.rt->scenes.currentName());
    }
}
BENCHMARK(StartUpToMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
