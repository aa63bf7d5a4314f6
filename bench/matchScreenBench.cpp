// Frame time of the match screen as a player sees it, each beside its floor: the real start-up on
// the shipped resources, a match on map 7 entered through the loading scene, then one engine
// frame (16 ms of timers, transitions and sprites) plus a full draw with the SDL software
// renderer on a surface. The floor draws the same pictures of that very frame the way a bare SDL
// program would (bench/FrameFloor.h), on the same surface, straight after it; "ratio" is the
// game's frame over the floor. States: idle (clouds drifting on map 7), the battle panel with
// its dice tumbling, and the two modal dims over the match (pause, result).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "BenchWorld.h"
#include "FrameFloor.h"
#include "app/DirectMatch.h"
#include "match/MatchState.h"
#include "match/playerTableJson.h"
#include "matchscreen/SceneGame.h"
#include "screens/Scenes.h"

namespace {

struct MatchScreen : bench::BenchWorld {
    uint64_t seed = 1;

    MatchScreen() : BenchWorld(100) {}
    void startMatch() {
        game->matchSources.seed = [s = seed++] { return s; };
        std::string error;
        app::startDirectMatch(
            *game, {7, *match::playerTableFromSlotList("computer,computer,none,none,none", error), 1, 1});
        run(1200);
    }
    match::SceneGame* scene() const { return dynamic_cast<match::SceneGame*>(rt->scenes.currentScene()); }

    // A new match at speed 1 (the panel stays 2000 ms) and an attack of colour 1, so that the
    // panel is up with its dice starting to tumble.
    void armPanel() {
        for (;;) {
            startMatch();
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

// The timed game frame, in functions of their own so that a profiler can collect them alone
// (valgrind --tool=callgrind --toggle-collect='*timedUpdate*' --toggle-collect='*timedDraw*').
[[gnu::noinline]] void timedUpdate(MatchScreen& world) { world.rt->frame(16); }
[[gnu::noinline]] void timedDraw(MatchScreen& world) { world.screen->draw(world.rt->display.stage()); }

// Times `frames` game frames against the floor of each; `rearm` runs untimed every 100 frames
// to keep a passing state (the battle panel) on screen.
void againstFloor(benchmark::State& state, MatchScreen& world, const std::function<void()>& rearm = {}) {
    using Clock = std::chrono::steady_clock;
    engine::sdl::SdlRenderer* drawer = world.screen->drawer();
    bench::FrameFloor floor(drawer->sdl());
    std::vector<engine::sdl::SdlRenderer::DrawCall> calls;
    double gameSeconds = 0, floorSeconds = 0, updateSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        if (rearm && ++frames == 100) {
            rearm();
            frames = 0;
        }
        calls.clear();
        drawer->record(&calls);
        const auto t0 = Clock::now();
        timedUpdate(world);
        const auto tu = Clock::now();
        timedDraw(world);
        const auto t1 = Clock::now();
        updateSeconds += std::chrono::duration<double>(tu - t0).count();
        drawer->record(nullptr);
        floor.prepare(calls);
        const auto t2 = Clock::now();
        floor.draw(calls);
        const auto t3 = Clock::now();
        const double game = std::chrono::duration<double>(t1 - t0).count();
        gameSeconds += game;
        floorSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(game);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds / n * 1e3);
    state.counters["update_ms"] = benchmark::Counter(updateSeconds / n * 1e3);
    state.counters["ratio"] = benchmark::Counter(floorSeconds > 0 ? gameSeconds / floorSeconds : 0);
    state.counters["calls"] = benchmark::Counter(double(calls.size()));
}

void MatchFrameIdle(benchmark::State& state) {
    MatchScreen world;
    world.startMatch();
    world.screen->draw(world.rt->display.stage());
    againstFloor(state, world);
}
BENCHMARK(MatchFrameIdle)->Unit(benchmark::kMillisecond)->UseManualTime();

void MatchFrameWithBattlePanel(benchmark::State& state) {
    MatchScreen world;
    world.armPanel();
    againstFloor(state, world, [&] { world.armPanel(); });
}
BENCHMARK(MatchFrameWithBattlePanel)->Unit(benchmark::kMillisecond)->UseManualTime();

void MatchFrameWithPause(benchmark::State& state) {
    MatchScreen world;
    world.startMatch();
    const match::MatchState& s = *world.scene()->matchState();
    world.game->s->pause(false, match::playerTableToJson(s.players), 7);
    world.run(600);
    world.screen->draw(world.rt->display.stage());
    againstFloor(state, world);
}
BENCHMARK(MatchFrameWithPause)->Unit(benchmark::kMillisecond)->UseManualTime();

void MatchFrameWithResult(benchmark::State& state) {
    MatchScreen world;
    world.startMatch();
    const match::MatchState& s = *world.scene()->matchState();
    screens::ResultArgs args;
    args.map = 7;
    args.playerTable = match::playerTableToJson(s.players);
    args.type = "win";
    world.game->s->gotoResult(args);
    world.run(3000);  // past the level bar's run
    world.screen->draw(world.rt->display.stage());
    againstFloor(state, world);
}
BENCHMARK(MatchFrameWithResult)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
