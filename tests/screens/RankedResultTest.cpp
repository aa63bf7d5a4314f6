// The whole way from a result overlay to the desktop's local leaderboards: the game started for
// real (desktop profile, the build's settings), the player logged in, results shown through the
// navigator. What reaches the boards is read back from the leaderboard service's own file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/PlatformServices.h"
#include "support/MatchWorld.h"

namespace {

nlohmann::json table(const std::string& slots) {
    std::string error;
    auto t = match::playerTableFromSlotList(slots, error);
    match::PlayerTable players = match::PlayerTable::fromKinds(*match::slotKindsFromJson(*t, error));
    return match::playerTableToJson(players);
}

struct Boards {
    std::optional<double> level, wins, points;
};

struct RankedResult : ::testing::Test {
    matchworld::MatchWorld world;  // declined the consent question at first start

    void logIn() {
        world.app->hooks.gameNetworkShow("leaderboards");
        ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
        ASSERT_TRUE(world.rt->alerts.answer(1));
        ASSERT_TRUE(world.app->hooks.services().gameNetwork.isLoggedToGC());
    }
    void show(const std::string& slots, const std::string& type, std::optional<bool> multiplayer) {
        world.app->s->gotoResult({7, table(slots), type, 1, multiplayer});
        world.rt->settle();
        world.app->s->continue_();
        world.rt->settle();
    }
    Boards boards() {
        auto s = world.app->hooks.services().leaderboards.standings();
        EXPECT_EQ(s.size(), 3u);
        return {s[0].last, s[1].last, s[2].last};
    }
};

TEST_F(RankedResult, PostsLevelPointsAndWinsToTheLocalBoards) {
    logIn();
    world.app->database->updatavectory(std::vector<int>(20, 0));
    world.app->database->updatawinner(1, 340);

    show("computer,none,none,none,none", "win", false);
    auto w = world.app->database->getwinner();
    ASSERT_TRUE(w);
    Boards b = boards();
    EXPECT_EQ(b.level, w->level);
    EXPECT_EQ(b.points, w->point);
    EXPECT_EQ(b.wins, 1) << "the win total, after the counter went up";

    show("computer,computer,none,none,none", "lose", false);
    w = world.app->database->getwinner();
    b = boards();
    EXPECT_EQ(b.points, w->point);
    EXPECT_EQ(b.level, w->level);
    EXPECT_EQ(b.wins, 1) << "a loss posts no win total";

    show("player,computer,none,none,none", "win", true);
    Boards after = boards();
    EXPECT_EQ(after.points, b.points) << "a multiplayer result posts nothing";
    EXPECT_EQ(after.wins, 1);
}

TEST_F(RankedResult, ALateYesPostsWhatWasEarnedAndOpensTheBoardsAtOnce) {
    // Two ranked wins while not logged in: their posts were dropped.
    show("computer,none,none,none,none", "win", false);
    show("computer,none,none,none,none", "win", false);
    Boards before = boards();
    ASSERT_FALSE(before.wins);
    ASSERT_FALSE(before.points);

    // The result's leaderboard button asks; "No" changes nothing and opens nothing.
    auto& screen = world.app->hooks.services().leaderboardScreen;
    world.app->hooks.gameNetworkShow("leaderboards");
    ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
    ASSERT_TRUE(world.rt->alerts.answer(2));
    EXPECT_FALSE(screen.isShowing());
    EXPECT_FALSE(boards().points);

    // Asked again, "Yes": the level, points and wins held now are posted and the boards open.
    world.app->hooks.gameNetworkShow("leaderboards");
    ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
    ASSERT_TRUE(world.rt->alerts.answer(1));
    EXPECT_TRUE(screen.isShowing()) << "the same press opens the boards";
    const auto held = world.app->database->getwinner();
    ASSERT_TRUE(held);
    Boards after = boards();
    EXPECT_EQ(after.level, held->level);
    EXPECT_EQ(after.points, held->point);
    EXPECT_EQ(after.wins, 2);
}

}  // namespace
