/*
 * Opens the result overlay with hand-made arguments and checks what it displays against what it
 * stores. A ranked result, one not flagged as multiplayer, moves points, level and counters; a
 * multiplayer one names a winner or a failure and leaves those records alone. The show helper
 * sends the arguments through gotoResult, and continue_ has to close one result before the next is
 * shown. Figures that animate are read after world.run has carried them to their final values,
 * while the ranked outcome can be read at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "screens/SceneResult.h"
#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

// Turns a slot list into the JSON table a match would pass on. Rebuilding it from the slot kinds
// is what adds the portraits. The list has to be well formed, as the parse results are used
// directly.
nlohmann::json table(const std::string& slots) {
    std::string error;
    auto t = match::playerTableFromSlotList(slots, error);
    // As the match hands it over: the slots in play carry their portraits.
    match::PlayerTable players = match::PlayerTable::fromKinds(*match::slotKindsFromJson(*t, error));
    return match::playerTableToJson(players);
}

struct SceneResultTest : ::testing::Test {
    MatchWorld world;
    screens::SceneResult* result() const {
        return dynamic_cast<screens::SceneResult*>(world.rt->scenes.overlay());
    }
    // Settling first makes sure the overlay exists before result() looks for it.
    void show(const screens::ResultArgs& args) {
        world.app->s->gotoResult(args);
        world.rt->settle();
        ASSERT_NE(result(), nullptr);
    }
    bool shown(const std::string& frame) const { return world.rt->findShown(frame) != nullptr; }
};

// One ranked result: the level and points before it, the change it should bring, and where label
// and bar should end.
struct BarCase {
    const char* name;
    int level, points;
    const char* type;
    int change;
    const char* badge;
    int levelAfter;
    const char* totalLabel;  // after both animations
    double barValue, barTotal;
};

TEST_F(SceneResultTest, LevelBarRunsOnTheScaleOfTheLevelReached) {
    // Reaching a threshold is enough for the next level: 539 + 11 = 550 gives level 3 and its
    // scale of 900. A loss cannot go below zero, so 2 points lose 2 where the other level 1 losses
    // cost 3. At level 15 the bar stops at 5200 although the points go on to 5305.
    const BarCase cases[] = {
        {"exactly on the next threshold", 2, 539, "win", 11, "+11", 3, "/900", 550, 900},
        {"a level up on the way", 1, 340, "win", 12, "+12", 2, "/550", 352, 550},
        {"a drop from level 2 to 1", 2, 351, "lose", -3, "-3", 1, "/350", 348, 350},
        {"below 200 the scale stays", 1, 197, "lose", -3, "-3", 1, "/350", 194, 350},
        {"a loss that empties the points", 1, 2, "lose", -2, "-2", 1, "/350", 0, 350},
        {"level 15 stays full after a win", 15, 5300, "win", 5, "+5", 15, "/5200", 5200, 5200},
        {"level 15 down to 14 on the same scale", 15, 5201, "lose", -10, "-10", 14, "/5200", 5191, 5200},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recent results, which the change depends on; otherwise the outcome of one
        // case would alter the next.
        world.app->database->updatavectory(std::vector<int>(20, 0));
        world.app->database->updatawinner(c.level, c.points);
        world.app->database->updataappHelp("ishard", 1);
        show({7, table("computer,none,none,none,none"), c.type, 1, std::nullopt});
        const screens::SceneResult& r = *result();
        ASSERT_TRUE(r.ranked());
        EXPECT_EQ(r.ranked()->change, c.change);
        EXPECT_EQ(r.ranked()->levelAfter, c.levelAfter);
        EXPECT_EQ(r.levelBar()->badgeText()->text(), c.badge);
        world.run(3600);
        EXPECT_EQ(r.totalLabel(), c.totalLabel);
        EXPECT_EQ(r.levelBar()->value(), c.barValue);
        EXPECT_EQ(r.levelBar()->getTotal(), c.barTotal);
        // The bar is made of two strips, and which of them ends at the final value can differ
        // between cases, so either may match.
        EXPECT_EQ(r.levelBar()->frontX() == r.levelBar()->stripX(c.barValue) ||
                      r.levelBar()->addX() == r.levelBar()->stripX(c.barValue),
                  true);
        EXPECT_EQ(r.pointsLabel(), std::to_string(c.points + c.change));
        EXPECT_EQ(r.levelLabel(), std::to_string(c.levelAfter));
        EXPECT_EQ(world.app->database->getwinner()->point, c.points + c.change);
        // Closes this result so that the next case finds its own overlay and not this one.
        world.app->s->continue_();
        world.rt->settle();
    }
}

TEST_F(SceneResultTest, ARankedResultClosesTheSaveCountsAndShowsTheTitle) {
    // Both flags start at the opposite of what is expected, so the checks below prove that the
    // result wrote them. The ranking follows the argument false, not the stored "true".
    world.app->database->updateisover("isgameover", "false");
    world.app->database->updateisover("isMultiplayer", "true");
    show({7, table("computer,computer,none,none,none"), "lose", 2, false});
    EXPECT_EQ(world.isover("isgameover"), "true");
    EXPECT_EQ(world.isover("isMultiplayer"), "false");
    EXPECT_EQ(world.appHelp("isHelp"), 1);
    EXPECT_EQ(world.appHelp("all"), 1);
    EXPECT_TRUE(result()->showsFailure());
    world.run(1100);
    EXPECT_TRUE(shown("failure"));
    EXPECT_TRUE(shown("result_level"));
    EXPECT_TRUE(shown("result_lose1") || shown("result_lose2"));
    for (const char* b : {"result_menu", "result_map", "result_restart"}) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(shown(world.app->RE.isAndroid ? "result_googleplay" : "result_gamecenter"));
}

// One multiplayer result; a case without a winner expects the failure picture instead.
struct MultiCase {
    const char* name;
    int map;
    const char* slots;
    const char* type;
    std::optional<int> nowturn;
    std::optional<int> winner;
    bool restartShown;
};

TEST_F(SceneResultTest, MultiplayerResultsNameTheWinningSeatAndRankNothing) {
    // The seat shown is not always the turn number: turn 1 gives seat 1, but turn 3 gives seat 4.
    // The pause case has type "win" and still names no one, because it has no turn. Map 5, the
    // tutorial, offers no restart.
    const MultiCase cases[] = {
        {"a human in slot 3 (colour 3) wins", 7, "player,none,player,none,none", "win", 3, 4, true},
        {"colour 1 wins", 7, "player,computer,none,none,none", "win", 1, 1, true},
        {"a computer wins", 7, "player,computer,none,none,none", "lose", 3, std::nullopt, true},
        {"given up from the pause overlay", 7, "player,none,none,none,none", "win", std::nullopt,
         std::nullopt, true},
        {"the tutorial", 5, "computer,none,none,none,none", "win", 1, 1, false},
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The final true selects the multiplayer layout even for the tutorial case, whose slot
        // list holds no second human.
        show({c.map, table(c.slots), c.type, c.nowturn, true});
        world.run(1100);
        const screens::SceneResult& r = *result();
        EXPECT_TRUE(r.multiplayerLayout());
        EXPECT_FALSE(r.ranked());
        EXPECT_EQ(r.winnerNumber(), c.winner);
        EXPECT_EQ(r.showsFailure(), !c.winner.has_value());
        if (c.winner) {
            EXPECT_TRUE(shown("result_player" + std::to_string(*c.winner)));
        }
        EXPECT_EQ(shown("result_restart"), c.restartShown);
        EXPECT_FALSE(shown("result_level"));
        world.app->s->continue_();
        world.rt->settle();
    }
    // Checked once after all the cases, so a single one that counted anything would show up here.
    EXPECT_EQ(world.appHelp("all"), 0);
    EXPECT_EQ(world.app->database->getwinner()->point, 200);
    EXPECT_EQ(world.app->database->getvectory(), std::vector<int>(20, 0));
}

TEST_F(SceneResultTest, ASinglePlayerResultShowsTheLuckAndAddsTheMatchToThePlayersTotals) {
    screens::ResultArgs args{7, table("computer,none,none,none,none"), "win", 1, std::nullopt};
    // Luck is captures minus expected captures: 7 - 5.25 = 1.75. The label rounds it to +1.8 while
    // the dump keeps 1.75.
    args.luck = {{"attacks", 10}, {"captures", 7}, {"expected", 5.25}};
    show(args);
    EXPECT_EQ(result()->luckLabel(), "Luck: +1.8 captures");
    nlohmann::json dump;
    result()->dump(dump);
    EXPECT_EQ(dump["result"]["luck"]["attacks"], 10);
    EXPECT_DOUBLE_EQ(dump["result"]["luck"]["luck"].get<double>(), 1.75);
    world.app->s->continue_();
    world.rt->settle();

    args.type = "lose";
    args.luck = {{"attacks", 4}, {"captures", 0}, {"expected", 2.5}};
    show(args);
    EXPECT_EQ(result()->luckLabel(), "Luck: -2.5 captures");
    const auto totals = world.app->database->getLuckTotals();
    ASSERT_TRUE(totals.has_value());
    // The totals are sums over both results: 10 + 4 attacks, 7 + 0 captures and 5.25 + 2.5 = 7.75
    // expected.
    EXPECT_EQ(totals->attacks, 14);
    EXPECT_EQ(totals->captures, 7);
    EXPECT_DOUBLE_EQ(totals->expected, 7.75);
}

TEST_F(SceneResultTest, WithoutFiguresOrInAMultiplayerResultThereIsNoLuckLineAndNoTotal) {
    show({7, table("computer,none,none,none,none"), "win", 1, std::nullopt});
    EXPECT_EQ(result()->luckLabel(), "");
    nlohmann::json dump;
    result()->dump(dump);
    EXPECT_TRUE(dump["result"]["luck"].is_null());
    world.app->s->continue_();
    world.rt->settle();

    screens::ResultArgs shared{7, table("player,none,none,none,none"), "win", 1, true};
    // Figures are supplied here, so the missing line and the unchanged total can come only from
    // the multiplayer flag.
    shared.luck = {{"attacks", 3}, {"captures", 3}, {"expected", 1.0}};
    show(shared);
    EXPECT_EQ(result()->luckLabel(), "");
    EXPECT_EQ(world.app->database->getLuckTotals()->attacks, 0)
        << "a shared device is not one player's record";
}

}  // namespace
