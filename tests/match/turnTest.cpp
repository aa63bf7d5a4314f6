// The turn cycle in time: human and computer turns, elimination skips, saves, the end of the
// match and its delays, all on the virtual clock.
#include <gtest/gtest.h>

#include "match/TurnController.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::CountingSaver;
using matchtest::HighRandom;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;
using matchtest::Timeline;

namespace {

// Forts that never attack (sign 0) and hold few troops, for colours that should only pass.
match::Board quietBoard(int forts) { return lineBoard(forts, 1, 0); }

struct Rig {
    VirtualScheduler clock;
    SeededRandom rng{5};
    Timeline timeline{clock};
    CountingSaver saver;
};

}  // namespace

TEST(MatchEndInTime, ColourOneTakingTheLastFortWinsTwoSecondsLaterAndInputStops) {
    Rig rig;
    MatchState s = makeState(lineBoard(4), "computer,none,none,none,none", {1, 1, 1, 2}, {1, 1, 9, 1});
    TurnController controller(s, rig.clock, rig.rng, RulesProfile::freeMatch(), &rig.saver);
    controller.addListener(&rig.timeline);
    controller.start();
    ASSERT_TRUE(controller.play(match::Move::attack(3, 4)));  // 9 dice against 1 cannot fail
    // The board changes at once; the panel stays for battleTime.
    EXPECT_EQ(s.fort(4).getFlag(), 1);
    EXPECT_EQ(s.fort(4).getNumber(), 8);
    EXPECT_EQ(s.fort(3).getNumber(), 1);
    EXPECT_TRUE(s.panelShowing);
    EXPECT_FALSE(controller.play(match::Move::endTurn()));

    rig.clock.advance(2000);
    EXPECT_TRUE(s.matchOver);
    EXPECT_FALSE(rig.timeline.ended);
    // Between the decision and the hand-over nothing more can be played.
    EXPECT_FALSE(controller.play(match::Move::endTurn()));
    EXPECT_FALSE(controller.canSelect(4));
    EXPECT_FALSE(controller.play(match::Move::useMercenaries()));
    rig.clock.runUntilIdle();
    EXPECT_EQ(rig.timeline.lines,
              (std::vector<std::string>{"0 turn 1 human", "0 attack 3>4", "2000 panel off",
                                        "2000 decided win +2000", "4000 result win nowturn 1"}));
    EXPECT_EQ(rig.timeline.result.mapNumber, s.mapNumber);
    EXPECT_FALSE(rig.timeline.result.isMultiplayer);
}

TEST(MatchEndInTime, AnAbandonedMatchTakesNoMoreInputAndItsRunningBattleDecidesNothing) {
    Rig rig;
    MatchState s = makeState(lineBoard(4), "computer,none,none,none,none", {1, 1, 1, 2}, {1, 1, 9, 1});
    TurnController controller(s, rig.clock, rig.rng, RulesProfile::freeMatch(), &rig.saver);
    controller.addListener(&rig.timeline);
    controller.start();
    ASSERT_TRUE(controller.play(match::Move::attack(3, 4)));  // the last enemy fort falls; the panel is up
    controller.abandon();
    EXPECT_TRUE(s.matchOver);
    EXPECT_FALSE(controller.canSelect(4));
    EXPECT_FALSE(controller.canAttack(4, 3));
    EXPECT_FALSE(controller.play(match::Move::endTurn()));
    EXPECT_FALSE(controller.play(match::Move::useMercenaries()));
    rig.clock.runUntilIdle();
    EXPECT_EQ(rig.timeline.lines, (std::vector<std::string>{"0 turn 1 human", "0 attack 3>4"}));
    EXPECT_FALSE(rig.timeline.ended);
}

TEST(MatchEndInTime, AComputerTakingColourOnesLastFortLosesAtOnceAndStopsItsTurn) {
    VirtualScheduler clock;
    HighRandom rng;
    // Colour 2 (10 troops on fort 1) takes fort 2, colour 1's last; colour 3 still holds 3 and 4.
    MatchState s = makeState(lineBoard(4), "computer,computer,none,none,none", {2, 1, 3, 3}, {10, 1, 1, 1});
    s.currentColour = 2;
    TurnController controller(s, clock, rng);
    Timeline timeline(clock);
    controller.addListener(&timeline);
    controller.start();
    clock.runUntilIdle();
    EXPECT_EQ(timeline.lines,
              (std::vector<std::string>{"0 turn 2 computer", "1000 attack 1>2", "3000 panel off",
                                        "3000 decided lose +0", "3000 result lose nowturn 2"}));
    // The continuation (due at 3600) was cancelled with the result: no move follows the end.
    EXPECT_FALSE(controller.computerTimerPending());
    EXPECT_EQ(clock.now(), 3000);
}

