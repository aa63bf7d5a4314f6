// Painting a generated board (the board picture and the backdrop, as the game does before a match
// on it), per size, beside its floor measured in the same run: decoding a shipped board picture of
// the same size from its PNG, which is what the game does for a shipped board instead. "ratio" is
// the painting over the floor; "longest_slice_ms" is the longest single step of the painting in
// slices (what one frame of the loading scene waits for at most).
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "boardart/BoardPainter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double decodeShippedPicture() {
    const std::string file = std::string(FORTLINK_DEFAULT_RESOURCES) + "/map/bg_7.png";
    const auto start = Clock::now();
    SDL_Surface* s = IMG_Load(file.c_str());
    const double took = seconds(Clock::now() - start);
    if (s) SDL_FreeSurface(s);
    return s ? took : 0;
}

void paintOneSize(benchmark::State& state, match::BoardSize size) {
    // A handful of codes, one a round, so the figure is not one board's.
    const int numbers[] = {1, 4821, 48213, 77777, 99999};
    double painted = 0, floor = 0, longest = 0;
    int round = 0;
    for (auto _ : state) {
        const match::GeneratedBoard board = match::generateBoard({size, numbers[round++ % 5]});
        const auto start = Clock::now();
        boardart::BoardPainting painting(board);
        bool done = false;
        while (!done) {
            const auto before = Clock::now();
            done = painting.step();
            longest = std::max(longest, seconds(Clock::now() - before));
        }
        const double took = seconds(Clock::now() - start);
        benchmark::DoNotOptimize(painting.takeBoard().pixels.data());
        state.SetIterationTime(took);
        painted += took;
        floor += decodeShippedPicture();
    }
    state.counters["ratio"] = floor > 0 ? painted / floor : 0;
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["longest_slice_ms"] = longest * 1000;
}

void BM_PaintGeneratedBoard_S(benchmark::State& s) { paintOneSize(s, match::BoardSize::Small); }
void BM_PaintGeneratedBoard_M(benchmark::State& s) { paintOneSize(s, match::BoardSize::Medium); }
void BM_PaintGeneratedBoard_L(benchmark::State& s) { paintOneSize(s, match::BoardSize::Large); }

}  // namespace

BENCHMARK(BM_PaintGeneratedBoard_S)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PaintGeneratedBoard_M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PaintGeneratedBoard_L)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
