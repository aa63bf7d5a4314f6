/*
 * Runs the ranking rules against a real database file and checks what they return, what they store
 * and what they post to the leaderboards. A case first writes the window of past results, the
 * level and points and the difficulty, then calls the rules, then reads the file back through a
 * second connection. The fixture gathers leaderboard posts in a list through the callback given to
 * the ranking object. Counters for earned hints and the table of level thresholds are checked
 * separately.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"
#include "screens/Ranking.h"

namespace {

namespace fs = std::filesystem;
using persistence::Database;
using screens::Ranking;

// The parentheses matter: braces would build a two-element vector holding count and value. A
// negative count would turn into a huge size and throw.
std::vector<int> repeated(int count, int value) { return std::vector<int>(count, value); }
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A real progress database in a fresh documents folder, reopened for every check so what the
// rules stored is read back from the file.
class RankingTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and dir is
        // set only after that has succeeded.
        std::string pattern = (fs::temp_directory_path() / "fortlink-rank-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.setCapture(true);
        db = std::make_unique<Database>(engine::Files(dir, dir), log);
        db->createTables();
        ranking = std::make_unique<Ranking>(
            *db, [this](const std::string& board, int value) { posted.emplace_back(board, value); });
    }
    void TearDown() override {
        // The ranking object was built on *db, so it goes before the database does.
        ranking.reset();
        db.reset();
        // With an error code passed in, a failed removal is not thrown and does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Reads the file through a second connection, as the next launch would.
    Database reopened() { return Database(engine::Files(dir, dir), log); }

    fs::path dir;
    engine::Log log{false};
    // A pointer because the database can be opened only once SetUp has made the folder.
    std::unique_ptr<Database> db;
    std::unique_ptr<Ranking> ranking;
    std::vector<std::pair<std::string, int>> posted;
};

// One row holds the stored state, the arguments of the call and the expected outcome. In the
// window 1 is a win, 2 a loss and 0 an empty place.
struct RankCase {
    const char* name;
    std::vector<int> window;  // stored window before the result, newest first
    int level;
    int points;
    int ishard;
    bool won;
    int opponents;
    int change;     // what levelNum reports
    int newLevel;   // stored afterwards
    int newPoints;  // stored afterwards
};

// The new result counts towards the win ratio: four wins and a loss followed by a win give 5/6.
// Fractions round up, so 16 and a hair becomes 17 and -5.5 becomes -5. With a high enough ratio
// even a loss gains points, and a loss of 3 from 2 points is reported as -2 because the total
// stops at 0.
TEST_F(RankingTest, LevelNumMovesPointsLevelAndWindowAsTheTableSays) {
    const RankCase cases[] = {
        {"first win, level 1, normal, one opponent", {}, 1, 200, 1, true, 1, 12, 1, 212},
        {"first loss, level 1", {}, 1, 200, 1, false, 1, -3, 1, 197},
        {"largest win at level 1", {}, 1, 200, 2, true, 5, 90, 1, 290},
        {"largest win at level 15", {}, 15, 5300, 2, true, 5, 36, 15, 5336},
        {"easy win at level 1", {}, 1, 200, 0, true, 1, 2, 1, 202},
        {"ratio 5/6 is a hair above 16", {1, 1, 1, 1, 2}, 1, 200, 2, true, 1, 17, 1, 217},
        {"ratio 1/4 at level 7: -5.5 rounds up", {1, 2, 2}, 7, 2200, 1, false, 1, -5, 7, 2195},
        {"ratio 3/4 at level 7: a hair below -0.5", {1, 1, 1}, 7, 2200, 1, false, 1, -1, 7, 2199},
        {"loss at ratio 17/18, level 1, gains", repeated(17, 1), 1, 200, 1, false, 1, 1, 1, 201},
        {"loss at ratio 20/21, level 15, gains", repeated(20, 1), 15, 5300, 1, false, 1, 2, 15, 5302},
        {"550 exactly opens level 3", {}, 2, 539, 1, true, 1, 11, 3, 550},
        {"549 stays at level 2", {}, 2, 538, 1, true, 1, 11, 2, 549},
        {"falling below a threshold drops a level", {}, 2, 351, 1, false, 1, -3, 1, 348},
        {"loss larger than the points floors at 0", {}, 1, 2, 1, false, 1, -2, 1, 0},
        {"empty places in the window are skipped", {0, 1, 0, 2, 0}, 1, 200, 1, true, 1, 10, 1, 210},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pads the row to twenty places with zeros, so no row may list more than twenty results.
        db->updatavectory(joined(c.window, repeated(20 - int(c.window.size()), 0)));
        db->updatawinner(c.level, c.points);
        db->updataappHelp("ishard", c.ishard);
        // The whole list is compared below, so posts from the previous row must go first.
        posted.clear();

        screens::LevelChange got = ranking->levelNum(c.won, c.opponents);

        EXPECT_EQ(got.levelBefore, c.level);
        EXPECT_EQ(got.pointsBefore, c.points);
        EXPECT_EQ(got.change, c.change);
        EXPECT_EQ(got.levelAfter, c.newLevel);
        Database after = reopened();
        // Stops here if no row was stored, since the lines below dereference the optional.
        ASSERT_TRUE(after.getwinner().has_value());
        EXPECT_EQ(after.getwinner()->level, c.newLevel);
        EXPECT_EQ(after.getwinner()->point, c.newPoints);
        EXPECT_EQ(after.getvectory().front(), c.won ? 1 : 2);
        // The level is posted before the points, and both are the new totals, not the change. An
        // extra post or a swapped order fails the comparison.
        const std::vector<std::pair<std::string, int>> expectPosted = {
            {"kv001.leaderboard.001", c.newLevel}, {"kv001.leaderboard.003", c.newPoints}};
        EXPECT_EQ(posted, expectPosted);
    }
}

TEST_F(RankingTest, WindowKeepsTheTwentyNewestResults) {
    // 25 results: 5 losses, then 20 wins; only the wins, newest first, remain.
    for (int i = 0; i < 5; ++i) ranking->levelNum(false);
    for (int i = 0; i < 20; ++i) ranking->levelNum(true);
    EXPECT_EQ(reopened().getvectory(), repeated(20, 1));

    // One more loss pushes the oldest win out.
    ranking->levelNum(false);
    // The new loss stands in front and nineteen of the twenty wins remain.
    EXPECT_EQ(reopened().getvectory(), joined({2}, repeated(19, 1)));
}

// The ratio is taken over the twenty stored results plus the new one, before the oldest is
// dropped: 20/21, where a window already cut to twenty would give 19/20.
TEST_F(RankingTest, WindowOfTwentyWinsAndALossGivesRatioTwentyOverTwentyOne) {
    Ranking::Window w = Ranking::windowWith(false, repeated(20, 1));
    EXPECT_EQ(w.values.size(), 21u);
    EXPECT_DOUBLE_EQ(w.ratio, 20.0 / 21.0);
}

TEST_F(RankingTest, LoseFenForeseesTheRetreatWithoutStoringAnything) {
    // Three wins and the foreseen loss give a ratio of 3/4, which costs 1 point at level 7.
    db->updatavectory(joined({1, 1, 1}, repeated(17, 0)));
    db->updatawinner(7, 2200);

    const int foreseen = ranking->loseFen();
    EXPECT_EQ(foreseen, -1);
    EXPECT_EQ(reopened().getvectory(), joined({1, 1, 1}, repeated(17, 0)));
    EXPECT_EQ(reopened().getwinner()->point, 2200);

    // Comes last because levelNum stores its result, which would spoil the checks for unchanged
    // data above.
    EXPECT_EQ(ranking->levelNum(false).change, foreseen);
}

// The loss after nine wins raises only the count of all games; winnerNum stays at 9, so the ten
// wins need not be in a row. The tenth win sets it back to 0 and adds one hint.
TEST_F(RankingTest, EveryTenthWinEarnsAHint) {
    for (int i = 0; i < 9; ++i) ranking->winorlose(true);
    ranking->winorlose(false);
    Database after = reopened();
    EXPECT_EQ(after.getappHelp("winnerNum"), 9);
    EXPECT_EQ(after.getappHelp("helpNum"), 5);
    EXPECT_EQ(after.getappHelp("allWin"), 9);
    EXPECT_EQ(after.getappHelp("all"), 10);

    ranking->winorlose(true);
    Database tenth = reopened();
    EXPECT_EQ(tenth.getappHelp("winnerNum"), 0);
    EXPECT_EQ(tenth.getappHelp("helpNum"), 6);
    EXPECT_EQ(tenth.getappHelp("allWin"), 10);
    EXPECT_EQ(tenth.getappHelp("all"), 11);
}

// The same ranking object serves throughout, so each change of ishard must be picked up at the
// next call. All three results are wins, which holds the ratio at 1 and leaves the difficulty
// factor as the only difference.
TEST_F(RankingTest, DifficultyIsReadWhenTheResultIsRanked) {
    db->updataappHelp("ishard", 2);
    EXPECT_EQ(ranking->levelNum(true, 1).change, 18);  // ceil(1.5 * 40 * 1.5 / 5)
    db->updataappHelp("ishard", 0);
    EXPECT_EQ(ranking->levelNum(true, 1).change, 2);   // ratio still 1: ceil(1.5 * 40 * 0.1 / 5)
    db->updataappHelp("ishard", 3);                    // expert
    EXPECT_EQ(ranking->levelNum(true, 1).change, 24);  // ceil(1.5 * 40 * 2.0 / 5)
    // A loss is the same at every difficulty.
    const int lossAtExpert = ranking->loseFen();
    // loseFen stores nothing, so both calls see the same window and points and differ only in
    // difficulty.
    db->updataappHelp("ishard", 1);
    EXPECT_EQ(ranking->loseFen(), lossAtExpert);
}

// Pairs on either side of a threshold show that the threshold itself belongs to the higher level:
// 349 gives 2 less one, 350 gives 2. Level 15 is the top, however many points there are.
TEST(LevelTable, ThresholdsOpenTheirLevels) {
    const std::pair<double, int> cases[] = {{0, 1},     {199, 1},   {200, 1},   {349, 1},   {350, 2},
                                            {549, 2},   {550, 3},   {899, 3},   {900, 4},   {3649, 10},
                                            {3650, 11}, {5199, 14}, {5200, 15}, {99999, 15}};
    for (auto [points, level] : cases) EXPECT_EQ(screens::levelForPoints(points), level) << points;
}

}  // namespace
