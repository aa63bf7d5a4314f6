// What the match keeps about its attacks: the battle log (newest first, at most 30, a computer's
// reason), the luck ledger summed from the same attacks, and fast computer turns on the virtual
// clock.
#include <gtest/gtest.h>

#include "match/AttackOdds.h"
#include "match/TurnController.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::HighRandom;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;
using matchtest::ScriptedRandom;
using matchtest::Timeline;

TEST(BattleLog, ThreeAttacksAreLoggedNewestFirstWithDiceTotalsOutcomeAndTheirChance) {
    VirtualScheduler clock;
    // 1>2 holds (3 against 6), 3>4 captures (24 against 2), 5>6 ties and holds (6 against 6).
    ScriptedRandom rng({1, 1, 1, 6, 6, 6, 6, 6, 1, 1, 3, 3, 6});
    MatchState s =
        makeState(lineBoard(6), "computer,none,none,none,none", {1, 2, 1, 2, 1, 2}, {3, 1, 4, 2, 2, 1});
    TurnController controller(s, clock, rng);
    controller.start();
    for (auto [from, to] : {std::pair{1, 2}, {3, 4}, {5, 6}}) {
        ASSERT_TRUE(controller.play(match::Move::attack(from, to))) << from << ">" << to;
        clock.advance(2000);
    }
    EXPECT_TRUE(rng.exhausted());

    struct Expect {
        int from, to, attackerTroops, defenderTroops, attackerTotal, defenderTotal;
        std::vector<int> attackerDice, defenderDice;
        bool captured;
        double chance;
    } expected[] = {
        {5, 6, 2, 1, 6, 6, {3, 3}, {6}, false, AttackOdds::captureChance(2, 1)},
        {3, 4, 4, 2, 24, 2, {6, 6, 6, 6}, {1, 1}, true, AttackOdds::captureChance(4, 2)},
        {1, 2, 3, 1, 3, 6, {1, 1, 1}, {6}, false, AttackOdds::captureChance(3, 1)},
    };
    const BattleLog& log = controller.battleLog();
    ASSERT_EQ(log.size(), 3u);
    double expectedSum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Expect& e = expected[i];
        const AttackReport& r = log.at(i);
        EXPECT_EQ(r.colour, 1);
        EXPECT_EQ(r.defenderColour, 2);
        EXPECT_EQ(std::pair(r.from, r.to), std::pair(e.from, e.to));
        EXPECT_EQ(std::pair(r.attackerTroops, r.defenderTroops),
                  std::pair(e.attackerTroops, e.defenderTroops));
        EXPECT_EQ(r.attackerDice, e.attackerDice);
        EXPECT_EQ(r.defenderDice, e.defenderDice);
        EXPECT_EQ(std::pair(r.attackerTotal, r.defenderTotal), std::pair(e.attackerTotal, e.defenderTotal));
        EXPECT_EQ(r.captured, e.captured);
        EXPECT_DOUBLE_EQ(r.captureChance, e.chance);
        EXPECT_FALSE(r.reason.has_value()) << "a human's attack has no computer reason";
        expectedSum += e.chance;
    }
    const LuckFigures& luck = s.luck.of(1);
    EXPECT_EQ(luck.attacks, 3);
    EXPECT_EQ(luck.captures, 1);
    EXPECT_NEAR(luck.expected, expectedSum, 1e-12);
    EXPECT_NEAR(luck.luck(), 1 - expectedSum, 1e-12);
    EXPECT_EQ(s.luck.of(2).attacks, 0);
}

TEST(BattleLog, AComputersAttackCarriesTheWeightItDrewFromAndTheLogKeepsTheLastThirty) {
    // Colour 2's fort 1 (10 troops, sign 1) against colour 1's single troop: hold weight 0,
    // attack weight 9; the draw at the top of 0..9 attacks.
    match::Board board = makeBoard({{1, {2}, 1}, {1, {1}, 1}, {1, {}, 1}, {1, {}, 1}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 2, 1}, {10, 1, 1, 1});
    s.currentColour = 2;
    VirtualScheduler clock;
    HighRandom rng;
    TurnController controller(s, clock, rng);
    controller.start();
    clock.runUntilIdle([&] { return s.humanTurn; });
    const BattleLog& log = controller.battleLog();
    ASSERT_FALSE(log.empty());
    const AttackReport& first = log.at(log.size() - 1);
    EXPECT_EQ(first.colour, 2);
    ASSERT_TRUE(first.reason.has_value());
    EXPECT_DOUBLE_EQ(first.reason->weight, 9);
    EXPECT_DOUBLE_EQ(first.reason->total, 9);
    EXPECT_EQ(first.reason->draw, 9);
    EXPECT_DOUBLE_EQ(first.captureChance, AttackOdds::captureChance(10, 1));
    EXPECT_EQ(s.luck.of(2).attacks, static_cast<int>(log.size()));

    BattleLog thirty;
    for (int i = 1; i <= 35; ++i) {
        AttackReport r;
        r.from = i;
        thirty.add(r);
    }
    ASSERT_EQ(thirty.size(), BattleLog::capacity);
    for (std::size_t i = 0; i < thirty.size(); ++i) EXPECT_EQ(thirty.at(i).from, 35 - static_cast<int>(i));
}

namespace {

// Two computer colours that each take one of colour 1's forts, from colour 2's turn to colour
// 1's; colour 1 keeps two forts out of reach, so the round ends in its turn.
struct Round {
    std::int64_t took = 0;
    std::vector<AttackReport> attacks;
    bool fastAtHumanTurn = true;
};
Round playRound(bool fast) {
    match::Board board = makeBoard({{1, {2}}, {1, {1}}, {1, {4}}, {1, {3}}, {1, {}}, {1, {}}});
    MatchState s =
        makeState(board, "computer,computer,none,none,none", {2, 1, 3, 1, 1, 1}, {10, 1, 10, 1, 1, 1});
    s.currentColour = 2;
    VirtualScheduler clock;
    HighRandom rng;
    Timeline timeline(clock);
    TurnController controller(s, clock, rng);
    controller.addListener(&timeline);
    controller.start();
    if (fast) {
        EXPECT_TRUE(controller.startFastTurns());
    }
    clock.runUntilIdle([&] { return s.humanTurn; });
    Round round{clock.now(), timeline.attacks, controller.fastTurns()};
    EXPECT_FALSE(controller.startFastTurns()) << "a human turn cannot be hurried";
    return round;
}

}  // namespace

TEST(FastTurns, ATapMakesTheRestOfTheComputerRoundFourTimesFasterUntilTheNextHumanTurn) {
    const Round normal = playRound(false);
    const Round fast = playRound(true);
    ASSERT_GE(normal.attacks.size(), 2u);
    ASSERT_EQ(fast.attacks.size(), normal.attacks.size()) << "the same dice and choices, only sooner";
    for (std::size_t i = 0; i < normal.attacks.size(); ++i) {
        EXPECT_EQ(fast.attacks[i].from, normal.attacks[i].from);
        EXPECT_EQ(fast.attacks[i].captured, normal.attacks[i].captured);
    }
    // Untouched: 1000 ms before each computer walk and 2000 + 600 ms per attack.
    EXPECT_EQ(normal.took, 2 * 1000 + 2600 * static_cast<std::int64_t>(normal.attacks.size()));
    // Hurried while colour 2 was still waiting: its 1000 ms start stays, everything after it is
    // a quarter.
    EXPECT_EQ(fast.took, 1000 + (normal.took - 1000) / 4);
    EXPECT_FALSE(fast.fastAtHumanTurn) << "fast turns end when a human turn begins";
}
