// Opening the replay of a long match: the stored row's record decoded and played again through
// the rules with every step kept (what the replay screen does before it shows anything), beside
// its floor, the same record played again bare (replayMatch without the timeline), in the same
// run; "ratio" is the first over the floor. The match: six sides, all played by the computer, on
// the largest shipped board, recorded as the match screen records it. Counters give its turns,
// moves and draws and the bytes its row takes in the history.
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/MatchReplay.h"
#include "match/TurnController.h"
#include "match/data.h"
#include "persistence/HistoryCodec.h"
#include "persistence/RecordStore.h"

namespace {

using namespace match;

struct LongMatch {
    Board board;
    MatchRecord record;
    std::string stored;  // the row's record as the history keeps it
};

const LongMatch& longMatch() {
    static const LongMatch made = [] {
        engine::Files files(FORTLINK_DEFAULT_RESOURCES, FORTLINK_DEFAULT_RESOURCES);
        engine::Log log(false);
        engine::Alerts alerts;
        engine::System system;
        engine::AppEvents events;
        persistence::RecordStore store(files, log, alerts, system, events);
        persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
        BoardIndex index = buildBoardIndex(maps.fields(), "map_", "dat/maps.json", log);
        const Board* large = nullptr;
        for (const auto& [number, board] : index)
            if (!large || board.fortCount() > large->fortCount()) large = &board;
        if (!large) throw std::runtime_error("no shipped boards in " FORTLINK_DEFAULT_RESOURCES);
        // The longest of a few seeds: the replay of a long match is the one a player waits for.
        LongMatch best{*large, {}, {}};
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            SeededRandom source(seed);
            RecordingRandom rng(source);
            MatchRecord record;
            record.setup.mapNumber = large->number;
            record.setup.slots.fill(SlotKind::Computer);
            std::string error;
            std::optional<MatchState> made = newMatch(*large, record.setup, rng, error);
            if (!made) throw std::runtime_error(error);
            MatchState& state = *made;
            VirtualScheduler scheduler;
            TurnController controller(state, scheduler, rng);
            controller.playEverySeat();
            for (int c = 1; c <= state.colours; ++c) record.computerSeats.push_back(c);
            MoveRecorder recorder(state, record);
            controller.addListener(&recorder);
            controller.start();
            scheduler.runUntilIdle([&] { return state.matchOver || record.moves.size() > 20000; });
            controller.stop();
            controller.removeListener(&recorder);
            record.draws = rng.draws();
            if (record.moves.size() > best.record.moves.size()) best.record = std::move(record);
        }
        best.stored = persistence::historyCodec::encode(matchRecordToJson(best.record));
        return best;
    }();
    return made;
}

void BM_OpenReplayOfALongMatch(benchmark::State& st) {
    const LongMatch& m = longMatch();
    double watchSeconds = 0, floorSeconds = 0;
    std::size_t turns = 0;
    for (auto _ : st) {
        const auto began = std::chrono::steady_clock::now();
        std::optional<nlohmann::json> json = persistence::historyCodec::decode(m.stored);
        std::string error;
        std::optional<WatchedMatch> watched =
            json ? watchRecord(
                       *json, [&](int) { return std::optional<Board>(m.board); }, error)
                 : std::nullopt;
        const auto watchedAt = std::chrono::steady_clock::now();
        if (!watched) {
            st.SkipWithError(("the long match does not play back: " + error).c_str());
            return;
        }
        turns = static_cast<std::size_t>(watched->timeline.turns());
        benchmark::DoNotOptimize(watched->timeline.size());
        const ReplayReport bare = replayMatch(m.board, m.record);
        benchmark::DoNotOptimize(bare.finalHash);
        const auto end = std::chrono::steady_clock::now();
        watchSeconds += std::chrono::duration<double>(watchedAt - began).count();
        floorSeconds += std::chrono::duration<double>(end - watchedAt).count();
        st.SetIterationTime(std::chrono::duration<double>(watchedAt - began).count());
    }
    st.counters["ms_to_open"] = 1000 * watchSeconds / static_cast<double>(st.iterations());
    st.counters["ratio"] = floorSeconds > 0 ? watchSeconds / floorSeconds : 0;
    st.counters["turns"] = static_cast<double>(turns);
    st.counters["moves"] = static_cast<double>(m.record.moves.size());
    st.counters["draws"] = static_cast<double>(m.record.draws.size());
    st.counters["stored_bytes"] = static_cast<double>(m.stored.size());
    st.counters["json_bytes"] = static_cast<double>(matchRecordToJson(m.record).dump().size());
}
BENCHMARK(BM_OpenReplayOfALongMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
namespace {
void BM_StoredRecordParts(benchmark::State& st) {
    const LongMatch& m = longMatch();
    nlohmann::json j = matchRecordToJson(m.record);
    for (auto _ : st) benchmark::DoNotOptimize(j.size());
    auto size = [](const nlohmann::json& v) {
        return static_cast<double>(persistence::historyCodec::encode(v).size());
    };
    st.counters["draws"] = size(j["draws"]);
    st.counters["moves"] = size(j["moves"]);
    st.counters["hashes"] = size(j["hashes"]);
    int big = 0;
    for (const auto& d : j["draws"]) big += d.get<int>() >= 8;
    st.counters["draws_over_7"] = big;
}
BENCHMARK(BM_StoredRecordParts)->Iterations(1);
}  // namespace
