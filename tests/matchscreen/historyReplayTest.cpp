// Every finished match is kept in the history with its record, and the record played again
// through the rules is the match: the real game plays a table of matches (to the end, given up,
// resumed, hot-seat, easy with its handicap), then the stored row is read back, decoded and
// replayed. The replay checks the state hash after every move against the one the live match
// recorded, and its last board must be the board the match ended on.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "match/MatchReplay.h"
#include "screens/SceneHistory.h"
#include "screens/SceneResult.h"
#include "support/MatchWorld.h"
#include "support/PlayedMatch.h"

namespace {

using matchworld::MatchWorld;
using namespace playedmatch;

struct Case {
    const char* name;
    std::string slots;
    int difficulty;
    Player player;
    bool mercenaries;        // colour 1 takes its bonus at its first turn
    int turnsBeforeLeaving;  // > 0: leave for the menu after these turns and resume the match
    bool givesUp;            // after the turns played, give the match up
    std::string expected;    // the history's result, or "" for won or lost as it fell
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HistoryReplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(HistoryReplayTest, StoredHistoryPlaysBackToTheEndState) {
    const Case& c = GetParam();
    MatchWorld w;
    w.startMatch(6, c.slots, c.difficulty, 3, 11);
    if (c.mercenaries) {
        w.game()->useMercenaries();
        w.run(3000);
    }
    if (c.turnsBeforeLeaving > 0) {
        play(w, c.player, c.turnsBeforeLeaving);
        ASSERT_FALSE(resultUp(w));
        w.game()->pressPause();
        w.run(700);
        ASSERT_TRUE(w.tapShown("btn_menu"));
        w.run(1200);
        ASSERT_EQ(w.isover("isgameover"), "false");
        screens::GameArgs resume;
        resume.mode = "load";
        w.app->s->SAVE_NUMBER = 1;
        w.app->s->gotoSceneGame(resume);
        w.run(1300);
        ASSERT_TRUE(w.game()) << "the saved match did not open";
    }
    play(w, c.player, c.givesUp ? 3 : 1000000);
    if (c.givesUp) giveUp(w);
    ASSERT_TRUE(resultUp(w)) << "the match did not end";
    const match::MatchState end = w.state();

    const auto list = w.app->database->historyList();
    ASSERT_EQ(list.size(), 1u);
    const persistence::HistorySummary& row = list.front();
    if (!c.expected.empty()) {
        EXPECT_EQ(row.result, c.expected);
    }
    EXPECT_EQ(row.hotSeat, end.isMultiplayer);
    EXPECT_EQ(row.difficulty, c.difficulty);
    auto entry = w.app->database->historyEntry(row.id);
    ASSERT_TRUE(entry);
    std::string problem;
    auto watched = match::watchRecord(entry->record, w.app->matchSources.mapBoard, problem);
    ASSERT_TRUE(watched) << problem;
    EXPECT_EQ(row.turns, watched->timeline.turns());
    EXPECT_GT(row.turns, 1);
    const match::TimelineStep& last = watched->timeline.steps().back();
    for (const match::Fort& f : end.allForts()) {
        EXPECT_EQ(last.owners[static_cast<std::size_t>(f.no - 1)], f.getFlag()) << "fort " << f.no;
        EXPECT_EQ(last.troops[static_cast<std::size_t>(f.no - 1)], f.getNumber()) << "fort " << f.no;
    }
    EXPECT_EQ(watched->turnHashes.size(), static_cast<std::size_t>(row.turns) + 1);
    if (c.mercenaries) {
        EXPECT_FALSE(end.mercenaryReady);
    }
    std::cout << "[history] " << c.name << ": " << row.result << " after " << row.turns << " turns, "
              << row.attacks << " attacks, " << entry->record["moves"].size() << " moves, "
              << entry->record["draws"].size() << " draws\n";
}

INSTANTIATE_TEST_SUITE_P(
    PlayedMatches, HistoryReplayTest,
    ::testing::Values(
        Case{"LostByAPlayerWhoOnlyEndsTurns", "computer,none,none,none,none", 1, Player::Passive, false, 0,
             false, "lost"},
        Case{"EasyWithItsHandicapAndTheBonus", "computer,none,none,none,none", 0, Player::Greedy, true, 0,
             false, ""},
        Case{"GivenUp", "computer,computer,none,none,none", 1, Player::Greedy, false, 0, true, "given up"},
        Case{"ResumedFromItsSave", "computer,computer,none,none,none", 2, Player::Greedy, true, 1, false, ""},
        Case{"HotSeat", "player,computer,none,none,none", 1, Player::Greedy, false, 0, true, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
