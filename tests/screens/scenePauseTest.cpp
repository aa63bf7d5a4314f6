/*
 * Exercises the overlay that the pause button lays over a running match: choosing a speed, giving
 * up and reading the battle log. A test starts a match with a fixed seed and slot list, opens the
 * overlay, then taps frames or answers alerts, with world.run in between so that transitions can
 * finish. Results are checked in three places: the overlay itself, the stored counters and flags,
 * and the state of the match beneath. Giving up replaces this overlay with the result, so the
 * tests look the overlay up again after such a step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/battleLogJson.h"
#include "screens/ScenePause.h"
#include "screens/SceneResult.h"
#include "screens/Scenes.h"
#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

struct ScenePauseTest : ::testing::Test {
    MatchWorld world;
    // Looks the overlay up on each call and gives null when there is none or when another one,
    // such as the result, has taken its place.
    screens::ScenePause* pause() const {
        return dynamic_cast<screens::ScenePause*>(world.rt->scenes.overlay());
    }
    // The 600 ms let the overlay arrive before it is looked up. A failed ASSERT leaves only this
    // helper.
    void openPause() {
        ASSERT_TRUE(world.tapShown("btn_pause"));
        world.run(600);
        ASSERT_NE(pause(), nullptr);
    }
};

TEST_F(ScenePauseTest, ASpeedOutsideTheRangeShowsNoItemUntilOneIsTapped) {
    world.startMatch(7, "computer,none,none,none,none");
    // Written before the panel opens, which then finds a stored speed that matches none of its
    // items and reports 0 for no selection.
    world.app->database->updataappHelp("speed", 5);
    openPause();
    EXPECT_EQ(pause()->selectedSpeed(), 0);
    ASSERT_TRUE(world.tapShown("btn2_1"));
    EXPECT_EQ(pause()->selectedSpeed(), 2);
    EXPECT_EQ(world.appHelp("speed"), 2);
    ASSERT_TRUE(world.tapShown("btn_resume"));
    world.run(100);
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    // The choice reaches the match on resuming: speed 2 turns up there as a battle time of 1000.
    EXPECT_EQ(world.state().battleTime, 1000);
}

TEST_F(ScenePauseTest, GivingUpAMultiplayerMatchShowsNoWinnerAndChangesNoCounter) {
    // The "player" in the first slot is a second human, which makes this a multiplayer match and
    // keeps it out of the ranking.
    world.startMatch(7, "player,computer,none,none,none");
    openPause();
    ASSERT_TRUE(world.tapShown("btn_restart"));
    // Answers count from 1 in the order of the buttons, so 1 gives up and 2 keeps playing.
    ASSERT_TRUE(world.rt->alerts.answer(1));
    world.run(1200);
    auto* result = dynamic_cast<screens::SceneResult*>(world.rt->scenes.overlay());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->multiplayerLayout());
    EXPECT_TRUE(result->showsFailure());
    EXPECT_FALSE(result->winnerNumber());
    EXPECT_EQ(world.appHelp("all"), 0);
    // 200 is the untouched starting total; a ranked loss would have left 197, as the next test
    // shows.
    EXPECT_EQ(world.app->database->getwinner()->point, 200);
    // The saved match is closed all the same.
    EXPECT_EQ(world.isover("isgameover"), "true");
    // The match beneath is over: its timers are gone and it takes no input.
    EXPECT_TRUE(world.state().matchOver);
}

TEST_F(ScenePauseTest, GiveUpAsksFirstAndOnlyGiveUpEndsTheMatch) {
    world.startMatch(7, "computer,none,none,none,none");
    openPause();
    ASSERT_TRUE(world.tapShown("btn_restart"));
    ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
    const auto& question = world.rt->alerts.pending().front();
    EXPECT_EQ(question.message, "Give up this match?");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Give up", "Keep playing"}));

    ASSERT_TRUE(world.rt->alerts.answer(2));  // Keep playing
    // As long a wait as after giving up below, so a result that came by mistake would have had
    // time to appear.
    world.run(1200);
    EXPECT_EQ(world.rt->scenes.overlayName(), "ScenePause");
    EXPECT_EQ(world.appHelp("all"), 0);
    EXPECT_EQ(world.app->database->getwinner()->point, 200);
    EXPECT_EQ(world.isover("isgameover"), "false");
    EXPECT_FALSE(world.state().matchOver);

    ASSERT_TRUE(world.tapShown("btn_restart"));
    ASSERT_TRUE(world.rt->alerts.answer(1));  // Give up: a ranked loss
    world.run(1200);
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(world.appHelp("all"), 1);
    // One ranked loss from the starting 200 points costs 3.
    EXPECT_EQ(world.app->database->getwinner()->point, 197);
    EXPECT_EQ(world.isover("isgameover"), "true");
}

}  // namespace

namespace {

TEST_F(ScenePauseTest, TheLogListsTheMatchsAttacksNewestFirstAndTheBackKeyClosesIt) {
    world.startMatch(7, "computer,computer,none,none,none");
    std::vector<std::pair<int, int>> made;
    for (int i = 0; i < 3; ++i) {
        // Yields a pair of fort numbers; a from of 0 means that no attack is possible.
        const auto [from, to] = world.possibleAttack();
        ASSERT_NE(from, 0);
        world.tapFort(from);
        world.tapFort(to);
        made.push_back({from, to});
        // Lets the battle play out before the next attack is looked for, since its outcome changes
        // which attacks are possible.
        world.run(2100);
    }
    openPause();
    ASSERT_TRUE(world.tapShown("btn_log"));
    world.run(16);
    screens::BattleLogPanel* log = pause()->logPanel();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->rowCount(), 3u);
    EXPECT_EQ(world.rt->findShown("btn_resume"), nullptr) << "the log takes the panel's place";
    nlohmann::json dump;
    pause()->dump(dump);
    // The dump numbers its rows from 1, whereas shownRows in the next test counts from 0.
    EXPECT_EQ(dump["pause"]["log"]["shownRows"], (std::vector<int>{1, 2, 3}));
    for (std::size_t row = 0; row < 3; ++row) {
        // The attacks were collected oldest first and the log runs newest first, so row 0 pairs
        // with made[2] and row 2 with made[0].
        const auto [from, to] = made[2 - row];
        const auto& entry = world.game()->turnController()->battleLog().at(row);
        EXPECT_EQ(std::pair(entry.from, entry.to), std::pair(from, to)) << "row " << row;
        const auto text = screens::BattleLogPanel::rowText(match::attackToJson(entry, world.state()));
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(text.headline.rfind("Red (", 0), 0u) << text.headline;
    }

    // The log has to take both halves of the key press, down and up; a half it left over could
    // still reach the exit question.
    engine::KeyEvent back{"back", engine::KeyEvent::Phase::Down};
    EXPECT_TRUE(world.rt->input.key(back));
    back.phase = engine::KeyEvent::Phase::Up;
    EXPECT_TRUE(world.rt->input.key(back));
    world.run(32);
    EXPECT_EQ(pause()->logPanel(), nullptr);
    EXPECT_EQ(world.rt->scenes.overlayName(), "ScenePause");
    EXPECT_TRUE(world.rt->alerts.pending().empty()) << "the log, not the exit question, took the back key";
    EXPECT_NE(world.rt->findShown("btn_resume"), nullptr);
}

TEST_F(ScenePauseTest, ALongLogScrollsByDragWithinItsRows) {
    world.startMatch(7, "computer,none,none,none,none");
    nlohmann::json battleLog = nlohmann::json::array();
    // Twelve entries are more than the panel can show at once, which gives it something to scroll.
    // They carry no troop counts, so their headlines show 0 for both sides.
    for (int i = 1; i <= 12; ++i)
        battleLog.push_back({{"attackerKey", 1},
                             {"from", i},
                             {"defenderKey", 2},
                             {"to", 20 + i},
                             {"attackerDice", {3, 4}},
                             {"defenderDice", {2}},
                             {"attackerTotal", 7},
                             {"defenderTotal", 2},
                             {"captured", true},
                             {"capture", 0.838},
                             {"reason", {{"weight", 2.5}, {"total", 9.5}, {"draw", 4}}}});
    // The longest entry there can be: ten dice a side and a computer's reason.
    const std::vector<int> ten(10, 6);
    // Index 11 is the last row, so this entry comes into view only at the end of the scroll, where
    // its width is measured.
    battleLog[11] = {{"attackerKey", 6},
                     {"from", 27},
                     {"attackerTroops", 10},
                     {"defenderKey", 4},
                     {"to", 30},
                     {"defenderTroops", 10},
                     {"attackerDice", ten},
                     {"defenderDice", ten},
                     {"attackerTotal", 60},
                     {"defenderTotal", 60},
                     {"captured", false},
                     {"capture", 0.474},
                     {"reason", {{"weight", 10.0}, {"total", 100.0}, {"draw", 100}}}};
    screens::PauseExtras extras;
    extras.battleLog = battleLog;
    // Opens the overlay directly with a made-up log, since the pause button would hand over the
    // log of the match itself.
    world.app->s->pause(false, nlohmann::json::array(), 7, extras);
    world.run(600);
    ASSERT_NE(pause(), nullptr);
    ASSERT_TRUE(world.tapShown("btn_log"));
    world.run(16);
    screens::BattleLogPanel* log = pause()->logPanel();
    ASSERT_NE(log, nullptr);
    const std::vector<int> first = log->shownRows();
    ASSERT_GE(first.size(), 3u);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], int(i)) << "the newest rows first";
    EXPECT_GT(log->maxScroll(), 0);
    // The 84% is the capture chance 0.838 rounded, and the 26% is the weight over the total, 2.5 /
    // 9.5 = 0.263.
    const auto text = screens::BattleLogPanel::rowText(battleLog[0]);
    EXPECT_EQ(text.headline, "Red (0) attacked Gold (0): captured, 84%");
    EXPECT_EQ(text.detail, "Dice 3 4 = 7 against 2 = 2");
    EXPECT_EQ(text.why, "Why: one of the computer's likelier moves, 26% likely");

    // A drag up shows later rows, never past the last; a drag down comes back to the first.
    const double x = world.app->contentWidth / 2.0, y = world.app->contentHeight / 2.0 + 150;
    // A move of 3000 units is far more than the rows need, so the offset has to stop exactly at
    // maxScroll. The drag back overshoots the same way and has to stop at 0.
    world.rt->input.touch(engine::TouchPhase::Began, 1, x, y);
    world.rt->input.touch(engine::TouchPhase::Moved, 1, x, y - 3000);
    world.rt->input.touch(engine::TouchPhase::Ended, 1, x, y - 3000);
    EXPECT_DOUBLE_EQ(log->scrollOffset(), log->maxScroll());
    EXPECT_EQ(log->shownRows().back(), 11) << "the oldest row comes into view, whole";
    // Takes in all text shown on the stage, not just the log's, and keeps the right edge that
    // reaches furthest.
    double rightmost = 0;
    engine::forEachShown(world.rt->display.stage(), [&](const engine::DisplayObject& o) {
        if (o.kind() == engine::DisplayKind::Text) rightmost = std::max(rightmost, o.contentBounds().xMax);
    });
    EXPECT_LE(rightmost, world.app->contentWidth / 2.0 + 332) << "no line runs over the panel's frame";
    world.rt->input.touch(engine::TouchPhase::Began, 1, x, y - 200);
    world.rt->input.touch(engine::TouchPhase::Moved, 1, x, y + 2000);
    world.rt->input.touch(engine::TouchPhase::Ended, 1, x, y + 2000);
    EXPECT_DOUBLE_EQ(log->scrollOffset(), 0);

    ASSERT_TRUE(world.tapShown("help_arms_close"));
    world.run(32);
    EXPECT_EQ(pause()->logPanel(), nullptr);
}

}  // namespace

namespace {

// While the two forts are marked the log is hidden, and it comes back either on a tap or when the
// marking times out. Both ways out are tried in turn.
TEST_F(ScenePauseTest, ATapOnALogRowShowsItsTwoFortsOnTheBoardUntilTheNextTap) {
    world.startMatch(7, "computer,none,none,none,none");
    const auto [from, to] = world.possibleAttack();
    ASSERT_NE(from, 0);
    world.tapFort(from);
    world.tapFort(to);
    world.run(2100);
    // Noted before the overlay opens, to be compared with the places of the two rings later.
    const engine::Point a = world.game()->fortScreenPosition(from), b = world.game()->fortScreenPosition(to);
    openPause();
    ASSERT_TRUE(world.tapShown("btn_log"));
    world.run(16);
    ASSERT_NE(pause()->logPanel(), nullptr);
    auto marked = [&] {
        nlohmann::json dump;
        pause()->dump(dump);
        return dump["pause"]["fortsMarked"].get<bool>();
    };
    auto* row = world.rt->findShown("log_rule");
    ASSERT_NE(row, nullptr);
    // Copied while the log is open, because the rule cannot be found while the log is hidden and
    // the second tap on the row needs the same spot.
    const engine::Bounds rule = row->contentBounds();
    world.tapAt(rule.centerX(), rule.centerY() - 30);  // on the newest row
    ASSERT_TRUE(marked());
    EXPECT_EQ(world.rt->findShown("log_bg"), nullptr) << "the log steps aside";
    std::vector<std::pair<double, double>> rings;
    const nlohmann::json screen = world.rt->dump();
    // The rings are recognised by their picture in the screen dump. The attacking fort's ring
    // comes first, the target's second, and both may be off by one unit.
    for (const auto& p : screen["pictures"])
        if (p["name"] == "image/fight_1.png") rings.emplace_back(p["x"].get<double>(), p["y"].get<double>());
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_NEAR(rings[0].first, a.x, 1);
    EXPECT_NEAR(rings[0].second, a.y, 1);
    EXPECT_NEAR(rings[1].first, b.x, 1);
    EXPECT_NEAR(rings[1].second, b.y, 1);

    world.tapAt(100, 100);
    world.run(16);
    EXPECT_FALSE(marked());
    EXPECT_NE(world.rt->findShown("log_bg"), nullptr) << "the log is back";
    // A drag over the rows scrolls and marks nothing; an unanswered mark goes by itself.
    world.tapAt(rule.centerX(), rule.centerY() - 30);
    ASSERT_TRUE(marked());
    // No tap this time: the marking has to end by itself, with 100 ms to spare.
    world.run(screens::ScenePause::fortsShownMs + 100);
    EXPECT_FALSE(marked());
}

}  // namespace
