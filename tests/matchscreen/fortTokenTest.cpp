/*
 * Steps fort tokens and head portraits through time and checks what they show. A token's owner and
 * troop count change at once, while its owner picture, fades, bobbing and blinks play out over the
 * milliseconds that run() lets pass, so many checks sit just before and just after a change is
 * due. Several tests interrupt one effect with another call and expect the last call to decide the
 * final state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TokenWorld.h"
#include "matchscreen/headPortrait.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/special.h"

namespace {

using match::FortToken;

// The TokenWorld base is built before the members, so rt and sheets exist for the factory. The
// factory must stay declared above the token it creates, which also makes the token the first to
// be destroyed.
struct FortTokenTest : ::testing::Test, tokenworld::TokenWorld {
    match::NodeFactory factory{rt.display, *sheets, rt.managedTimers, rt.managedTransitions};
    std::unique_ptr<FortToken> token = factory.createNode(rt.display.scenesLayer(), 300, 200, 3, 2);
};

TEST(FortFrames, KindAndVariantPickThePicture) {
    // The variant picks the word and the kind picks the digits, independently: variant 1 gives
    // Hong for kinds 1 and 7, while kinds 6 and 8 of variant 6 give Zi004 and Zi001.
    const struct {
        int kind;
        const char* variant;
        const char* frame;
    } cases[] = {{1, "1", "Hong008"}, {2, "2", "Huang005"}, {3, "3", "Lan006"},  {4, "4", "Lv002"},
                 {5, "5", "Qing007"}, {6, "6", "Zi004"},    {7, "1", "Hong003"}, {8, "6", "Zi001"}};
    for (const auto& c : cases) EXPECT_EQ(match::fortFrameName(c.kind, c.variant), c.frame);
    EXPECT_EQ(match::troopFrameName(10), "score_10");
}

TEST_F(FortTokenTest, CreatedAsColourOneWithOneTroopAndAHiddenMarker) {
    EXPECT_EQ(token->getFlag(), 1);
    EXPECT_EQ(token->getNumber(), 1);
    EXPECT_EQ(token->getYield(), 3);
    EXPECT_EQ(token->pictureFrame(), "Hong005");
    EXPECT_EQ(token->numberFrame(), "score_1");
    EXPECT_FALSE(token->markerVisible());
    EXPECT_EQ(token->numberY(), 10);
    EXPECT_EQ(token->touchArea()->radius, 46);
    EXPECT_EQ(token->group()->x, 300);
}

TEST_F(FortTokenTest, OwnerChangesAtOnceAndThePictureTwoHundredMsLater) {
    // Owner and variant differ on purpose: the picture follows variant 5 (Qing), not owner 3, and
    // keeps the 005 of the token's kind. The checks at 190 and 210 ms bracket the 200 ms delay.
    token->setFlag(3, "5");
    EXPECT_EQ(token->getFlag(), 3);
    run(190);
    EXPECT_EQ(token->pictureFrame(), "Hong005");
    run(20);
    EXPECT_EQ(token->pictureFrame(), "Qing005");
}

TEST_F(FortTokenTest, SetNumberShowsItsPictureAtOnce) {
    token->setNumber(10);
    EXPECT_EQ(token->getNumber(), 10);
    EXPECT_EQ(token->numberFrame(), "score_10");
}

TEST_F(FortTokenTest, HideThenShowAtOnceLeavesTheNumberVisible) {
    token->hide();
    run(200);
    EXPECT_TRUE(token->markerVisible());
    EXPECT_LT(token->numberAlpha(), 1);
    token->show();
    run(600);
    EXPECT_FALSE(token->markerVisible());
    EXPECT_EQ(token->numberAlpha(), 1);

    // No time passes between the two calls, so a fade started by hide() must not finish after
    // show() and leave the number invisible.
    token->hide();
    token->show();
    run(600);
    EXPECT_EQ(token->numberAlpha(), 1);
}

TEST_F(FortTokenTest, ManyHidesAndShowsEndAsTheLastCallSays) {
    std::vector<std::unique_ptr<FortToken>> tokens;
    for (int i = 0; i < 12; ++i)
        tokens.push_back(factory.createNode(rt.display.scenesLayer(), 50 * i, 100, 1, 1));
    // Token 1 gets hide, show, hide and token 0 the opposite, with no time in between. The last
    // round has round = 2, which is why the check below uses (i + 2) % 2: odd tokens end hidden.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < tokens.size(); ++i) (i + round) % 2 ? tokens[i]->hide() : tokens[i]->show();
    run(600);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool hidden = (i + 2) % 2;
        EXPECT_EQ(tokens[i]->markerVisible(), hidden) << i;
        EXPECT_EQ(tokens[i]->numberAlpha(), hidden ? 0 : 1) << i;
    }
}

TEST_F(FortTokenTest, BobbingRisesTenUnitsAndCancelLetsTheStepFinish) {
    token->move();
    // One step takes 600 ms, from 10 up to 0, and the next 600 ms bring it back. The cancel comes
    // at 1500 ms, midway through the third step, and the number must still come to rest at 10.
    run(600);
    EXPECT_NEAR(token->numberY(), 0, 0.01);
    run(600);
    EXPECT_NEAR(token->numberY(), 10, 0.01);
    run(300);
    EXPECT_LT(token->numberY(), 10);  // repeating
    token->cancel();
    run(2000);
    EXPECT_EQ(token->numberY(), 10);
    EXPECT_FALSE(token->isBobbing());
}

TEST_F(FortTokenTest, MoveAgainPutsTheNumberBackFirst) {
    token->move();
    run(300);
    token->move();
    EXPECT_EQ(token->numberY(), 10);
    run(600);
    EXPECT_NEAR(token->numberY(), 0, 0.01);
}

TEST_F(FortTokenTest, BeganBlinksTwiceHalfASecondApart) {
    // Samples fall at 490, 690, 910 and 1190 ms. The second low point is 690 + 500, half a second
    // after the first; the 0.06 tolerance allows for sampling near the bottom rather than exactly
    // on it.
    token->began();
    run(490);
    EXPECT_EQ(token->group()->alpha, 1);
    run(200);  // 690: at the bottom of the first blink
    EXPECT_NEAR(token->group()->alpha, 0.55, 0.06);
    run(220);  // 910: back
    EXPECT_EQ(token->group()->alpha, 1);
    run(280);  // 1190: the second blink
    EXPECT_NEAR(token->group()->alpha, 0.55, 0.06);
    run(1000);
    EXPECT_EQ(token->group()->alpha, 1);
}

// The picture change, the bob and the blink are all pending when the node goes. The first run lets
// them come due with the token object alive but its group gone, the second with the object itself
// destroyed.
TEST_F(FortTokenTest, ARemovedTokenIgnoresItsPendingTimings) {
    token->setFlag(2, "2");
    token->move();
    token->began();
    factory.removeNode(*token);
    run(2000);
    EXPECT_EQ(token->group(), nullptr);
    token.reset();
    run(2000);
}

TEST_F(FortTokenTest, PortraitPlacesBackgroundAndFaceAndFlickersThreeTimes) {
    presentation::Special special(rt.managedTimers, rt.managedTransitions, rt.transitions, 640);
    match::HeadPortrait heads(rt.display, *sheets, special);
    auto p = heads.getHeadPortrait(rt.display.scenesLayer(), 4, 2, 7, 0, 100);
    ASSERT_TRUE(p);
    auto* bg = dynamic_cast<engine::Image*>(p->child(1));
    auto* face = dynamic_cast<engine::Image*>(p->child(2));
    ASSERT_TRUE(bg && face);
    EXPECT_EQ(bg->frame()->name, "head_portrait_bg_4");
    EXPECT_EQ(face->frame()->name, "head_portrait_2");
    engine::Bounds b = bg->contentBounds();
    EXPECT_EQ(b.xMin, 0);
    EXPECT_EQ(b.yMin, 100);
    EXPECT_NEAR(face->contentBounds().centerX(), 92, 1);
    EXPECT_NEAR(face->contentBounds().centerY(), 216, 1);

    heads.fail(p);
    int dips = 0;
    bool low = false;
    for (int t = 0; t < 2000; t += 10) {
        run(10);
        // Counts only the crossing from above 0.6 to below it, so a dip that lasts several 10 ms
        // samples counts once.
        if (!low && p->alpha < 0.6) ++dips;
        low = p->alpha < 0.6;
    }
    EXPECT_EQ(dips, 3);
    EXPECT_EQ(p->alpha, 1);
}

}  // namespace