TEST(Turns, MultiplayerSkipsAColourOneWithoutFortsAndPlayGoesOn) {
    Rig rig;
    // Colour 1 has lost every fort; colour 2 is a human slot, colour 3 a computer that passes.
    MatchState s = makeState(quietBoard(4), "player,computer,none,none,none", {2, 2, 3, 3}, {1, 1, 1, 1});
    s.currentColour = 2;
    TurnController controller(s, rig.clock, rig.rng, RulesProfile::freeMatch(), &rig.saver);
    controller.addListener(&rig.timeline);
    controller.start();
    ASSERT_TRUE(controller.play(match::Move::endTurn()));
    rig.clock.runUntilIdle([&] { return s.humanTurn; });
    EXPECT_EQ(rig.timeline.lines, (std::vector<std::string>{"0 turn 2 human", "0 turn 3 computer",
                                                            "1000 eliminated 1", "1000 turn 2 human"}));
    EXPECT_FALSE(s.matchOver);
    EXPECT_EQ(rig.saver.colours, (std::vector<int>{2, 2}));  // on entry, then at colour 2's next turn
}

TEST(Turns, AComputerWithoutFortsPassesAtOnceButWaitsInTheTutorial) {
    struct Case {
        const char* name;
        RulesProfile profile;
        std::vector<std::string> expected;
    } cases[] = {
        {"free match",
         RulesProfile::freeMatch(),
         {"0 turn 1 human", "0 eliminated 2", "0 turn 3 computer", "1000 turn 1 human"}},
        {"tutorial",
         RulesProfile::tutorial(),
         {"0 turn 1 human", "0 eliminated 2", "1000 turn 3 computer", "2000 turn 1 human"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        MatchState s =
            makeState(quietBoard(4), "computer,computer,none,none,none", {1, 1, 3, 3}, {1, 1, 1, 1});
        TurnController controller(s, rig.clock, rig.rng, c.profile);
        controller.addListener(&rig.timeline);
        controller.start();
        ASSERT_TRUE(controller.play(match::Move::endTurn()));
        rig.clock.runUntilIdle([&] { return s.humanTurn; });
        EXPECT_EQ(rig.timeline.lines, c.expected);
    }
}

TEST(Turns, EveryHumanTurnStartsWithASaveAndTheMercenariesSaveToo) {
    Rig rig;
    MatchState s = makeState(quietBoard(4), "computer,none,none,none,none", {1, 1, 2, 2}, {1, 1, 1, 1});
    TurnController controller(s, rig.clock, rig.rng, RulesProfile::freeMatch(), &rig.saver);
    controller.addListener(&rig.timeline);
    controller.start();
    EXPECT_EQ(rig.saver.saves, 1);
    ASSERT_TRUE(controller.play(match::Move::useMercenaries()));
    EXPECT_EQ(s.reserve[1], 10);
    EXPECT_FALSE(s.mercenaryReady);
    EXPECT_EQ(rig.saver.saves, 2);
    EXPECT_FALSE(controller.play(match::Move::useMercenaries()));  // once a match

    ASSERT_TRUE(controller.play(match::Move::endTurn()));
    // The reserve went onto colour 1's forts at the end of its turn: 10 + yield 2, room 18.
    ASSERT_FALSE(rig.timeline.reinforcements.empty());
    EXPECT_EQ(rig.timeline.reinforcements[0].placed.size(), 12u);
    rig.clock.runUntilIdle([&] { return s.humanTurn; });
    EXPECT_EQ(rig.saver.saves, 3);
    EXPECT_EQ(rig.saver.colours, (std::vector<int>{1, 1, 1}));

    // The tutorial never saves.
    Rig tutorialRig;
    MatchState t = makeState(quietBoard(4), "computer,none,none,none,none", {1, 1, 2, 2}, {1, 1, 1, 1});
    TurnController tutorial(t, tutorialRig.clock, tutorialRig.rng, RulesProfile::tutorial(),
                            &tutorialRig.saver);
    tutorial.start();
    tutorial.play(match::Move::useMercenaries());
    tutorial.play(match::Move::endTurn());
    tutorialRig.clock.runUntilIdle([&] { return t.humanTurn; });
    EXPECT_EQ(tutorialRig.saver.saves, 0);
}

TEST(Turns, OnlyLegalHumanAttacksStartAndEndTurnWaitsForThePanel) {
    // Fort 1 (colour 1, 3 troops) links 2 (enemy) and 3 (own); fort 4 is an enemy not linked to 1;
    // fort 5 is colour 1's with a single troop.
    match::Board board = makeBoard({{1, {2, 3}}, {1, {1}}, {1, {1}}, {1, {5}}, {1, {4}}});
    Rig rig;
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 2, 1, 2, 1}, {3, 1, 1, 1, 1});
    TurnController controller(s, rig.clock, rig.rng);
    controller.start();
    struct Case {
        int from, to;
        bool legal;
    } cases[] = {{1, 4, false}, {1, 3, false}, {5, 4, false}, {2, 1, false}, {1, 9, false}, {1, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(controller.canAttack(c.from, c.to), c.legal) << c.from << ">" << c.to;
    EXPECT_FALSE(controller.canSelect(5));
    EXPECT_FALSE(controller.play(match::Move::attack(1, 4)));
    EXPECT_FALSE(s.battleRunning);

    ASSERT_TRUE(controller.play(match::Move::attack(1, 2)));
    EXPECT_EQ(s.fort(1).getNumber(), 1);  // an attack always leaves the attacker with 1
    EXPECT_FALSE(controller.play(match::Move::endTurn()));
    EXPECT_FALSE(controller.canSelect(3));  // touches wait for the panel
    rig.clock.advance(1999);
    EXPECT_FALSE(controller.play(match::Move::endTurn()));
    rig.clock.advance(1);
    EXPECT_TRUE(controller.play(match::Move::endTurn()));
}

TEST(Turns, SpeedSetsThePanelTime) {
    for (int speed : {1, 2, 3}) {
        Rig rig;
        MatchState s = makeState(lineBoard(4), "computer,none,none,none,none", {1, 2, 1, 2}, {3, 1, 1, 1});
        TurnController controller(s, rig.clock, rig.rng);
        controller.setSpeed(speed);
        controller.start();
        ASSERT_TRUE(controller.play(match::Move::attack(1, 2)));
        rig.clock.runUntilIdle();
        const int expected[] = {0, 2000, 1000, 500};
        EXPECT_EQ(rig.clock.now(), expected[speed]) << "speed " << speed;
    }
}

TEST(Turns, HardDifficultyHidesNumbersAtTurnStartAndACaptureShowsTheNewNeighbours) {
    Rig rig;
    MatchState s =
        makeState(lineBoard(6), "computer,none,none,none,none", {1, 1, 2, 2, 2, 2}, {1, 9, 1, 1, 1, 1}, 2);
    TurnController controller(s, rig.clock, rig.rng);
    controller.start();
    EXPECT_TRUE(s.fort(3).numberShown());
    EXPECT_FALSE(s.fort(4).numberShown());
    ASSERT_TRUE(controller.play(match::Move::attack(2, 3)));  // 9 dice against 1
    EXPECT_TRUE(s.fort(4).numberShown());
    EXPECT_FALSE(s.fort(5).numberShown());
}

TEST(Turns, ALongWalkAndItsSkipsRunInALoopNotOnTheStack) {
    // 300 000 forts of a computer colour with one troop each: its walk passes every one of them.
    // Walking by calls within calls would need a stack frame per fort.
    const int forts = 300000;
    match::Board board;
    board.forts.resize(forts);
    for (int i = 0; i < forts; ++i) {
        board.forts[static_cast<std::size_t>(i)].no = i + 1;
        board.forts[static_cast<std::size_t>(i)].yield = 0;
    }
    std::vector<int> owners(forts, 2);
    owners[0] = owners[1] = 1;
    Rig rig;
    MatchState s = makeState(board, "computer,none,none,none,none", owners, {});
    s.currentColour = 2;
    TurnController controller(s, rig.clock, rig.rng);
    controller.addListener(&rig.timeline);
    controller.start();
    rig.clock.runUntilIdle([&] { return s.humanTurn; });
    EXPECT_EQ(rig.timeline.lines, (std::vector<std::string>{"0 turn 2 computer", "1000 turn 1 human"}));
    EXPECT_EQ(s.scanPosition, 0);
}

TEST(Attacks, TiesGoToTheDefenderAndACaptureLeavesTheAttackersTroopsMinusOne) {
    struct Case {
        const char* name;
        std::deque<int> dice;  // attacker's faces, then the defender's
        bool captured;
        int attackerAfter, defenderAfter, ownerAfter;
    } cases[] = {
        {"2 against 1, equal totals", {1, 1, 2}, false, 1, 1, 2},
        {"2 against 1, higher total", {2, 1, 2}, true, 1, 1, 1},
        {"2 against 1, lower total", {1, 1, 6}, false, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualScheduler clock;
        matchtest::ScriptedRandom rng(c.dice);
        MatchState s = makeState(lineBoard(4), "computer,none,none,none,none", {1, 2, 1, 2}, {2, 1, 1, 1});
        TurnController controller(s, clock, rng);
        Timeline timeline(clock);
        controller.addListener(&timeline);
        controller.start();
        ASSERT_TRUE(controller.play(match::Move::attack(1, 2)));
        ASSERT_EQ(timeline.attacks.size(), 1u);
        EXPECT_EQ(timeline.attacks[0].captured, c.captured);
        EXPECT_EQ(s.fort(1).getNumber(), c.attackerAfter);
        EXPECT_EQ(s.fort(2).getNumber(), c.defenderAfter);
        EXPECT_EQ(s.fort(2).getFlag(), c.ownerAfter);
        EXPECT_TRUE(rng.exhausted());
    }
}

namespace {

// Plays the match on the controller until it ends (or runs long), telling `timeline`.
void playOut(TurnController& controller, VirtualScheduler& clock, Timeline& timeline) {
    controller.addListener(&timeline);
    controller.start();
    clock.runUntilIdle([&] { return timeline.ended || timeline.lines.size() > 3000; });
    controller.stop();
    controller.removeListener(&timeline);
}

}  // namespace

TEST(Turns, AControllerGivenANewMatchPlaysItAsANewControllerWould) {
    // The simulator plays match after match on one state and one controller. The first match is
    // cut off mid-way with its timers pending, fast turns on and attacks in its battle log; the
    // second is short enough that its log would still show some of the first's.
    const Board second = lineBoard(8, 1, 3);
    NewMatchOptions options;
    options.mapNumber = 1;
    options.slots = matchtest::slotsOf("computer,computer,none,none,none");
    VirtualScheduler clock;
    SeededRandom rng(1);
    MatchState reused;
    ASSERT_EQ(newMatchInto(reused, lineBoard(10, 2, 2), options, rng), std::nullopt);
    TurnController controller(reused, clock, rng);
    controller.playEverySeat();
    Timeline cut(clock);
    controller.addListener(&cut);
    controller.start();
    clock.runUntilIdle([&] { return cut.attacks.size() >= 3 && !reused.humanTurn; });
    ASSERT_TRUE(controller.startFastTurns());
    ASSERT_FALSE(controller.battleLog().empty());
    controller.removeListener(&cut);

    rng.reseed(9);
    ASSERT_EQ(newMatchInto(reused, second, options, rng), std::nullopt);
    controller.newMatch();
    EXPECT_TRUE(clock.idle()) << "a timer of the last match is still pending";
    clock.reset();
    controller.playEverySeat();
    Timeline replay(clock);
    playOut(controller, clock, replay);

    VirtualScheduler freshClock;
    SeededRandom freshRng(9);
    MatchState fresh;
    ASSERT_EQ(newMatchInto(fresh, second, options, freshRng), std::nullopt);
    TurnController freshController(fresh, freshClock, freshRng);
    freshController.playEverySeat();
    Timeline expected(freshClock);
    playOut(freshController, freshClock, expected);

    ASSERT_TRUE(expected.ended);
    ASSERT_LT(expected.attacks.size(), BattleLog::capacity);
    EXPECT_EQ(replay.lines, expected.lines);
    ASSERT_EQ(replay.attacks.size(), expected.attacks.size());
    for (std::size_t i = 0; i < expected.attacks.size(); ++i) {
        EXPECT_EQ(replay.attacks[i].attackerDice, expected.attacks[i].attackerDice) << "attack " << i;
        EXPECT_EQ(replay.attacks[i].defenderDice, expected.attacks[i].defenderDice) << "attack " << i;
        EXPECT_EQ(replay.attacks[i].reason.has_value(), expected.attacks[i].reason.has_value())
            << "attack " << i;
    }
    ASSERT_EQ(replay.reinforcements.size(), expected.reinforcements.size());
    for (std::size_t i = 0; i < expected.reinforcements.size(); ++i)
        EXPECT_EQ(replay.reinforcements[i].placed, expected.reinforcements[i].placed)
            << "reinforcement " << i;
    ASSERT_EQ(controller.battleLog().size(), freshController.battleLog().size());
    for (std::size_t i = 0; i < freshController.battleLog().size(); ++i) {
        EXPECT_EQ(controller.battleLog().at(i).from, freshController.battleLog().at(i).from) << "entry " << i;
        EXPECT_EQ(controller.battleLog().at(i).attackerDice, freshController.battleLog().at(i).attackerDice)
            << "entry " << i;
    }
}
