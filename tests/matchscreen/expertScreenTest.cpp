// The expert on the match screen, played through the real scene: the hint (the planner's
// suggestion, shown and taken away, changing nothing), and expert computers planning over frames
// with their reasons in the battle log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/ExpertPlanner.h"
#include "screens/BattleLogPanel.h"
#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

nlohmann::json matchDump(const MatchWorld& world) {
    nlohmann::json out;
    world.game()->dump(out);
    return out["match"];
}

// What the match holds, without what only the screen shows.
nlohmann::json playState(const MatchWorld& world) {
    nlohmann::json m = matchDump(world);
    for (const char* shown : {"hint", "buttons", "odds"}) m.erase(shown);
    return m;
}

void pressEndTurn(MatchWorld& world) {
    const match::MatchState& s = world.state();
    ASSERT_TRUE(world.tapShown("btn_endturn_" + s.colourImageKey(s.currentColour)));
}

}  // namespace

TEST(ExpertScreen, TheHintShowsThePlannersMoveAndChangesNothingInTheMatch) {
    MatchWorld hinted, plain;
    for (MatchWorld* w : {&hinted, &plain}) w->startMatch(7, "computer,computer,none,none,none", 3, 3, 21);
    ASSERT_TRUE(hinted.state().humanTurn);
    const nlohmann::json before = playState(hinted);
    EXPECT_TRUE(matchDump(hinted)["hint"].is_null());

    ASSERT_TRUE(hinted.tapShown("btn_hint"));
    hinted.run(200);  // a few frames: the planner works a slice a frame
    const nlohmann::json hint = matchDump(hinted)["hint"];
    ASSERT_TRUE(hint.is_object()) << hint;
    ASSERT_FALSE(hint.contains("thinking")) << hint;
    // The planner's own choice for colour 1, from what colour 1 can see.
    match::ExpertPlanner planner;
    const match::PlannedMove expected =
        planner.decide(hinted.state(), match::RulesProfile::freeMatch(), hinted.state().currentColour);
    if (expected.endsTurn()) {
        EXPECT_TRUE(hint["endTurn"].get<bool>());
    } else {
        EXPECT_EQ(hint["from"], expected.from);
        EXPECT_EQ(hint["to"], expected.to);
        EXPECT_DOUBLE_EQ(hint["capture"].get<double>(), expected.chance);
        EXPECT_NE(hinted.rt->findShown("hint_ring"), nullptr);
        EXPECT_NE(hinted.rt->findShown("hint_arrow"), nullptr);
    }
    EXPECT_FALSE(hint["reason"].get<std::string>().empty());
    EXPECT_EQ(playState(hinted), before);

    // A touch on the board takes it away; the match then plays on exactly as without it.
    hinted.tapFort(hinted.state().fortCount());
    EXPECT_TRUE(matchDump(hinted)["hint"].is_null());
    EXPECT_EQ(hinted.rt->findShown("hint_ring"), nullptr);
    if (hinted.game()->selectedFort()) hinted.tapFort(*hinted.game()->selectedFort());
    for (MatchWorld* w : {&hinted, &plain}) {
        pressEndTurn(*w);
        w->run(12000);
    }
    EXPECT_EQ(playState(hinted)["forts"], playState(plain)["forts"]);
    EXPECT_EQ(playState(hinted)["log"], playState(plain)["log"]);
}

TEST(ExpertScreen, ExpertComputersPlanOverFramesAndTheLogSaysWhy) {
    MatchWorld world;
    world.startMatch(7, "computer,computer,none,none,none", 3, 3, 5);
    ASSERT_TRUE(world.game()->turnController()->isPlannerSeat(2));
    pressEndTurn(world);
    int framesPlanning = 0;
    for (int t = 0; t < 20000 && !world.state().humanTurn; t += 16) {
        world.run(16);
        if (world.game()->turnController()->planning()) ++framesPlanning;
    }
    ASSERT_TRUE(world.state().humanTurn);
    EXPECT_GT(framesPlanning, 0);
    bool planned = false;
    const nlohmann::json log = matchDump(world)["log"];
    for (const nlohmann::json& e : log) {
        if (e["colour"] == 1) continue;
        ASSERT_TRUE(e["reason"].contains("plan")) << e;
        const std::string why = screens::BattleLogPanel::rowText(e).why;
        EXPECT_EQ(why.rfind("Why (expert): ", 0), 0u) << why;
        planned = true;
    }
    EXPECT_TRUE(planned);
    // Numbers beyond colour 1's borders hidden, as on hard.
    bool hidden = false;
    for (const match::Fort& f : world.state().allForts()) hidden = hidden || !f.numberShown();
    EXPECT_TRUE(hidden);
}

TEST(ExpertScreen, AHintToEndTheTurnPulsesEndTurnUntilItIsPressed) {
    MatchWorld world;
    world.startMatch(16, "computer,computer,computer,none,none", 3, 3, 4);
    nlohmann::json hint;
    // Follow the hints until the planner has nothing left worth attacking.
    for (int step = 0; step < 12; ++step) {
        ASSERT_TRUE(world.state().humanTurn);
        ASSERT_TRUE(world.tapShown("btn_hint"));
        world.run(200);
        hint = matchDump(world)["hint"];
        ASSERT_TRUE(hint.is_object());
        if (hint["endTurn"].get<bool>()) break;
        world.tapFort(hint["from"].get<int>());
        world.tapFort(hint["to"].get<int>());
        world.run(2500);
    }
    ASSERT_TRUE(hint["endTurn"].get<bool>()) << hint;
    const engine::DisplayObject* endTurn = world.rt->findShown("btn_endturn_1");
    ASSERT_NE(endTurn, nullptr);
    const auto* button = endTurn->parent();
    ASSERT_NE(button, nullptr);
    bool dim = false, bright = false;
    for (int t = 0; t < 1200; t += 100) {
        world.run(100);
        (button->alpha < 1 ? dim : bright) = true;
    }
    EXPECT_TRUE(dim && bright);
    pressEndTurn(world);
    EXPECT_TRUE(matchDump(world)["hint"].is_null());
    EXPECT_DOUBLE_EQ(button->alpha, 1.0);
    for (int t = 0; t < 30000 && !world.state().humanTurn; t += 100) world.run(100);
    ASSERT_TRUE(world.state().humanTurn);
    world.run(1000);
    EXPECT_DOUBLE_EQ(button->alpha, 1.0);  // the next turn's End Turn stands still
}
