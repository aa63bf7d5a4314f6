// Frame time of the flow's screens as a player sees them: the real start-up on the shipped
// resources, then one engine frame (16 ms) plus a full draw with the SDL software renderer on a
// surface of the content area. The chooser is measured while its strip slides between pages, the
// tutorial at its first step (hand bobbing over the board, instruction box up).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Startup.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"
#include "screens/Scenes.h"

namespace {

struct FlowWorld {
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

    FlowWorld() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::string pattern = (std::filesystem::temp_directory_path() / "fortlink-bench-XXXXXX").string();
        documents = mkdtemp(pattern.data());
        files = std::make_unique<engine::Files>(FORTLINK_DEFAULT_RESOURCES, documents);
        assets = std::make_unique<engine::sdl::SdlAssets>(*files, log, content, 1.0);
        assets->mapFont(app::gameFontName, app::gameFontPath(files->resourceDir()));
        settings.load(files->resourcePath("config/settings.json"));
        rt = std::make_unique<engine::Runtime>(log, *files, *assets, silent, engine::Runtime::Config{device, 1});
        game = app::startUp(*rt, settings, {});
        while (!rt->alerts.pending().empty()) rt->alerts.answer(2);  // the first launch's login question
        run(1000);
        screen = std::make_unique<engine::sdl::SurfaceTarget>(*assets, content.width, content.height);
    }
    ~FlowWorld() {
        rt->exit();
        screen.reset();
        game.reset();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }
    void run(int ms) {
        for (int t = 0; t < ms; t += 16) rt->frame(16);
    }
    void frame() {
        rt->frame(16);
        screen->draw(rt->display.stage());
    }
};

void ChooserFrameWhileSliding(benchmark::State& state) {
    FlowWorld world;
    world.game->database->updataappHelp("isHelp", 1);  // all sixteen buttons on the strip
    world.game->s->gotoSceneMap();
    world.run(600);
    world.screen->draw(world.rt->display.stage());  // pictures are made on their first draw
    bool left = true;
    int frames = 0;
    for (auto _ : state) {
        // A new swipe every 30 frames keeps the strip moving for the whole measurement.
        if (frames++ % 30 == 0) {
            world.rt->input.touch(engine::TouchPhase::Began, 0, 600, 560);
            world.rt->input.touch(engine::TouchPhase::Moved, 0, left ? 400 : 800, 560);
            world.rt->input.touch(engine::TouchPhase::Ended, 0, left ? 400 : 800, 560);
            left = !left;
        }
        world.frame();
    }
}
BENCHMARK(ChooserFrameWhileSliding)->Unit(benchmark::kMillisecond);

void TutorialFrameAtTheFirstStep(benchmark::State& state) {
    FlowWorld world;
    world.game->s->gotoSceneHelp(5);
    world.run(300);
    world.screen->draw(world.rt->display.stage());
    for (auto _ : state) world.frame();
}
BENCHMARK(TutorialFrameAtTheFirstStep)->Unit(benchmark::kMillisecond);

}  // namespace
