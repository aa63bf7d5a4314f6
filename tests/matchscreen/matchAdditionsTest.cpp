// The match screen's additions, played through the real scene: odds badges on a selection (and
// none when switched off), the hand-off banner blocking touches in a shared-device match, and
// fast computer turns on the virtual clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/AttackOdds.h"
#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

struct MatchAdditionsTest : ::testing::Test {
    MatchWorld world;
    const match::MatchState& state() const { return world.state(); }
    match::SceneGame& game() const { return *world.game(); }
    nlohmann::json dumped() const {
        nlohmann::json out;
        game().dump(out);
        return out["match"];
    }
    // A text on screen reading `text` within a few units of (x, y).
    bool textShownNear(const std::string& text, double x, double y) const {
        const nlohmann::json screen = world.rt->dump();
        for (const auto& t : screen["texts"])
            if (t["text"] == text && std::abs(t["x"].get<double>() - x) < 4 &&
                std::abs(t["y"].get<double>() - y) < 80)
                return true;
        return false;
    }
    void pressEndTurn() {
        ASSERT_TRUE(world.tapShown("btn_endturn_" + state().colourImageKey(state().currentColour)));
    }
};

TEST_F(MatchAdditionsTest, ASelectedFortShowsTheExactChanceOnEveryLinkedEnemyUnlessSwitchedOff) {
    world.startMatch(7, "computer,computer,none,none,none");
    const auto [from, unused] = world.possibleAttack();
    ASSERT_NE(from, 0);
    world.tapFort(from);
    ASSERT_EQ(game().selectedFort(), from);

    const match::Fort& a = state().fort(from);
    std::vector<int> targets;
    for (int to : a.linkTable)
        if (state().fort(to).getFlag() != 1) targets.push_back(to);
    const nlohmann::json odds = dumped()["odds"];
    ASSERT_EQ(odds.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int to = targets[i];
        const double exact = match::AttackOdds::captureChance(a.getNumber(), state().fort(to).getNumber());
        EXPECT_EQ(odds[i]["fort"], to);
        EXPECT_DOUBLE_EQ(odds[i]["capture"].get<double>(), exact);
        const engine::Point p = game().fortScreenPosition(to);
        EXPECT_TRUE(textShownNear(match::percentText(exact), p.x, p.y)) << "badge of fort " << to;
    }

    // Deselecting takes the badges away; with the setting off a selection shows none.
    world.tapFort(from);
    EXPECT_TRUE(dumped()["odds"].empty());
    world.app->database->updateExtraSetting("odds", 0);
    world.tapFort(from);
    ASSERT_EQ(game().selectedFort(), from);
    EXPECT_TRUE(dumped()["odds"].empty());
    EXPECT_EQ(world.rt->findShown("odds_badge"), nullptr);
}

TEST_F(MatchAdditionsTest, TheHandOffBannerNamesTheSideAndTheBoardTakesNoTouchUntilItIsGone) {
    world.startMatch(7, "player,computer,none,none,none");
    ASSERT_TRUE(state().humanTurn);
    ASSERT_EQ(dumped()["banner"], "Red");
    const int strong = world.ownFort(true);
    ASSERT_NE(strong, 0);
    world.tapFort(strong);
    EXPECT_FALSE(game().selectedFort()) << "the tap went to the banner's cover";
    world.run(match::TurnBanner::showMs);
    EXPECT_TRUE(dumped()["banner"].is_null());
    world.tapFort(strong);
    EXPECT_EQ(game().selectedFort(), strong);
}

TEST_F(MatchAdditionsTest, OneHumanSeatGetsNoBanner) {
    world.startMatch(7, "computer,computer,none,none,none");
    EXPECT_TRUE(dumped()["banner"].is_null());
    EXPECT_EQ(world.rt->findShown("turn_banner_text"), nullptr);
}

