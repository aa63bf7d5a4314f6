// The tutorial's own rules, on the one match core: what its rules profile changes.
#include <gtest/gtest.h>

#include "match/TurnController.h"
#include "tutorial/TutorialSetup.h"

namespace {

// Builds a row of four forts, each linked both ways to its neighbours: fort 2 lists 1 and 3, while
// the end forts 1 and 4 list one link each. Owners alternate 1, 2, 1, 2, so every link joins two
// enemies.
match::Board battleBoard() {
    match::Board b;
    const int owners[] = {1, 2, 1, 2};
    for (int no = 1; no <= 4; ++no) {
        match::BoardFort f;
        f.no = no;
        f.x = 100.0 * no;
        f.y = 300;
        f.yield = 1;
        f.sign = 1;
        if (no > 1) f.linkTable.push_back(no - 1);
        if (no < 4) f.linkTable.push_back(no + 1);
        f.born = match::Born{owners[no - 1], 3};
        b.forts.push_back(f);
    }
    return b;
}

TEST(TutorialRulesTest, TheFreeBonusMayComeWhileTheComputerPlaysOnlyInTheTutorial) {
    struct Case {
        match::RulesProfile profile;
        bool taken;
    };
    for (const Case& c :
         {Case{match::RulesProfile::tutorial(), true}, Case{match::RulesProfile::freeMatch(), false}}) {
        engine::Log log(false);
        match::SeededRandom rng(3);
        // Each case builds its own state, so a bonus taken under one profile cannot leak into the
        // next.
        std::optional<match::MatchState> state = tutorial::tutorialState(battleBoard(), 5, 1, rng, log);
        ASSERT_TRUE(state);
        match::VirtualScheduler clock;
        match::TurnController controller(*state, clock, rng, c.profile);
        controller.start();
        ASSERT_TRUE(controller.play(match::Move::endTurn()));
        ASSERT_EQ(state->currentColour, 2);
        ASSERT_FALSE(state->humanTurn);
        // Read after the turn has passed to colour 2, so the difference below covers the bonus
        // call alone. Index 1 is the colour that has just ended its turn.
        const int before = state->reserve[1];
        EXPECT_EQ(static_cast<bool>(controller.play(match::Move::useMercenaries())), c.taken);
        // A refused bonus must also leave the reserve untouched: plus 10 when taken, plus 0 when
        // not.
        EXPECT_EQ(state->reserve[1], before + (c.taken ? 10 : 0));
        controller.stop();
    }
}

TEST(TutorialRulesTest, TheStartingPositionIsTheBoardsBornRecords) {
    engine::Log log(false);
    match::SeededRandom rng(3);
    auto state = tutorial::tutorialState(battleBoard(), 5, 2, rng, log);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->matchType, "1");
    EXPECT_EQ(state->colours, 2);
    EXPECT_EQ(state->mapNumber, 5);
    EXPECT_EQ(state->fort(2).getFlag(), 2);
    // The 3 is the troop count in the Born record, not the fort's own number, which happens to
    // match here.
    EXPECT_EQ(state->fort(3).getNumber(), 3);
    EXPECT_EQ(state->raceTable[1], 1);
    EXPECT_EQ(state->raceTable[2], 2);
    EXPECT_EQ(state->colourImageKey(2), "2");
    // Only the range, 0 to 5 with both ends allowed, is checked, not exact values. Colours count
    // from 1, so index 0 is left out.
    for (int c = 1; c <= 2; ++c) {
        EXPECT_GE(state->holdFactor[c], 0);
        EXPECT_LE(state->holdFactor[c], 5);
    }
}

}  // namespace
