// The simulator beside the rules: the same setup and seed write the same log byte for byte, the
// log holds one start and one ending per match and agrees with the summary, and the log buffer
// keeps every byte as it grows past its first room.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "match/Board.h"
#include "match/Simulation.h"
#include "match/SimulationLog.h"
#include "persistence/RecordCodec.h"

namespace {

// Reads the maps from the source tree and picks one by its number in the index. A failed decode is
// recorded by EXPECT, since ASSERT can't be used in a function that returns a value, and gives an
// empty board; so does a number the index lacks, without a failure recorded here.
match::Board shippedMap(int number) {
    std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/maps.json");
    std::stringstream text;
    text << in.rdbuf();
    auto document = persistence::decodeContent(text.str(), false);
    EXPECT_TRUE(document);
    if (!document) return {};
    engine::Log log(false);
    match::BoardIndex index = match::buildBoardIndex(*document, "map_", "dat/maps.json", log);
    return index.count(number) ? index.at(number) : match::Board{};
}

struct SimRun {
    match::SimulationSummary summary;
    std::string log;
};

// Plays two computer slots with the other three empty and catches the log in a string. If the run
// gives no summary, the failure is recorded with its error text and a default summary is returned,
// so the caller's checks still run.
SimRun simulate(const match::Board& board, std::uint64_t seed, int matches) {
    match::SimulationSetup setup;
    // Fixed here while the board comes from the caller, so the caller has to load the same map, as
    // shippedMap(13) does.
    setup.map = 13;
    setup.slots = {match::SlotKind::Computer, match::SlotKind::Computer, match::SlotKind::None,
                   match::SlotKind::None, match::SlotKind::None};
    setup.matches = matches;
    setup.seed = seed;
    std::ostringstream log;
    std::string error;
    std::optional<match::SimulationSummary> summary = match::runSimulation(setup, board, &log, error);
    EXPECT_TRUE(summary) << error;
    return {summary.value_or(match::SimulationSummary{}), log.str()};
}

TEST(Simulation, TheSameSeedWritesTheSameLogAndTheLogAgreesWithTheSummary) {
    const match::Board board = shippedMap(13);
    const SimRun a = simulate(board, 5, 12);
    EXPECT_GT(a.log.size(), 1u << 17);  // past the buffer's first room of 64 KiB, twice
    EXPECT_EQ(simulate(board, 5, 12).log, a.log);
    // Without this check a simulator that ignored its seed would still pass the line above.
    EXPECT_NE(simulate(board, 6, 12).log, a.log);

    int starts = 0, endings = 0, attacks = 0, turns = 0;
    std::istringstream lines(a.log);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);  // every line is whole JSON
        const std::string t = j.at("t");
        starts += t == "start";
        // A match may close with any of three event types, so all three count towards one ending
        // per start.
        endings += t == "end" || t == "stalemate" || t == "unfinished";
        attacks += t == "attack";
        turns += t == "turn";
        if (t == "attack") {
            // One die is logged for each troop in the battle, on both sides.
            EXPECT_EQ(j.at("attackerDice").size(), j.at("attackerTroops").get<std::size_t>());
            EXPECT_EQ(j.at("defenderDice").size(), j.at("defenderTroops").get<std::size_t>());
        }
    }
    EXPECT_EQ(starts, 12);
    EXPECT_EQ(endings, 12);
    EXPECT_EQ(a.summary.matches, 12);
    EXPECT_EQ(a.summary.wins + a.summary.losses + a.summary.stalemates + a.summary.unfinished, 12);
    EXPECT_EQ(attacks, a.summary.attacks);
    EXPECT_EQ(turns, a.summary.turns);
}

TEST(Simulation, TheLogBufferWritesEveryNumberWhole) {
    match::LogBuffer buffer;
    // Zero, both signs and the limits of 32 and 64 bits. LLONG_MIN is the hard one, because its
    // magnitude does not fit in a long long.
    const long long numbers[] = {0, -1, 7, 10, -2147483648LL, 2147483647LL, LLONG_MIN, LLONG_MAX};
    std::string expected;
    // One round writes 82 bytes, so 3000 rounds write 246000 and outgrow 64 KiB. After 799 rounds
    // 65518 bytes are written, which puts byte 65536 inside the text of -2147483648, so a number
    // has to survive the growth whole.
    for (int round = 0; round < 3000; ++round)
        for (const long long n : numbers) {
            buffer.number(n);
            buffer.put(',');
            buffer.text("x");
            expected += std::to_string(n) + ",x";
        }
    ASSERT_EQ(std::string(buffer.data(), buffer.size()), expected);
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
}

}  // namespace
