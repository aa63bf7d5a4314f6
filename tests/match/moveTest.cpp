// Moves as a player hands them in: what is refused and in which words, that nothing changes on a
// refusal, that movePlayed follows each move once its effects are in place, and what the state
// hash does and does not see.
#include <gtest/gtest.h>

#include "match/TurnController.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::HighRandom;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;

namespace {

// Writes one line for each move it hears, reading the turn and colour 1's reserve from the live
// state during the call. The text therefore shows whether a move's effects were in place when
// listeners were told. The colour before the arrow is the one that moved, the one after it holds
// the turn now: "1 end turn -> turn 2".
class MoveLog : public MatchListener {
public:
    explicit MoveLog(const MatchState& s) : s(s) {}
    std::vector<std::string> lines;
    void movePlayed(int colour, const Move& move) override {
        lines.push_back(std::to_string(colour) + " " + moveText(move) + " -> turn " +
                        std::to_string(s.currentColour) + ", reserve " + std::to_string(s.reserve[1]));
    }

private:
    // A reference, not a copy, so that each line sees the state of that moment. The state must
    // outlive this log.
    const MatchState& s;
};

// 1 - 2 - 3 - 4 in a line, with a spur 2 - 5; colour 1 owns 1, 2 and 5, colour 2 owns 3 and 4.
Board spurBoard() { return makeBoard({{1, {2}}, {1, {1, 3, 5}}, {1, {2, 4}}, {1, {3}}, {1, {2}}}); }

}  // namespace

TEST(Moves, ARefusedMoveSaysWhyInThePlayersWordsAndChangesNothing) {
    // Some moves break two rules at once and so fix which one is named. Attack 1 to 2 starts from
    // a fort with a single troop and also aims at an own fort, and the answer speaks of the
    // troops.
    struct Case {
        Move move;
        const char* says;
    } cases[] = {
        {Move::attack(9, 3), "There is no fort 9 on this board."},
        {Move::attack(3, 2), "Fort 3 is not yours."},
        {Move::attack(1, 2), "Fort 1 needs at least 2 troops to attack."},
        {Move::attack(2, 1), "Fort 1 is already yours."},
        {Move::attack(2, 2), "Fort 2 is already yours."},
        {Move::attack(2, 4), "Fort 2 is not linked to fort 4."},
        {Move::attack(2, 0), "There is no fort 0 on this board."},
    };
    VirtualScheduler clock;
    HighRandom rng;
    MatchState s = makeState(spurBoard(), "computer,none,none,none,none", {1, 1, 2, 2, 1}, {1, 5, 3, 1, 1});
    TurnController controller(s, clock, rng);
    controller.start();
    ASSERT_TRUE(s.humanTurn);
    // The hash stands in for comparing the whole state. It is taken after start(), so what
    // starting the match changes is not blamed on a refused move.
    const std::uint64_t before = stateHash(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(moveText(c.move));
        const TurnController::MoveResult result = controller.play(c.move);
        // A result converts to false when the move was refused, and refusal then holds the
        // sentence for the player.
        EXPECT_FALSE(result);
        EXPECT_EQ(result.refusal.value_or(""), c.says);
        EXPECT_EQ(stateHash(s), before);
    }
    // Fort 2 has 5 troops and a link to enemy fort 3. Fort 1 is owned too, but its single troop is
    // below the 2 an attack needs.
    EXPECT_TRUE(controller.canSelect(2));
    EXPECT_FALSE(controller.canSelect(1));
    EXPECT_TRUE(controller.canAttack(2, 3));

    ASSERT_TRUE(controller.play(Move::attack(2, 3)));
    // refusal() asks about a move without playing it, so these checks leave the running battle
    // alone.
    EXPECT_EQ(controller.refusal(Move::attack(2, 3)).value_or(""), "Wait until the battle is over.");
    EXPECT_EQ(controller.refusal(Move::endTurn()).value_or(""), "Wait until the battle is over.");
    ASSERT_TRUE(controller.play(Move::useMercenaries()));  // the bonus does not wait for the panel
    EXPECT_EQ(controller.refusal(Move::useMercenaries()).value_or(""),
              "The mercenaries have already been called this match.");
    // The battle ends by the scheduler's time. Without this step the end of turn would still be
    // refused.
    clock.advance(s.battleTime);
    ASSERT_TRUE(controller.play(Move::endTurn()));
    EXPECT_FALSE(s.humanTurn);  // the computer's turn now
    // The clock is not advanced after the end of turn, so both questions are put while the
    // computer holds the turn.
    EXPECT_EQ(controller.refusal(Move::endTurn()).value_or(""), "It is not your turn.");
    EXPECT_EQ(controller.refusal(Move::attack(2, 3)).value_or(""), "It is not your turn.");
}

