// Frame time of the match screen with the battle panel up, as a player sees it during an attack:
// the real start-up on the shipped resources, a match on map 7 entered through the loading
// scene, an attack whose dice are tumbling; then one engine frame (16 ms of timers,
// transitions and sprites) plus a full draw with the SDL software renderer on a surface.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "app/DirectMatch.h"
#include "match/SceneGame.h"
#include "match/core/playerTableJson.h"
#include "screens/Scenes.h"

namespace {

struct MatchScreen : bench::BenchWorld {
    uint64_t seed = 1;

    MatchScreen() : BenchWorld(100) {}
    match::SceneGame* scene() const { return dynamic_cast<match::SceneGame*>(rt->scenes.currentScene()); }

    // A new match at speed 1 (the panel stays 2000 ms) and an attack of colour 1, so that the
    // panel is up with its dice starting to tumble.
    void armPanel() {
        for (;;) {
            game->matchSources.seed = [s = seed++] { return s; };
            std::string error;
            app::startDirectMatch(
                *game, {7, *match::playerTableFromSlotList("computer,computer,none,none,none", error), 1, 1});
            run(1200);
            const match::MatchState& s = *scene()->matchState();
            for (const match::Fort& f : s.allForts()) {
                if (f.getFlag() != 1 || f.getNumber() < 2) continue;
                for (int to : f.linkTable) {
                    if (s.fort(to).getFlag() == 1) continue;
                    scene()->touchFort(f.no);
                    scene()->touchFort(to);
                    // Pictures and texts of the new screen are made once, on its first draw.
                    screen->draw(rt->display.stage());
                    return;
                }
            }
        }
    }
};

void MatchFrameWithBattlePanel(benchmark::State& state) {
    MatchScreen world;
    world.armPanel();
    int frames = 0;
    for (auto _ : state) {
        // The panel of speed 1 lasts 2000 ms: arm a new one before it goes.
        if (++frames == 100) {
            state.PauseTiming();
            world.armPanel();
            frames = 0;
            state.ResumeTiming();
        }
        world.frame();
    }
}
BENCHMARK(MatchFrameWithBattlePanel)->Unit(benchmark::kMillisecond);

void MatchFrameIdle(benchmark::State& state) {
    MatchScreen world;
    std::string error;
    app::startDirectMatch(
        *world.game, {7, *match::playerTableFromSlotList("computer,computer,none,none,none", error), 1, 1});
    world.run(1200);
    world.screen->draw(world.rt->display.stage());
    for (auto _ : state) {
        world.frame();
    }
}
BENCHMARK(MatchFrameIdle)->Unit(benchmark::kMillisecond);

}  // namespace
