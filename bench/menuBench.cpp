// Frame time of the main menu as a player sees it: the real start-up on the shipped resources,
// then one engine frame (16 ms of effects, sprites and transitions) plus a full draw of the stage
// with the SDL software renderer on a surface of the content area.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "screens/Scenes.h"

namespace {

// Past the menu's fade, the first launch's login question answered: the menu as it is played.
struct MenuWorld : bench::BenchWorld {
    MenuWorld() : BenchWorld(1000, true) {}
};

// The first launch only: the login question's box and dimming over the menu.
struct FirstLaunchMenuWorld : bench::BenchWorld {
    FirstLaunchMenuWorld() : BenchWorld(1000, false) {}
};

void MenuFrame(benchmark::State& state) {
    MenuWorld world;
    for (auto _ : state) {
        world.frame();
    }
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond);

void MenuWithLoginQuestionFrame(benchmark::State& state) {
    FirstLaunchMenuWorld world;
    for (auto _ : state) {
        world.frame();
    }
}
BENCHMARK(MenuWithLoginQuestionFrame)->Unit(benchmark::kMillisecond);

void MenuWithOptionsFrame(benchmark::State& state) {
    MenuWorld world;
    world.game->s->gotoSceneOptions();
    world.run(600);
    for (auto _ : state) {
        world.frame();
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
