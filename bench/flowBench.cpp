// Frame time of the flow's screens as a player sees them: the real start-up on the shipped
// resources, then one engine frame (16 ms) plus a full draw with the SDL software renderer on a
// surface of the content area. The chooser is measured while its strip slides between pages, the
// tutorial at its first step (hand bobbing over the board, instruction box up).
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "screens/Scenes.h"

namespace {

// Past the menu's fade, the login question answered.
struct FlowWorld : bench::BenchWorld {
    FlowWorld() : BenchWorld(1000) {}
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