namespace {

// From End Turn to colour 1's next turn, in virtual ms; `tapAfterMs` > 0 taps the board that
// long after End Turn. The match and the seed are the same each time.
struct Round {
    int took = 0;
    bool markerDuring = false, fastDuring = false, fastAfter = true;
    std::vector<std::pair<int, int>> board;  // owner and troops of every fort afterwards
};
Round computerRound(int tapAfterMs) {
    MatchWorld world;
    world.startMatch(7, "computer,computer,none,none,none");
    auto game = [&] { return world.game(); };
    if (!world.tapShown("btn_endturn_1")) throw std::runtime_error("no End Turn");
    Round round;
    nlohmann::json m;
    game()->dump(m);
    EXPECT_FALSE(m["match"]["fast"].get<bool>()) << "the End Turn tap itself hurries nothing";
    int t = 0;
    for (; t < 120000 && !game()->matchState()->humanTurn; t += 16) {
        if (tapAfterMs > 0 && t == tapAfterMs) {
            const engine::Point p = world.emptySpot();
            world.tapAt(p.x, p.y);
            round.markerDuring = world.rt->findShown("fast_marker") != nullptr;
            round.fastDuring = game()->turnController()->fastTurns();
        }
        world.run(16);
    }
    round.took = t;
    round.fastAfter = game()->turnController()->fastTurns() || world.rt->findShown("fast_marker");
    for (const match::Fort& f : game()->matchState()->allForts())
        round.board.push_back({f.getFlag(), f.getNumber()});
    return round;
}

}  // namespace

TEST_F(MatchAdditionsTest, ATapDuringComputerTurnsPlaysTheRestOfTheRoundFourTimesFaster) {
    const Round normal = computerRound(0);
    const Round fast = computerRound(48);
    EXPECT_TRUE(fast.markerDuring);
    EXPECT_TRUE(fast.fastDuring);
    EXPECT_FALSE(fast.fastAfter) << "the next human turn ends fast turns and hides the marker";
    EXPECT_EQ(fast.board, normal.board) << "the same dice and choices, only sooner";
    // Two computer walks of 1000 ms each and 2600 ms per attack at speed 1; hurried, only the
    // first walk's start timer (already running) keeps its time.
    ASSERT_GT(normal.took, 2 * 1000 + 2600);
    EXPECT_LT(fast.took, 1000 + (normal.took - 1000) / 4 + 200);
}

TEST_F(MatchAdditionsTest, TapsInAHumanTurnNeverHurryAnything) {
    world.startMatch(7, "computer,computer,none,none,none");
    const engine::Point p = world.emptySpot();
    world.tapAt(p.x, p.y);
    EXPECT_FALSE(dumped()["fast"].get<bool>());
    EXPECT_EQ(world.rt->findShown("fast_marker"), nullptr);
}

}  // namespace

namespace {

TEST_F(MatchAdditionsTest, TapToSpeedUpShowsInComputerTurnsUntilThePlayerHasUsedItOnce) {
    world.startMatch(7, "computer,computer,none,none,none");
    auto hint = [&] { return dumped()["speedUpHint"].get<bool>(); };
    auto untilHumanTurn = [&] {
        for (int t = 0; t < 120000 && !state().humanTurn; t += 16) world.run(16);
    };
    EXPECT_FALSE(hint()) << "not in the player's own turn";
    // A first round left to run: the hint stays up through the computers' turns.
    pressEndTurn();
    world.run(100);
    EXPECT_TRUE(hint());
    EXPECT_TRUE(
        textShownNear("Tap to speed up", world.app->contentWidth / 2.0, world.app->contentHeight - 44))
        << "the words show";
    untilHumanTurn();
    EXPECT_FALSE(hint());
    // The next round the player taps: the computers hurry and the hint goes.
    pressEndTurn();
    world.run(100);
    ASSERT_TRUE(hint());
    const engine::Point p = world.emptySpot();
    world.tapAt(p.x, p.y);
    EXPECT_TRUE(dumped()["fast"].get<bool>());
    EXPECT_FALSE(hint());
    EXPECT_EQ(world.app->database->getTip("speedUpTap"), 1);
    // Used once, it is not shown again, in this match or the next.
    untilHumanTurn();
    pressEndTurn();
    world.run(100);
    EXPECT_FALSE(hint());
}

}  // namespace
