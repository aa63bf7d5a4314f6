// Every way a match can end puts it in the history in the very transaction that stores its
// result: played to a win or a loss, given up from the pause overlay, left behind at the resume
// prompt (with and without the moves its save kept), single-player and hot-seat. Each path is
// played twice on the real game: once as it is, and once with the history's table refusing the
// row, when none of the result may land either (ranking untouched, the saved match still
// offered). A match resumed from a save of an earlier version has no moves: its row is still
// written, and its replay says it has none.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/Simulate.h"
#include "match/BoardGenerator.h"
#include "match/MatchReplay.h"
#include "matchscreen/SceneReplay.h"
#include "persistence/SqliteDb.h"
#include "support/MatchWorld.h"
#include "support/PlayedMatch.h"

namespace {

using matchworld::MatchWorld;
using namespace playedmatch;

enum class Ending { PlayedOut, GivenUp, Retreat, RetreatFromAnOldSave };

struct ResultPath {
    const char* name;
    std::string slots;
    int difficulty;
    Player player;
    bool mercenaries;
    Ending ending;
    const char* result;  // the history's word for it
    bool ranked;
    bool won;
};

void PrintTo(const ResultPath& p, std::ostream* os) { *os << p.name; }

// Leaves the match for the menu from the pause overlay, where it is saved, and opens the resume
// prompt the menu shows for it.
void leaveAndComeBack(MatchWorld& w) {
    w.game()->pressPause();
    w.run(700);
    ASSERT_TRUE(w.tapShown("btn_menu"));
    w.run(1200);
    ASSERT_EQ(w.isover("isgameover"), "false") << "the match was not kept to resume";
    w.app->s->gotoloadingGame();
    w.run(600);
    ASSERT_EQ(w.rt->scenes.overlayName(), "SceneloadingGame");
}

void refuseHistoryRows(MatchWorld& w) {
    persistence::SqliteDb db(w.files.documentsPath(persistence::Database::fileName));
    ASSERT_TRUE(
        db.exec("CREATE TRIGGER refuseHistory BEFORE INSERT ON matchHistory "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
}

class ResultHistoryTest : public ::testing::TestWithParam<std::tuple<ResultPath, bool>> {};

TEST_P(ResultHistoryTest, TheHistoryRowLandsWithTheResultOrNeitherDoes) {
    const auto& [path, refused] = GetParam();
    MatchWorld w;
    w.startMatch(6, path.slots, path.difficulty, 3, 11);
    const int all = w.appHelp("all"), allWin = w.appHelp("allWin");
    if (refused) refuseHistoryRows(w);
    if (HasFatalFailure()) return;
    if (path.mercenaries) {
        w.game()->useMercenaries();
        w.run(3000);
    }
    const bool retreat = path.ending == Ending::Retreat || path.ending == Ending::RetreatFromAnOldSave;
    play(w, path.player, path.ending == Ending::PlayedOut ? 1000000 : 2);
    ASSERT_FALSE(resultUp(w) && path.ending != Ending::PlayedOut) << "the match ended before its path";
    std::optional<match::MatchState> left;
    if (retreat) {
        leaveAndComeBack(w);
        if (HasFatalFailure()) return;
        std::string error;
        left = w.app->matchSources.resume(path.difficulty, 3, error);
        ASSERT_TRUE(left) << error;
        // A save of an earlier version kept no moves.
        if (path.ending == Ending::RetreatFromAnOldSave)
            w.app->matchSources.savedMoves = [] { return std::optional<std::string>(); };
    }

    if (path.ending == Ending::GivenUp) giveUp(w);
    if (retreat) {
        ASSERT_TRUE(w.tapShown("btn_restart"));
        w.run(700);
    }
    if (!retreat) {
        ASSERT_TRUE(resultUp(w)) << "the match did not end";
    }

    const auto list = w.app->database->historyList();
    if (refused) {
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(w.appHelp("all"), all) << "the result was ranked without its history";
        EXPECT_EQ(w.appHelp("allWin"), allWin);
        EXPECT_EQ(w.isover("isgameover"), "false") << "the match is no longer offered, yet nothing was kept";
        return;
    }
    EXPECT_EQ(w.appHelp("all"), all + (path.ranked ? 1 : 0));
    EXPECT_EQ(w.appHelp("allWin"), allWin + (path.ranked && path.won ? 1 : 0));
    EXPECT_EQ(w.isover("isgameover"), "true");
    ASSERT_EQ(list.size(), 1u) << "the finished match is not in the history";
    const persistence::HistorySummary& row = list.front();
    EXPECT_EQ(row.result, path.result);
    EXPECT_EQ(row.hotSeat, !path.ranked);
    EXPECT_EQ(row.map, 6);
    auto entry = w.app->database->historyEntry(row.id);
    ASSERT_TRUE(entry);
    if (path.ending == Ending::RetreatFromAnOldSave) {
        EXPECT_TRUE(entry->record.is_null()) << "moves appeared from nowhere";
        EXPECT_EQ(row.turns, 0);
        // Its replay says so in words rather than failing to read a record.
        w.app->s->gotoSceneReplay(row.id);
        w.run(800);
        auto* replay = dynamic_cast<match::SceneReplay*>(w.rt->scenes.currentScene());
        ASSERT_TRUE(replay);
        EXPECT_NE(replay->failure().find("no moves to replay"), std::string::npos) << replay->failure();
        return;
    }
    std::string problem;
    auto watched = match::watchRecord(entry->record, w.app->matchSources.mapBoard, problem);
    ASSERT_TRUE(watched) << problem;
    EXPECT_EQ(row.turns, watched->timeline.turns());
    // A retreat keeps the match as it was left: the replay ends on the board of its save.
    const match::MatchState& end = left ? *left : w.state();
    const match::TimelineStep& last = watched->timeline.steps().back();
    for (const match::Fort& f : end.allForts()) {
        EXPECT_EQ(last.owners[static_cast<std::size_t>(f.no - 1)], f.getFlag()) << "fort " << f.no;
        EXPECT_EQ(last.troops[static_cast<std::size_t>(f.no - 1)], f.getNumber()) << "fort " << f.no;
    }
}

const ResultPath resultPaths[] = {
    {"Won", "computer,none,none,none,none", 0, Player::Greedy, true, Ending::PlayedOut, "won", true, true},
    {"Lost", "computer,none,none,none,none", 1, Player::Passive, false, Ending::PlayedOut, "lost", true,
     false},
    {"GivenUp", "computer,computer,none,none,none", 1, Player::Greedy, false, Ending::GivenUp, "given up",
     true, false},
    {"Retreat", "computer,computer,none,none,none", 1, Player::Greedy, false, Ending::Retreat, "given up",
     true, false},
    {"RetreatFromAnOldSave", "computer,none,none,none,none", 1, Player::Greedy, false,
     Ending::RetreatFromAnOldSave, "given up", true, false},
    {"HotSeatGivenUp", "player,computer,none,none,none", 1, Player::Greedy, false, Ending::GivenUp,
     "given up", false, false},
    {"HotSeatRetreat", "player,computer,none,none,none", 1, Player::Greedy, false, Ending::Retreat,
     "given up", false, false},
};

INSTANTIATE_TEST_SUITE_P(EveryEnding, ResultHistoryTest,
                         ::testing::Combine(::testing::ValuesIn(resultPaths), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ResultPath, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_RowRefused" : "");
                         });

// A generated board travels as its map number: its row names the code, its replay plays it
// again, its export checks out, and the list shows its painted preview while this run has it, a
// plain plate with the code otherwise.
TEST(ResultHistory, AGeneratedBoardIsKeptWithItsCodeAndPlaysBack) {
    const int map = match::generatedMapNumber({match::BoardSize::Small, 7});
    MatchWorld w;
    w.app->matchSources.seed = [] { return std::uint64_t(11); };
    std::string error;
    app::startDirectMatch(
        *w.app,
        app::DirectMatch{map, *match::playerTableFromSlotList("computer,none,none,none,none", error), 1, 3});
    for (int waited = 0; waited < 20000 && !w.game(); waited += 100) w.run(100);
    ASSERT_TRUE(w.game()) << "the generated board's match did not open";
    play(w, Player::Greedy, 2);
    giveUp(w);
    ASSERT_TRUE(resultUp(w));
    const auto list = w.app->database->historyList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().map, map);
    EXPECT_EQ(list.front().board, "S-7");

    w.app->s->gotoSceneHistory();
    w.run(900);
    EXPECT_TRUE(w.rt->findShown(screens::BoardPictures::previewFile(map)))
        << "the painted preview is not shown";
    const nlohmann::json shown = w.rt->dump();
    bool captioned = false;
    for (const auto& t : shown["texts"])
        captioned = captioned || t["text"].get<std::string>().rfind("Board S-7", 0) == 0;
    EXPECT_TRUE(captioned) << "the row does not name the board's code";

    w.app->s->gotoSceneReplay(list.front().id);
    w.run(800);
    auto* replay = dynamic_cast<match::SceneReplay*>(w.rt->scenes.currentScene());
    ASSERT_TRUE(replay);
    ASSERT_TRUE(replay->watched()) << replay->failure();
    EXPECT_EQ(replay->watched()->timeline.turns(), list.front().turns);
    ASSERT_TRUE(replay->exportMatch());
    std::filesystem::path exported;
    for (const auto& e : std::filesystem::directory_iterator(w.files.documentsDir()))
        if (e.path().filename().string().rfind("fortlink-match-", 0) == 0) exported = e.path();
    std::ostringstream out, err;
    EXPECT_EQ(
        app::simulate({"--replay", exported.string(), "--resources", FORTLINK_DEFAULT_RESOURCES}, out, err),
        0)
        << out.str() << err.str();

    // Another board of the history, never painted in this run: a plain plate with its code.
    persistence::HistoryEntry other{list.front(), nullptr};
    other.summary.map = match::generatedMapNumber({match::BoardSize::Large, 9});
    other.summary.board = "L-9";
    other.summary.finished = "";
    ASSERT_TRUE(w.app->database->addHistory(other));
    w.app->s->gotoSceneHistory();
    w.run(900);
    int plates = 0;
    engine::forEachShown(w.rt->display.stage(),
                         [&](const engine::DisplayObject& o) { plates += o.name == "history_plain_board"; });
    EXPECT_EQ(plates, 1) << "the board painted in no run has no plain plate";
}

}  // namespace
