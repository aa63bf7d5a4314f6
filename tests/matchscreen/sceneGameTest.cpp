/*
 * Plays matches on the real game scene by taps and a stepped clock, then checks the match state,
 * what is on screen and what the database stored. The tests share one fixture that owns the world,
 * except the weather cases, which build their own. A match has to be started before the state or
 * the scene is read, because both come from the running game scene. From there a tap goes through
 * the scene into the state, and run() lets slides, battle panels and overlays finish before the
 * next check. The last tests play whole matches with a greedy helper to reach a win and a loss.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/MatchWorld.h"
#include "support/PortraitBarLook.h"

namespace {

using matchworld::MatchWorld;

// Gives every test a fresh world. game() dereferences the scene pointer without a check, so a test
// that changes scenes first asserts that world.game() is not null.
struct SceneGameTest : ::testing::Test {
    MatchWorld world;
    const match::MatchState& state() const { return world.state(); }
    match::SceneGame& game() const { return *world.game(); }
    // Builds the name from the colour's image key and looks for it among the buttons the scene
    // reports as visible, so it tells whose End Turn button is up, not just that one is.
    bool endTurnShown(int colour) const {
        const std::string name = "btn_endturn_" + state().colourImageKey(colour);
        for (const auto& b : game().visibleButtons())
            if (b == name) return true;
        return false;
    }
    // Works out the button from the colour in turn at the moment of the press, so repeated calls
    // follow the turn. A failed ASSERT here leaves only this helper; the test itself goes on.
    void pressEndTurn() {
        ASSERT_TRUE(world.tapShown("btn_endturn_" + state().colourImageKey(state().currentColour)));
    }
};

TEST_F(SceneGameTest, TouchTableSelectsAttacksAndDeselects) {
    world.startMatch(7, "computer,computer,none,none,none");
    ASSERT_TRUE(state().humanTurn);
    // ownFort(false) gives a fort too weak to attack and ownFort(true) one with troops to spare; 0
    // means there is none, which the assertion below rules out.
    const int weak = world.ownFort(false);
    const int strong = world.ownFort(true);
    ASSERT_TRUE(weak && strong) << "seed 7 gives colour 1 forts of both kinds";

    // An own fort with 1 troop selects nothing.
    world.tapFort(weak);
    EXPECT_FALSE(game().selectedFort());

    // 2 troops: selected, and the board stops dragging.
    world.tapFort(strong);
    EXPECT_EQ(game().selectedFort(), strong);
    EXPECT_FALSE(game().camera()->isListening());
    // An 80 unit drag while a fort is selected: the offset must stay 0, because the camera is not
    // listening.
    world.rt->input.touch(engine::TouchPhase::Began, 0, 480, 600);
    world.rt->input.touch(engine::TouchPhase::Moved, 0, 480, 680);
    world.rt->input.touch(engine::TouchPhase::Ended, 0, 480, 680);
    EXPECT_EQ(game().camera()->offsetY(), 0);

    // An enemy that is not linked cancels the selection, and no attack happens.
    const int unlinked = world.enemyOf(strong, false);
    // Fort numbers start at 1, so 0 can stand for "no such enemy" and fails the assertion.
    ASSERT_TRUE(unlinked);
    const int troops = state().fort(strong).getNumber();
    world.tapFort(unlinked);
    EXPECT_FALSE(game().selectedFort());
    EXPECT_FALSE(state().battleRunning);
    EXPECT_EQ(state().fort(strong).getNumber(), troops);
    EXPECT_TRUE(game().camera()->isListening());
    EXPECT_EQ(game().token(strong)->attackPicture.get(), nullptr);

    // Another own fort cancels too; a third tap is needed to select it.
    world.tapFort(strong);
    world.tapFort(weak == strong ? strong : weak);
    EXPECT_FALSE(game().selectedFort());
    world.tapFort(strong);
    EXPECT_EQ(game().selectedFort(), strong);

    // A linked enemy: the attack, which always leaves the attacker with 1 troop.
    const int target = world.enemyOf(strong, true);
    ASSERT_TRUE(target);
    world.tapFort(target);
    EXPECT_TRUE(state().battleRunning);
    EXPECT_TRUE(game().battlePanel()->isUp());
    EXPECT_EQ(state().fort(strong).getNumber(), 1);
    EXPECT_TRUE(endTurnShown(1));
    // Touches on forts do nothing while the panel is up.
    world.tapFort(strong);
    EXPECT_FALSE(game().selectedFort());
    // Long enough for the battle panel to close, which also ends the battle.
    world.run(2100);
    EXPECT_FALSE(game().battlePanel()->isUp());
    EXPECT_FALSE(state().battleRunning);
}

TEST_F(SceneGameTest, TwoEndTurnPressesThreeHundredMsApartPassOneTurn) {
    // Two humans on one device: after colour 1's End Turn, colour 2's button stands in the
    // same place, so only the guard keeps a double tap from passing two turns.
    world.startMatch(7, "player,none,none,none,none");
    ASSERT_EQ(state().currentColour, 1);
    pressEndTurn();
    EXPECT_EQ(state().currentColour, 2);
    // The second press falls inside the guard and is dropped. The third comes 800 ms after the
    // dropped one, 1100 ms after the one that counted, and passes the turn again.
    world.run(300);
    pressEndTurn();
    EXPECT_EQ(state().currentColour, 2);
    world.run(800);
    pressEndTurn();
    EXPECT_EQ(state().currentColour, 1);
}

TEST_F(SceneGameTest, TheCurrentColoursPortraitStandsLowerWithoutItsDimming) {
    // The slots describe the colours after colour 1, so two players make three colours in all and
    // three portraits.
    world.startMatch(7, "player,player,none,none,none");
    // The closing 1 checks the wrap from the last colour back to the first, where colour 3's
    // portrait must rise and dim again.
    for (int colour : {1, 2, 3, 1}) {
        ASSERT_EQ(state().currentColour, colour);
        const auto bar = portraitlook::portraitBar(game().view());
        ASSERT_EQ(bar.size(), 3u);
        for (int c = 1; c <= 3; ++c) {
            const bool current = c == colour;
            // Colours count from 1 and the bar from 0, hence c - 1. The portrait in turn hangs 21
            // units lower; the others sit at 0.
            EXPECT_DOUBLE_EQ(bar[c - 1].drop, current ? 21 : 0) << "colour " << c << ", turn of " << colour;
            EXPECT_EQ(bar[c - 1].dimmed, !current) << "colour " << c << ", turn of " << colour;
        }
        world.run(1100);  // past the End Turn guard
        pressEndTurn();
    }
}

TEST_F(SceneGameTest, EndTurnDuringTheBattlePanelDoesNothing) {
    world.startMatch(7, "computer,none,none,none,none", 1, 1);
    // Two linked forts, colour 1's and an enemy's, or zeros when no attack is possible.
    auto [from, to] = world.possibleAttack();
    ASSERT_TRUE(from && to);
    world.tapFort(from);
    world.tapFort(to);
    ASSERT_TRUE(state().panelShowing);
    // The helper asserts that the button is shown and takes the tap, so the unchanged turn below
    // comes from the panel and not from a missing button.
    pressEndTurn();
    EXPECT_EQ(state().currentColour, 1);
    EXPECT_TRUE(state().humanTurn);
    world.run(2100);  // the panel of speed 1 is gone
    // A finished match would ignore End Turn as well, and the last press could then prove nothing
    // about the panel.
    ASSERT_FALSE(state().matchOver) << "seed 7's first attack does not end the match";
    pressEndTurn();
    EXPECT_EQ(state().currentColour, 2);
}

TEST_F(SceneGameTest, MercenariesWithNoHintLeftChangeNothing) {
    // Set before the match opens, so that the scene starts with an empty stock of hints.
    world.app->database->updataappHelp("helpNum", 0);
    world.startMatch(7, "computer,none,none,none,none");
    ASSERT_TRUE(world.tapShown("btn_add"));
    EXPECT_EQ(state().reserve[1], 0);
    EXPECT_EQ(world.appHelp("helpNum"), 0);
    EXPECT_TRUE(state().mercenaryReady);
    EXPECT_NE(world.rt->findShown("btn_add"), nullptr);
}

TEST_F(SceneGameTest, MercenariesSpendOneHintAndCountTenOntoTheScore) {
    world.app->database->updataappHelp("helpNum", 1);
    world.startMatch(7, "computer,none,none,none,none");
    // Kept as text, as the bar shows it; the checks below turn it into a number to add the ten.
    const std::string before = game().shownScore(1);
    game().toggleScoreBar();  // hidden first: the bonus slides it back in
    world.run(400);
    ASSERT_FALSE(game().scoreBarShown());
    ASSERT_TRUE(world.tapShown("btn_add"));
    EXPECT_EQ(world.appHelp("helpNum"), 0);
    EXPECT_EQ(state().reserve[1], 10);
    EXPECT_FALSE(state().mercenaryReady);
    EXPECT_TRUE(game().scoreBarShown());
    EXPECT_EQ(world.rt->findShown("btn_add"), nullptr);
    EXPECT_NE(world.rt->findShown("specialHelp"), nullptr);
    EXPECT_EQ(game().shownScore(1), before);  // the count starts after 1000 ms
    // The 1000 ms pause, ten steps of 100 ms for the ten troops, and 100 ms to spare: 2100 ms in
    // all. A score shown as 12 would then read 22.
    world.run(1000 + 10 * 100 + 100);
    EXPECT_EQ(game().shownScore(1), std::to_string(std::stoi(before) + 10));
    EXPECT_EQ(world.rt->findShown("specialHelp"), nullptr);
    EXPECT_EQ(state().scores[1], std::stoi(before) + 10);
    // Saved at once: the bonus is gone on resume too.
    EXPECT_EQ(world.isover("isgameover"), "false");
}

TEST_F(SceneGameTest, DraggingTheBoardStopsAHundredUnitsEitherWay) {
    world.startMatch(7, "computer,none,none,none,none");
    // Moves the finger in ten equal steps, as a real drag would, from a spot looked up anew for
    // each drag, since the board has moved in between.
    auto drag = [&](double dx, double dy) {
        const engine::Point spot = world.emptySpot();
        world.rt->input.touch(engine::TouchPhase::Began, 0, spot.x, spot.y);
        for (int i = 1; i <= 10; ++i)
            world.rt->input.touch(engine::TouchPhase::Moved, 0, spot.x + dx * i / 10, spot.y + dy * i / 10);
        world.rt->input.touch(engine::TouchPhase::Ended, 0, spot.x + dx, spot.y + dy);
    };
    // 300 down is cut to 100, and the 200 sideways has no effect: the board moves only vertically.
    drag(200, 300);
    EXPECT_EQ(game().camera()->offsetY(), 100);
    EXPECT_EQ(game().camera()->getView()->x, 0);
    // 100 - 80 = 20 shows that the drag starts from the limit and that the 200 units beyond it
    // were not remembered.
    drag(0, -80);
    EXPECT_EQ(game().camera()->offsetY(), 20);
    // 20 - 400 = -380, cut to -100 at the other end.
    drag(-100, -400);
    EXPECT_EQ(game().camera()->offsetY(), -100);
    // The forts move with the board.
    EXPECT_EQ(game().fortScreenPosition(1).y, state().fort(1).y - 20 - 100);
}

TEST_F(SceneGameTest, ATapOnTheTopBarSlidesTheScoresAwayAndBack) {
    world.startMatch(7, "computer,none,none,none,none");
    const engine::DisplayObject* bar = world.rt->findShown("bar");
    ASSERT_NE(bar, nullptr);
    // A point 30 in from the bar's left edge. It is kept as coordinates, so the same spot can be
    // tapped again once the scores are away.
    const engine::Point onBar{bar->contentBounds().xMin + 30, bar->contentBounds().centerY()};
    world.tapAt(onBar.x, onBar.y);
    EXPECT_FALSE(game().scoreBarShown());
    world.run(100);
    world.tapAt(onBar.x, onBar.y);  // during the slide: ignored
    // 350 ms after the first tap the slide is over. Had the second tap counted, the scores would
    // be on their way back.
    world.run(250);
    EXPECT_FALSE(game().scoreBarShown());
    EXPECT_EQ(world.rt->findShown("bar_1"), nullptr);
    world.tapAt(onBar.x, onBar.y);
    world.run(350);
    EXPECT_TRUE(game().scoreBarShown());
    EXPECT_NE(world.rt->findShown("bar_1"), nullptr);
}

TEST_F(SceneGameTest, MercenariesDuringTheScoreBarsSlideAwayBringItBackForGood) {
    world.startMatch(7, "computer,none,none,none,none");
    // Starts the slide away, which the mercenaries then interrupt after 100 ms.
    game().toggleScoreBar();
    world.run(100);
    ASSERT_TRUE(world.tapShown("btn_add"));
    // The slide away would have ended here; the bar stays on its way back instead.
    world.run(220);
    EXPECT_NE(world.rt->findShown("bar_1"), nullptr);
    world.tapAt(world.rt->findShown("bar")->contentBounds().xMin + 30, 21);  // still sliding: ignored
    world.run(400);
    EXPECT_TRUE(game().scoreBarShown());
    EXPECT_NE(world.rt->findShown("bar_1"), nullptr);
    // The bar must come to rest at its normal height, not partway through the interrupted slide.
    EXPECT_EQ(world.rt->findShown("bar_1")->contentBounds().centerY(), 50);
}

TEST_F(SceneGameTest, HardDifficultyHidesEveryNumberButColourOnesAndTheirNeighbours) {
    // The 2 is the hard difficulty.
    world.startMatch(7, "computer,computer,none,none,none", 2);
    world.run(600);
    for (const match::Fort& f : state().allForts()) {
        // Works out the expected answer from the links alone: a fort's number is readable if
        // colour 1 holds it or holds a fort linked to it. An enemy fort two links away from colour
        // 1 stays hidden.
        bool near = f.getFlag() == 1;
        for (const match::Fort& own : state().allForts())
            if (own.getFlag() == 1 && own.linksTo(f.no)) near = true;
        EXPECT_EQ(game().token(f.no)->isNumberHidden(), !near) << "fort " << f.no;
    }
}

// One map with the look and sound its match should have. An empty picture equals neither "cloud"
// nor "snow", so the test then expects both to be absent.
struct WeatherCase {
    int map;
    const char* picture;  // "" for no decoration
    const char* music;    // the match music's file
};

class SceneGameWeather : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(SceneGameWeather, DecorationAndMusicFollowTheMap) {
    const WeatherCase& c = GetParam();
    MatchWorld world(true);
    world.startMatch(c.map, "computer,none,none,none,none");
    const engine::DisplayObject* cloud = world.rt->findShown("image/cloud01.png");
    const bool clouds = cloud != nullptr;
    if (cloud) {
        EXPECT_EQ(cloud->xScale, 1) << "clouds are drawn at the size they are shown";
    }
    const bool snow = world.rt->findShown("image/snow01.png") != nullptr;
    EXPECT_EQ(clouds, std::string(c.picture) == "cloud");
    EXPECT_EQ(snow, std::string(c.picture) == "snow");
    // Searches the whole audio dump as text, so a part of the file name is enough to match.
    EXPECT_NE(world.rt->dump()["audio"].dump().find(c.music), std::string::npos) << world.rt->dump()["audio"];
}

// Maps 1 and 10 share their music but not their decoration, so neither can be derived from the
// other.
INSTANTIATE_TEST_SUITE_P(Maps, SceneGameWeather,
                         ::testing::Values(WeatherCase{1, "cloud", "Ri006"}, WeatherCase{3, "snow", "Ri003"},
                                           WeatherCase{9, "", "Ri002"}, WeatherCase{10, "snow", "Ri006"},
                                           WeatherCase{30, "", "Ri004"}),
                         [](const ::testing::TestParamInfo<WeatherCase>& i) {
                             // Test names must be unique within the suite, so a map can be listed
                             // only once.
                             return "map" + std::to_string(i.param.map);
                         });

TEST_F(SceneGameTest, PauseThenMenuKeepsTheSavedMatch) {
    world.startMatch(7, "computer,none,none,none,none");
    // "false" means the match is unfinished and can be resumed.
    EXPECT_EQ(world.isover("isgameover"), "false");
    ASSERT_TRUE(world.tapShown("btn_pause"));
    world.run(600);
    ASSERT_EQ(world.rt->scenes.overlayName(), "ScenePause");
    ASSERT_TRUE(world.tapShown("btn_menu"));
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    EXPECT_EQ(world.isover("isgameover"), "false");
    EXPECT_TRUE(std::filesystem::exists(world.files.documentsPath("Game.json")));
    // Leaving for the menu ranks nothing; the match still counts as being played.
    EXPECT_EQ(world.appHelp("all"), 0);
}

TEST_F(SceneGameTest, AResumedMatchComesBackAsSavedWithoutTheUsedBonus) {
    world.app->database->updataappHelp("helpNum", 3);
    world.startMatch(7, "computer,none,none,none,none");
    ASSERT_TRUE(world.tapShown("btn_add"));
    std::vector<std::pair<int, int>> board;
    // Owner and troops of every fort in board order, taken after the bonus was used, for
    // comparison with the resumed board.
    for (const match::Fort& f : state().allForts()) board.emplace_back(f.getFlag(), f.getNumber());
    ASSERT_TRUE(world.tapShown("btn_pause"));
    world.run(600);
    ASSERT_TRUE(world.tapShown("btn_menu"));
    world.run(600);

    // No map and no player table are given: "load" makes the scene take both from the save.
    world.app->s->gotoSceneGame({std::nullopt, nullptr, "load"});
    world.run(1100);
    ASSERT_NE(world.game(), nullptr);
    std::vector<std::pair<int, int>> resumed;
    for (const match::Fort& f : state().allForts()) resumed.emplace_back(f.getFlag(), f.getNumber());
    EXPECT_EQ(resumed, board);
    EXPECT_EQ(state().reserve[1], 10);
    EXPECT_FALSE(state().mercenaryReady);
    EXPECT_EQ(world.rt->findShown("btn_add"), nullptr);
    EXPECT_NE(world.rt->findShown("btn_endturn_1"), nullptr);
    // One of the three hints was spent before the save; resuming neither returns it nor charges
    // another.
    EXPECT_EQ(world.appHelp("helpNum"), 2);
}

TEST_F(SceneGameTest, AResumeWithoutASavedMatchGoesBackToTheMenu) {
    // Claims a saved match where none was ever played, so loading has to fail. The flag must end
    // as "true", or the menu would go on offering a match that cannot open.
    world.app->database->updateisover("isgameover", "false");
    world.app->s->gotoSceneGame({std::nullopt, nullptr, "load"});
    world.run(1700);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    EXPECT_EQ(world.isover("isgameover"), "true");
}

TEST_F(SceneGameTest, ANewMatchOnAMissingBoardKeepsTheSavedMatch) {
    world.startMatch(7, "computer,none,none,none,none");
    ASSERT_EQ(world.isover("isgameover"), "false");
    ASSERT_TRUE(world.tapShown("btn_pause"));
    world.run(600);
    ASSERT_TRUE(world.tapShown("btn_menu"));
    world.run(600);
    std::string error;
    auto table = match::playerTableFromSlotList("computer,none,none,none,none", error);
    ASSERT_TRUE(table) << error;
    // No board has number 99. The "false" asks for a new match instead of the saved one, which
    // must survive the refusal.
    world.app->s->gotoSceneGame({99, *table, "false"});
    world.run(1700);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    EXPECT_EQ(world.isover("isgameover"), "false");
    // The player hears why the board did not open, once.
    ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
    EXPECT_EQ(world.rt->alerts.pending().front().message, match::SceneGame::refusedBoardMessage);
}

TEST_F(SceneGameTest, PauseThenRestartRanksALoss) {
    world.startMatch(7, "computer,none,none,none,none");
    ASSERT_TRUE(world.tapShown("btn_pause"));
    world.run(600);
    ASSERT_TRUE(world.tapShown("btn_restart"));
    // Restart asks first, and this answer confirms it. Giving up a running match this way counts
    // as a loss.
    ASSERT_TRUE(world.rt->alerts.answer(1));
    world.run(1200);
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(world.isover("isgameover"), "true");
    EXPECT_EQ(world.appHelp("all"), 1);
    EXPECT_EQ(world.appHelp("allWin"), 0);
    EXPECT_EQ(world.app->database->getwinner()->point, 197);
    // The newest entry of the list: 2 stands for a loss, 1 for a win.
    EXPECT_EQ(world.app->database->getvectory().front(), 2);
    // Restart from the result replays the map as a new match.
    ASSERT_TRUE(world.tapShown("result_restart"));
    world.run(1200);
    ASSERT_NE(world.game(), nullptr);
    EXPECT_EQ(state().mapNumber, 7);
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
}

TEST_F(SceneGameTest, SpeedChosenInThePauseOverlayPacesTheMatchAfterResume) {
    world.startMatch(7, "computer,none,none,none,none", 1, 1);
    ASSERT_TRUE(world.tapShown("btn_pause"));
    world.run(600);
    ASSERT_TRUE(world.tapShown("btn3_1"));
    EXPECT_EQ(world.appHelp("speed"), 3);
    ASSERT_TRUE(world.tapShown("btn_resume"));
    world.run(100);
    // The new speed reaches the match already in progress, without starting another.
    EXPECT_EQ(state().battleTime, 500);
}

// Plays colour 1 like a greedy player: every attack it can make, then End Turn.
void playGreedily(MatchWorld& world, int maxMs) {
    // Counts the game time run here, not real time. The loop can also end because maxMs is used
    // up, so callers must assert matchOver themselves.
    for (int t = 0; t < maxMs && !world.state().matchOver; t += 50) {
        const match::MatchState& s = world.state();
        if (s.humanTurn && !s.panelShowing) {
            auto [from, to] = world.possibleAttack();
            if (from) {
                // The first tap selects the attacker, the second attacks the linked enemy.
                world.tapFort(from);
                world.tapFort(to);
            } else if (!s.battleRunning) {
                // The result is ignored on purpose: a press the End Turn guard drops is simply
                // tried again 50 ms later.
                world.tapShown("btn_endturn_1");
            }
        }
        world.run(50);
    }
}

TEST_F(SceneGameTest, AWonMatchBlocksInputForTwoSecondsThenRanksTheWin) {
    world.startMatch(7, "computer,none,none,none,none", 0, 3);
    playGreedily(world, 3'000'000);
    ASSERT_TRUE(state().matchOver);
    ASSERT_TRUE(state().ownsAll(1)) << "easy computer dice: colour 1 should have won";
    // The 2000 ms before the hand-over: pause, End Turn and forts do nothing.
    EXPECT_FALSE(game().visibleButtons().empty());
    world.tapShown("btn_pause");
    world.tapShown("btn_endturn_1");
    world.tapFort(1);
    world.run(100);
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    EXPECT_FALSE(game().selectedFort());
    // With the 100 ms above this makes 2100 ms, just past the 2000 ms hold.
    world.run(2000);
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(world.appHelp("all"), 1);
    EXPECT_EQ(world.appHelp("allWin"), 1);
    EXPECT_EQ(world.appHelp("winnerNum"), 1);
    EXPECT_EQ(world.isover("isgameover"), "true");
    EXPECT_EQ(world.app->database->getvectory().front(), 1);
    EXPECT_GT(world.app->database->getwinner()->point, 200);
    EXPECT_EQ(world.appHelp("isHelp"), 1);
}

TEST_F(SceneGameTest, ALostMatchGoesToTheResultAtOnceAndRanksTheLoss) {
    // Greedy attacks against three hard computers: colour 1 runs out of forts.
    world.startMatch(7, "computer,computer,computer,none,none", 2, 3, 6);
    playGreedily(world, 3'000'000);
    ASSERT_TRUE(state().matchOver);
    ASSERT_EQ(state().fortCountOf(1), 0);
    // 20 ms is enough here, as a loss has none of the 2000 ms hold that follows a win.
    world.run(20);
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(world.appHelp("all"), 1);
    EXPECT_EQ(world.appHelp("allWin"), 0);
    EXPECT_EQ(world.isover("isgameover"), "true");
    EXPECT_EQ(world.app->database->getvectory().front(), 2);
    EXPECT_EQ(world.app->database->getwinner()->point, 197);
}

}  // namespace
