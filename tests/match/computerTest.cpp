// The computer opponent's weights and draws, and its turn in time: start timer, continuation,
// follow-through from captured forts.
#include <gtest/gtest.h>

#include <cmath>

#include "match/ComputerOpponent.h"
#include "match/TurnController.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::HighRandom;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;
using matchtest::ScriptedRandom;

namespace {

// Fort 1 of `colour` with `troops`, linked to fort 2 of the other colour with `enemyTroops`.
MatchState duel(int troops, int enemyTroops, double sign, int difficulty = 1) {
    match::Board board = makeBoard({{1, {2}, sign}, {1, {1}, 1}, {1, {}, 1}, {1, {}, 1}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 2, 1}, {troops, enemyTroops, 1, 1},
                             difficulty);
    s.currentColour = 2;
    return s;
}

}  // namespace

TEST(ComputerWeights, HoldAndAttackChancesFollowTheTable) {
    struct Case {
        const char* name;
        int troops, enemyTroops;
        double sign;
        int holdFactor;
        int attacksOutOf[2];  // attacks over every draw r from 0 to the rounded-down total
    } cases[] = {
        {"10 troops vs 1, sign 1: hold weight 0, attack 9", 10, 1, 1, 3, {9, 10}},
        {"4 vs 2, sign 2, h 0: attack 3", 4, 2, 2, 0, {3, 4}},
        {"4 vs 2, sign 2, h 5: hold 30, attack 3", 4, 2, 2, 5, {3, 34}},
        {"sign 0 never attacks", 10, 1, 0, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchState s = duel(c.troops, c.enemyTroops, c.sign);
        const RulesProfile profile = RulesProfile::freeMatch();
        ScriptedRandom unused;
        ComputerOpponent computer(s, unused, profile);
        const ComputerOpponent::Weights w = computer.weights(1, c.holdFactor, computer.attackScale(c.troops));
        const int top = static_cast<int>(std::floor(w.total));
        int attacks = 0;
        for (int r = 0; r <= top; ++r) {
            // The same draw through the whole decision: h first, then r.
            ScriptedRandom rng({c.holdFactor, r});
            ComputerOpponent deciding(s, rng, profile);
            const std::optional<int> target = deciding.computerFortMove(1);
            EXPECT_EQ(target.has_value(), ComputerOpponent::choose(w, r) != 0);
            if (target) {
                EXPECT_EQ(*target, 2);
                ++attacks;
            }
            EXPECT_TRUE(rng.exhausted());
        }
        EXPECT_EQ(attacks, c.attacksOutOf[0]);
        EXPECT_EQ(top + 1, c.attacksOutOf[1]);
    }
}

TEST(ComputerWeights, HardDifficultyUsesTheColoursStrength) {
    // Colour 2: 5 forts with 15 troops and score 8, so h = (6*5 / (15 + 16))^2 = (30/31)^2.
    match::Board board =
        makeBoard({{1, {6, 7}, 1}, {1, {}}, {1, {}}, {1, {}}, {1, {}}, {1, {1}}, {1, {1}}, {1, {}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 2, 2, 2, 2, 1, 1, 1},
                             {5, 4, 3, 2, 1, 2, 2, 1}, 2);
    s.currentColour = 2;
    s.scores[2] = 8;
    const RulesProfile profile = RulesProfile::freeMatch();
    ScriptedRandom none;
    ComputerOpponent computer(s, none, profile);
    const double h = computer.hardHoldFactor(2);
    EXPECT_NEAR(h, (30.0 / 31.0) * (30.0 / 31.0), 1e-12);
    EXPECT_DOUBLE_EQ(computer.attackScale(5), 0.5);
    EXPECT_DOUBLE_EQ(computer.attackScale(6), 0.5);
    EXPECT_DOUBLE_EQ(computer.attackScale(7), 1);
    const ComputerOpponent::Weights w = computer.weights(1, h, computer.attackScale(5));
    ASSERT_EQ(w.options.size(), 3u);
    EXPECT_NEAR(w.options[0], 4.68, 0.005);
    EXPECT_DOUBLE_EQ(w.options[1], 1);
    EXPECT_DOUBLE_EQ(w.options[2], 1);

    // At hard no hold factor is drawn: the only draw is r (total 6.68 -> 0..6).
    ScriptedRandom rng({6});
    ComputerOpponent deciding(s, rng, profile);
    EXPECT_EQ(deciding.computerFortMove(1), std::optional<int>(7));
    EXPECT_TRUE(rng.exhausted());

    // The tutorial has no hard terms: its hold factor is the one drawn at set-up, scale 1.
    const RulesProfile tutorial = RulesProfile::tutorial();
    s.holdFactor[2] = 0;
    ScriptedRandom tutorialDraw({3});
    ComputerOpponent tutor(s, tutorialDraw, tutorial);
    EXPECT_DOUBLE_EQ(tutor.attackScale(5), 1);
    EXPECT_EQ(tutor.computerFortMove(1), std::optional<int>(7));  // weights 0, 2, 2: r 3 -> link 2
}

TEST(ComputerWeights, AFortWithOnlyOwnNeighboursIsPassedWithoutADraw) {
    match::Board board = makeBoard({{1, {2}}, {1, {1}}, {1, {4}}, {1, {3}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 2, 1, 1}, {5, 1, 1, 1});
    s.currentColour = 2;
    ScriptedRandom none;  // any draw fails the test
    ComputerOpponent computer(s, none, RulesProfile::freeMatch());
    EXPECT_FALSE(computer.computerFortMove(1));
    // The tutorial decides there all the same (and holds: every attack weight is 0).
    s.holdFactor[2] = 1;
    ScriptedRandom draw({2});
    const RulesProfile tutorial = RulesProfile::tutorial();
    ComputerOpponent tutor(s, draw, tutorial);
    EXPECT_FALSE(tutor.computerFortMove(1));
    EXPECT_TRUE(draw.exhausted());
}

TEST(ComputerTurn, FollowThroughChainsAcrossCapturedFortsEachAfterBattleTimePlus600) {
    struct Case {
        int speed;
        int battleTime;
    } cases[] = {{1, 2000}, {3, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // Colour 2 holds fort 1 with 10 troops; colour 1 holds 2, 3, 4 in a line and fort 5 off
        // the line. Every draw at its top: dice all 6, so each capture is certain, and the
        // computer always takes the last option with weight, the enemy ahead.
        match::Board board = lineBoard(4);
        board.forts.push_back(match::BoardFort{});
        MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 1, 1, 1}, {10, 1, 1, 1, 1});
        s.setSpeed(c.speed);
        s.currentColour = 2;
        VirtualScheduler clock;
        HighRandom rng;
        TurnController controller(s, clock, rng);
        matchtest::Timeline timeline(clock);
        controller.addListener(&timeline);
        controller.start();
        clock.runUntilIdle([&] { return s.humanTurn; });

        const int step = c.battleTime + 600;
        std::vector<std::string> attacks;
        for (const std::string& line : timeline.lines)
            if (line.find("attack") != std::string::npos) attacks.push_back(line);
        EXPECT_EQ(attacks,
                  (std::vector<std::string>{"1000 attack 1>2", std::to_string(1000 + step) + " attack 2>3",
                                            std::to_string(1000 + 2 * step) + " attack 3>4"}));
        // Each capture leaves the attacker's troops minus one in the captured fort, which attacks next.
        ASSERT_EQ(timeline.attacks.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(timeline.attacks[i].attackerTroops, 10 - i);
            EXPECT_TRUE(timeline.attacks[i].captured);
        }
        EXPECT_EQ(s.fort(4).getFlag(), 2);
        EXPECT_EQ(timeline.lines.back(), std::to_string(1000 + 3 * step) + " turn 1 human");
        EXPECT_FALSE(timeline.ended);
    }
}

TEST(ComputerTurn, ATurnWithoutAttacksEndsAfterTheStartTimerAlone) {
    // Colour 2's only fort with troops has sign 0: it never attacks, so the walk ends at once.
    match::Board board = makeBoard({{1, {2}, 0}, {1, {1}}, {1, {}}, {1, {}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 2, 1}, {6, 1, 1, 1});
    s.currentColour = 2;
    VirtualScheduler clock;
    SeededRandom rng(1);
    TurnController controller(s, clock, rng);
    matchtest::Timeline timeline(clock);
    controller.addListener(&timeline);
    controller.start();
    clock.runUntilIdle([&] { return s.humanTurn; });
    EXPECT_EQ(timeline.lines, (std::vector<std::string>{"0 turn 2 computer", "1000 turn 1 human"}));
}
