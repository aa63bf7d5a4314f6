// The match core without a screen: whole computer-only matches on a 12-fort board and on the
// largest shipped board, and the rules a turn leans on most (reinforce, largestGroupYield, one
// computerFortMove). Boards come from the shipped resources, as `fortlink simulate` reads them.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/ComputerOpponent.h"
#include "match/MatchRules.h"
#include "match/TurnController.h"
#include "match/data.h"
#include "persistence/RecordStore.h"

namespace {

using namespace match;

// The shipped maps, read once for every benchmark.
class ShippedBoards {
public:
    static const ShippedBoards& get() {
        static const ShippedBoards boards;
        return boards;
    }
    const Board& smallest() const { return *small; }
    const Board& largest() const { return *large; }

private:
    ShippedBoards() {
        engine::Files files(FORTLINK_DEFAULT_RESOURCES, FORTLINK_DEFAULT_RESOURCES);
        engine::Log log(false);
        engine::Alerts alerts;
        engine::System system;
        engine::AppEvents events;
        persistence::RecordStore store(files, log, alerts, system, events);
        persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
        index = buildBoardIndex(maps.fields(), "map_", "dat/maps.json", log);
        for (const auto& [number, board] : index) {
            if (!small || board.fortCount() < small->fortCount()) small = &board;
            if (!large || board.fortCount() > large->fortCount()) large = &board;
        }
        if (!small) throw std::runtime_error("no shipped boards in " FORTLINK_DEFAULT_RESOURCES);
    }
    BoardIndex index;
    const Board* small = nullptr;
    const Board* large = nullptr;
};

std::array<SlotKind, 5> threeComputers() {
    return {SlotKind::Computer, SlotKind::Computer, SlotKind::Computer, SlotKind::None, SlotKind::None};
}

MatchState setUp(const Board& board, std::uint64_t seed, std::array<SlotKind, 5> slots = threeComputers()) {
    SeededRandom rng(seed);
    NewMatchOptions options;
    options.mapNumber = board.number;
    options.slots = slots;
    std::string error;
    return *newMatch(board, options, rng, error);
}

class EndWatch : public MatchListener {
public:
    bool ended = false;
    int turns = 0;
    void turnStarted(const TurnStart&) override { ++turns; }
    void matchEnded(const MatchResult&) override { ended = true; }
};

// One whole match as `fortlink simulate` plays it (set-up included), every seat a computer.
void wholeMatch(benchmark::State& st, const Board& board) {
    std::uint64_t seed = 1;
    SeededRandom rng;
    VirtualScheduler scheduler;
    long long turns = 0, stalemates = 0;
    for (auto _ : st) {
        rng.reseed(seed);
        scheduler.reset();
        NewMatchOptions options;
        options.mapNumber = board.number;
        options.slots = threeComputers();
        std::string error;
        MatchState state = *newMatch(board, options, rng, error);
        TurnController controller(state, scheduler, rng);
        controller.playEverySeat();
        EndWatch watch;
        controller.addListener(&watch);
        controller.start();
        bool dead = false;
        scheduler.runUntilIdle([&] {
            if (watch.ended) return true;
            dead = ComputerOpponent::isDeadlocked(state, controller.rules());
            return dead || watch.turns > 10000;
        });
        turns += watch.turns;
        stalemates += dead;
        ++seed;
    }
    st.counters["turns/match"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(st.iterations()));
    st.counters["stalemates/match"] =
        benchmark::Counter(static_cast<double>(stalemates), benchmark::Counter::kAvgIterations);
}

void WholeMatchTwelveForts(benchmark::State& st) {
    const Board& board = ShippedBoards::get().smallest();
    st.SetLabel("map " + std::to_string(board.number) + ", " + std::to_string(board.fortCount()) + " forts");
    wholeMatch(st, board);
}
BENCHMARK(WholeMatchTwelveForts)->Unit(benchmark::kMicrosecond);

void WholeMatchLargestBoard(benchmark::State& st) {
    const Board& board = ShippedBoards::get().largest();
    st.SetLabel("map " + std::to_string(board.number) + ", " + std::to_string(board.fortCount()) + " forts");
    wholeMatch(st, board);
}
BENCHMARK(WholeMatchLargestBoard)->Unit(benchmark::kMicrosecond);

// Reinforcement of colour 1 at the start of a match on the largest board. Each round takes the
// placed troops back off again (part of the timing, a few stores), so there is always room.
void Reinforce(benchmark::State& st) {
    MatchState s = setUp(ShippedBoards::get().largest(), 3);
    SeededRandom rng(5);
    const RulesProfile profile = RulesProfile::freeMatch();
    long long placed = 0;
    for (auto _ : st) {
        const ReinforceReport r = reinforce(s, 1, rng, profile);
        for (int no : r.placed) s.setNumber(no, s.fort(no).getNumber() - 1);
        s.reserve[1] = 0;
        placed += static_cast<long long>(r.placed.size());
    }
    st.counters["troops"] =
        benchmark::Counter(static_cast<double>(placed) / static_cast<double>(st.iterations()));
}
BENCHMARK(Reinforce)->Unit(benchmark::kNanosecond);

void LargestGroupYield(benchmark::State& st) {
    const MatchState s = setUp(ShippedBoards::get().largest(), 3);
    const std::vector<int> forts = s.fortsOf(1);
    for (auto _ : st) benchmark::DoNotOptimize(largestGroupYield(s, 1, forts));
}
BENCHMARK(LargestGroupYield)->Unit(benchmark::kNanosecond);

// One decision at the first fort of colour 2 that has an enemy neighbour and troops to attack.
void ComputerFortMove(benchmark::State& st) {
    MatchState s = setUp(ShippedBoards::get().largest(), 3);
    s.currentColour = 2;
    refreshScores(s);
    int fortNo = 0;
    for (const Fort& f : s.allForts()) {
        if (f.getFlag() != 2 || f.getNumber() < 2) continue;
        for (int link : f.linkTable)
            if (s.fort(link).getFlag() != 2) fortNo = f.no;
        if (fortNo) break;
    }
    if (!fortNo) {
        st.SkipWithError("no colour 2 fort can attack at set-up");
        return;
    }
    SeededRandom rng(9);
    const RulesProfile profile = RulesProfile::freeMatch();
    ComputerOpponent computer(s, rng, profile);
    for (auto _ : st) benchmark::DoNotOptimize(computer.computerFortMove(fortNo));
}
BENCHMARK(ComputerFortMove)->Unit(benchmark::kNanosecond);

}  // namespace
