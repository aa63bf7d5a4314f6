/*
 * Drives the map chooser through simulated touches and checks the chosen board, the page its strip
 * rests on and the scene that follows. The open helper has to come first, since it builds the
 * world and enters the chooser that the other helpers read. After that the tests alternate input
 * with world.run, which gives page turns, previews and fades the time to finish. What happened is
 * then read from the "mapChooser" dump or from display objects found by name, whose parent is the
 * sliding strip in the case of the map buttons.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "presentation/ui.h"
#include "screens/SceneMap.h"
#include "support/FlowWorld.h"

namespace {

using flowworld::FlowWorld;
using gameworld::GameWorld;

// Kept separate from the fixture so that a test can also build further worlds of its own; the
// swipe test makes one for each case, and no page or preview carries over.
struct Chooser {
    FlowWorld world;
    // Enters the chooser with isHelp at 0 (before the first result) or 1 (all boards offered). A
    // failed ASSERT here ends only this helper, not the test that called it.
    void open(int isHelp) {
        world.start([](engine::Runtime& rt) { GameWorld::standIn(rt, "SceneHelp"); });
        // Stored before gotoSceneMap, because the buttons on offer depend on it when the chooser
        // is built.
        world.app->database->updataappHelp("isHelp", isHelp);
        world.run(600);
        world.app->s->gotoSceneMap();
        world.rt->settle();
        world.run(600);
        ASSERT_EQ(world.rt->scenes.currentName(), "SceneMap");
    }
    nlohmann::json chooser() { return world.sceneDump("mapChooser"); }
    // Gives null for a board that is not on offer; the first test relies on that, the others call
    // it for boards that exist.
    engine::DisplayObject* button(int map) { return world.named("map_" + std::to_string(map)); }
    // A missing object and a hidden one both count as not shown.
    bool shown(const std::string& name) {
        auto* o = world.named(name);
        return o && o->isShownOnStage();
    }
};

struct SceneMapTest : ::testing::Test, Chooser {};

TEST_F(SceneMapTest, BeforeTheFirstResultOnlyTheTutorialIsOfferedAndItOpensTheTutorial) {
    open(0);
    EXPECT_NE(button(5), nullptr);
    for (const auto& spot : screens::mapButtons)
        if (spot.button != screens::tutorialButton) {
            EXPECT_EQ(button(spot.map), nullptr) << spot.map;
        }
    EXPECT_FALSE(shown("btn_next"));
    world.tapOn("map_5");
    EXPECT_TRUE(shown("preview"));
    EXPECT_TRUE(shown("btn_next"));
    world.tapOn("map_5");  // the same button again starts
    world.run(100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneHelp");
}

TEST_F(SceneMapTest, ASwipeMustGoFurtherThanFortyUnitsToTurnThePage) {
    struct Case {
        int startPage;
        double distance;
        int page;
    };
    // Negative distances drag left, towards later pages. Exactly 40 units leaves the page alone
    // and 41 turns it, in both directions. The 200-unit swipes push past page 1 and page 4, where
    // there is nothing to turn to.
    const Case cases[] = {
        {1, -40, 1}, {1, -41, 2}, {2, 40, 2}, {2, 41, 1}, {1, 200, 1}, {4, -200, 4}, {2, -41, 3}, {3, -41, 4},
    };
    for (const Case& c : cases) {
        Chooser fresh;
        fresh.open(1);
        // Reaches the start page by real swipes of 200 units, so start page 4 takes three of them.
        for (int p = 1; p < c.startPage; ++p) {
            fresh.world.drag(600, 500, 400, 500);
            fresh.world.run(600);
        }
        ASSERT_EQ(fresh.chooser()["page"], c.startPage);
        fresh.world.drag(500, 560, 500 + c.distance, 560);
        fresh.world.run(600);
        EXPECT_EQ(fresh.chooser()["page"], c.page) << c.startPage << " " << c.distance;
        // The strip comes to rest on the page, whatever the swipe left it at.
        auto* strip = fresh.button(6)->parent();
        EXPECT_DOUBLE_EQ(strip->x, screens::stripX(c.page, fresh.world.app->contentWidth));
    }
}

TEST_F(SceneMapTest, ASwipeThatBeginsOnAButtonDoesNotChooseItAndRemovesThePreview) {
    open(1);
    world.tapOn("map_5");
    ASSERT_TRUE(shown("preview"));
    auto b = button(6)->contentBounds();  // button 1, map 6
    // A move of 30 units is too short to turn a page but still has to count as a drag, so the
    // release must not be taken for a tap on the button.
    world.drag(b.centerX(), b.centerY(), b.centerX() - 30, b.centerY());
    world.run(600);
    EXPECT_EQ(chooser()["chosen"], 0);
    EXPECT_FALSE(shown("preview"));
    EXPECT_FALSE(shown("btn_next"));
    EXPECT_EQ(chooser()["page"], 1);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMap");
    // The buttons react again afterwards.
    world.tapOn("map_6");
    EXPECT_EQ(chooser()["chosen"], 6);
}

TEST_F(SceneMapTest, ACancelledSwipeSlidesBackWhereverItBegan) {
    open(1);
    for (const char* from : {"map_6", ""}) {
        double x = 600, y = 560;
        // A name starts the touch at the centre of that button; otherwise it begins at 600, 560 on
        // the page itself.
        if (*from) {
            auto b = world.named(from)->contentBounds();
            x = b.centerX(), y = b.centerY();
        }
        // The phases are sent one by one without an Ended, so the touch is still down when
        // cancelAll comes. By then it has moved 200 units, far enough to turn the page had it been
        // released.
        world.rt->input.touch(engine::TouchPhase::Began, 0, x, y);
        world.rt->input.touch(engine::TouchPhase::Moved, 0, x - 100, y);
        world.rt->input.touch(engine::TouchPhase::Moved, 0, x - 200, y);
        world.rt->input.cancelAll();  // as when the game goes to the background
        world.run(600);
        EXPECT_EQ(chooser()["page"], 1) << from;
        EXPECT_DOUBLE_EQ(button(6)->parent()->x, 0) << from;
        world.tapOn("map_6");  // the buttons react again
        EXPECT_EQ(chooser()["chosen"], 6) << from;
    }
}

TEST_F(SceneMapTest, TappingAPreviewThatReplacedAnotherStartsItsMap) {
    open(1);
    world.tapOn("map_6");
    world.tapOn("map_16");
    world.run(300);
    // The dump identifies the preview by button number: 2 here, while the encounters scene below
    // receives map 16.
    EXPECT_EQ(chooser()["preview"], 2);
    world.tapOn("preview");
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneEncounters");
    EXPECT_EQ(world.sceneDump("encounters")["map"], 16);
}

TEST_F(SceneMapTest, TheNextButtonStartsTheChosenMap) {
    open(1);
    world.tapOn("map_24");
    world.tapOn("btn_next");
    world.run(600);
    EXPECT_EQ(world.sceneDump("encounters")["map"], 24);
}

// The remembered page outlives the chooser: the second one is a new scene that starts on page 1
// and turns forward by itself until it reaches page 3.
TEST_F(SceneMapTest, ComingBackWalksFromPageOneToTheRememberedPage) {
    open(1);
    world.drag(600, 560, 400, 560);
    world.run(600);
    world.drag(600, 560, 400, 560);
    world.run(600);
    ASSERT_EQ(chooser()["page"], 3);
    EXPECT_TRUE(shown("right")) << "the new board's page lies past the shipped boards";
    world.tapOn("map_13");
    world.tapOn("map_13");
    world.run(600);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneEncounters");

    world.app->s->gotoSceneMap();
    world.rt->settle();
    world.run(500);  // the fade: the new chooser starts on page 1
    EXPECT_EQ(chooser()["page"], 1);
    // The walk makes one turn in each of these 100 ms steps, so samples at 500, 600 and 700 ms see
    // pages 1, 2 and 3. A change to the fade or the turning interval shifts these samples.
    world.run(100);
    EXPECT_EQ(chooser()["page"], 2);
    world.run(100);
    EXPECT_EQ(chooser()["page"], 3);
    world.run(600);
    EXPECT_TRUE(shown("left"));
    EXPECT_TRUE(shown("right"));
    auto* dot3 = dynamic_cast<engine::Group*>(world.named("dot_3"));
    auto* dot1 = dynamic_cast<engine::Group*>(world.named("dot_1"));
    // Child 2 of a dot is the part that marks the current page, so it shows on dot 3 and is hidden
    // on dot 1.
    EXPECT_TRUE(dot3->child(2)->isVisible);
    EXPECT_FALSE(dot1->child(2)->isVisible);
    EXPECT_DOUBLE_EQ(button(13)->parent()->x, screens::stripX(3, world.app->contentWidth));
}

}  // namespace

namespace {

TEST_F(SceneMapTest, TheArrowsDriftWhenTheChooserIsEnteredFromTheMenu) {
    open(1);
    world.drag(600, 560, 400, 560);  // page 2: both arrows shown
    world.run(600);
    for (const char* name : {"left", "right"}) {
        // The extremes start the wrong way round so that the first sample sets both. Twenty
        // samples 50 ms apart then cover one second of drifting.
        double lo = 1e9, hi = -1e9;
        for (int t = 0; t < 1000; t += 50) {
            world.run(50);
            const double x = world.named(name)->x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_GT(hi - lo, 30) << name << " stands still";
    }
}

TEST_F(SceneMapTest, APurelyVerticalMoveOnAButtonDoesNotChooseIt) {
    open(1);
    auto b = button(6)->contentBounds();
    // The finger moves 12 units down and none sideways, so a check of the horizontal distance
    // alone would still take this for a tap.
    world.drag(b.centerX(), b.centerY(), b.centerX(), b.centerY() + 12);
    world.run(600);
    EXPECT_EQ(chooser()["chosen"], 0);
    EXPECT_FALSE(shown("preview"));
    world.tapOn("map_6");  // and the buttons react again afterwards
    EXPECT_EQ(chooser()["chosen"], 6);
}

TEST_F(SceneMapTest, OnAFreshInstallADragFromTheTutorialButtonDoesNotTurnThePage) {
    open(0);
    auto b = button(5)->contentBounds();
    // These 200 units would turn the page from anywhere on the strip, as the second drag shows;
    // starting on the tutorial button is what prevents it.
    world.drag(b.centerX(), b.centerY(), b.centerX() - 200, b.centerY());
    world.run(600);
    EXPECT_EQ(chooser()["page"], 1);
    world.drag(600, 560, 400, 560);  // a swipe on the pages themselves still turns
    world.run(600);
    EXPECT_EQ(chooser()["page"], 2);
}

}  // namespace

namespace {

TEST_F(SceneMapTest, ATapOnAnArrowTurnsThePageWhereverTheArrowHasFloated) {
    open(1);
    struct Step {
        const char* arrow;
        int driftMs;  // how long the arrows have floated before the tap
        int page;
    };
    // Right from 1 to 2 and 3, then left back to 2; the last tap lands while the arrow is out.
    for (const Step& s : {Step{"right", 0, 2}, Step{"right", 400, 3}, Step{"left", 200, 2}}) {
        world.run(s.driftMs);
        auto* arrow = world.named(s.arrow);
        ASSERT_TRUE(arrow && arrow->isShownOnStage()) << s.arrow;
        // The bounds are read right before the tap, so the touch lands where the arrow has drifted
        // to and not at its resting place.
        auto b = arrow->contentBounds();
        world.rt->input.tap(b.centerX(), b.centerY());
        world.rt->settle();
        world.run(600);
        EXPECT_EQ(chooser()["page"], s.page) << s.arrow << " after " << s.driftMs << " ms";
        EXPECT_DOUBLE_EQ(world.named("map_1")->parent()->x, screens::stripX(s.page, world.app->contentWidth));
    }
    // On page 2 the right arrow shows; on the last page it is gone and a tap where it stood
    // turns nothing.
    for (int page = 3; page <= screens::pageCount; ++page) {
        world.tapOn("right");
        world.run(600);
        ASSERT_EQ(chooser()["page"], page);
    }
    EXPECT_FALSE(shown("right"));
    // The arrow's place is scaled from a width of 960 to the actual content width: at 1200 units
    // the tap lands at x 1097.5.
    world.rt->input.tap(world.app->contentWidth * 878.0 / 960.0, 184);
    world.rt->settle();
    world.run(600);
    EXPECT_EQ(chooser()["page"], screens::pageCount);
    EXPECT_EQ(chooser()["chosen"], 0);
}

}  // namespace