TEST(Moves, EveryPlayerIsHeardThroughMovePlayedOnceTheMoveHasTakenEffect) {
    VirtualScheduler clock;
    HighRandom rng;
    MatchState s = makeState(lineBoard(4), "computer,none,none,none,none", {1, 1, 2, 2}, {1, 9, 1, 1});
    TurnController controller(s, clock, rng);
    MoveLog log(s);
    controller.addListener(&log);
    controller.start();
    ASSERT_TRUE(controller.play(Move::useMercenaries()));
    ASSERT_TRUE(controller.play(Move::attack(2, 3)));  // 9 dice against 1
    clock.advance(s.battleTime);
    ASSERT_TRUE(controller.play(Move::endTurn()));
    // Runs the computer's turn until colour 1 is to move again or the match is over. The turn is
    // already with colour 2 here, so the condition does not hold at the outset.
    clock.runUntilIdle([&] { return s.currentColour == 1 || s.matchOver; });
    // Four lines are the least possible: mercenaries, attack and end of turn from colour 1, then
    // the computer's end of turn. The indexing below relies on it.
    ASSERT_GE(log.lines.size(), 4u);
    // The reserve already reads 10 in this line, so the mercenaries were credited before the
    // listener was called.
    EXPECT_EQ(log.lines[0], "1 mercenaries -> turn 1, reserve 10");
    EXPECT_EQ(log.lines[1], "1 attack 2 3 -> turn 1, reserve 10");
    // The reinforcement is placed before the move is heard: the reserve went onto the board.
    EXPECT_EQ(log.lines[2].rfind("1 end turn -> turn 2, reserve ", 0), 0u) << log.lines[2];
    EXPECT_NE(log.lines[2], "1 end turn -> turn 2, reserve 10");
    // The computer's moves come the same way, its turn closed by an end of turn of its own.
    EXPECT_EQ(log.lines.back().rfind("2 end turn -> turn 1", 0), 0u) << log.lines.back();
}

TEST(StateHash, SeesWhatTheRulesDecideAndNotWhatEachViewerHas) {
    const MatchState base =
        makeState(lineBoard(4), "computer,player,none,none,none", {1, 2, 3, 1}, {3, 1, 4, 1});
    // A case marked as seen must set a value that differs from the base, or it would prove
    // nothing: fort 4 goes from colour 1 to 2 and fort 1 from 3 troops to 4. The mercenaries are
    // toggled for the same reason.
    struct Case {
        const char* name;
        void (*change)(MatchState&);
        bool seen;
    } cases[] = {
        {"a fort's owner", [](MatchState& s) { s.setFlag(4, 2); }, true},
        {"a fort's troops", [](MatchState& s) { s.setNumber(1, 4); }, true},
        {"the current colour", [](MatchState& s) { s.currentColour = 2; }, true},
        {"a reserve", [](MatchState& s) { s.reserve[3] = 1; }, true},
        {"the mercenaries", [](MatchState& s) { s.mercenaryReady = !s.mercenaryReady; }, true},
        {"a race", [](MatchState& s) { s.raceTable[2] = 5; }, true},
        {"a hold factor", [](MatchState& s) { s.holdFactor[1] = 3; }, true},
        {"the match over", [](MatchState& s) { s.matchOver = true; }, true},
        {"the difficulty", [](MatchState& s) { s.difficulty = 2; }, true},
        {"the speed", [](MatchState& s) { s.setSpeed(3); }, false},
        {"a hidden number", [](MatchState& s) { s.setNumberShown(2, false); }, false},
        {"the scores", [](MatchState& s) { s.scores[1] = 40; }, false},
        {"the panel", [](MatchState& s) { s.panelShowing = s.battleRunning = true; }, false},
        {"whose seat is human", [](MatchState& s) { s.humanTurn = !s.humanTurn; }, false},
    };
    const std::uint64_t h = stateHash(base);
    // A copy must hash alike, so the hash may not depend on where the state lies in memory.
    EXPECT_EQ(stateHash(MatchState(base)), h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so an earlier change cannot hide or cause a
        // difference.
        MatchState changed = base;
        c.change(changed);
        EXPECT_EQ(stateHash(changed) != h, c.seen);
    }
}
