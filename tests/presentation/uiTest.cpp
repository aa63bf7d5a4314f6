/*
 * Drives buttons, image pairs and labels through the real display tree and input, and compares
 * both the reports of their handlers and the look on screen. Handlers built by the fixture append
 * lines such as onPress:press to one shared list, so a single comparison covers which handler ran,
 * with which phase and in what order. Touches are sent as phases with a touch id and scene
 * coordinates; the button at (200, 200) covers 150 to 250 on both axes.
 */
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/Display.h"
#include "engine/Input.h"
#include "presentation/ui.h"

namespace {

using engine::TouchPhase;
using presentation::Button;
using presentation::ButtonEvent;
using presentation::ButtonOptions;

// A button of 100 x 100 units centred on (200, 200) over the whole scene, with the real display
// tree and input: touches go through hit testing and per-touch focus like in the game.
struct UiTest : ::testing::Test {
    engine::FixedAssets assets;
    engine::Clock clock;
    engine::Display display{assets, 960, 640};
    engine::Input input{clock};
    presentation::Ui ui{display, input};
    std::vector<std::string> reports;

    UiTest() {
        // Hit testing starts at the scenes layer, so the widgets under test must be placed there
        // to be found.
        input.setTouchRoot([this] { return &display.scenesLayer(); });
    }

    // Sets no handlers, which by itself makes a button inactive; recording adds the three that
    // write to reports.
    ButtonOptions options(bool withOver = true) {
        ButtonOptions o;
        o.defaultSrc = std::string("image/a.png");
        if (withOver) o.overSrc = std::string("image/b.png");
        o.x = 200;
        o.y = 200;
        return o;
    }
    ButtonOptions recording(bool withOver = true) {
        auto o = options(withOver);
        o.onPress = [this](const ButtonEvent& e) { reports.push_back("onPress:" + e.phase); };
        o.onRelease = [this](const ButtonEvent& e) { reports.push_back("onRelease:" + e.phase); };
        o.onMove = [this](const ButtonEvent& e) { reports.push_back("onMove:" + e.phase); };
        return o;
    }
    // False for a button without a pressed image, even while it is held. Both images are checked
    // because they must swap, not lie on top of each other.
    static bool pressedLook(const Button& b) {
        return b.overImage() && b.overImage()->isVisible && !b.defaultImage()->isVisible;
    }
};

struct Step {
    TouchPhase phase;
    double x, y;
    bool pressedAfter;  // the look after this step
};
// One gesture with the look expected after every step and the full list of reports expected at its
// end.
struct MachineCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> reports;
};

TEST_F(UiTest, TouchStateMachineFollowsItsTable) {
    const MachineCase cases[] = {
        {"press and release inside",
         {{TouchPhase::Began, 200, 200, true}, {TouchPhase::Ended, 210, 190, false}},
         {"onPress:press", "onRelease:release"}},
        {"moved out and lifted outside reports only the press",
         {{TouchPhase::Began, 200, 200, true},
          {TouchPhase::Moved, 400, 400, false},
          {TouchPhase::Ended, 400, 400, false}},
         {"onPress:press", "onMove:move"}},
        {"out and back in, lifted inside releases",
         {{TouchPhase::Began, 200, 200, true},
          {TouchPhase::Moved, 400, 200, false},
          {TouchPhase::Moved, 240, 200, true},
          {TouchPhase::Ended, 240, 200, false}},
         {"onPress:press", "onMove:move", "onMove:move", "onRelease:release"}},
        {"edges count as inside",
         {{TouchPhase::Began, 150, 150, true}, {TouchPhase::Ended, 250, 250, false}},
         {"onPress:press", "onRelease:release"}},
        {"a cancelled touch never releases",
         {{TouchPhase::Began, 200, 200, true}, {TouchPhase::Cancelled, 200, 200, false}},
         {"onPress:press"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // A fresh button for every case, so no state of an earlier gesture can carry over.
        auto b = ui.newButton(display.scenesLayer(), recording());
        for (const auto& s : c.steps) {
            // The touch keeps its id from step to step, which ties the moves to the button it
            // began on. That is why a move to (400, 400), outside the button, still gives
            // onMove:move.
            input.touch(s.phase, 1, s.x, s.y);
            EXPECT_EQ(pressedLook(*b), s.pressedAfter);
        }
        EXPECT_EQ(reports, c.reports);
        // However the gesture ended, by a lift inside, a lift outside or a cancel, the button must
        // have let go of the touch.
        EXPECT_FALSE(b->isFocus);
        // Left in place, this button would lie under the next case's button at the same spot.
        b->removeSelf();
    }
}

TEST_F(UiTest, OnEventTakesPressAndReleaseOverTheOtherHandlers) {
    auto o = recording();
    // onEvent replaces onPress and onRelease when it is set, but moves still go to onMove.
    o.onEvent = [this](const ButtonEvent& e) { reports.push_back("onEvent:" + e.phase); };
    ui.newButton(display.scenesLayer(), o);
    input.touch(TouchPhase::Began, 1, 200, 200);
    input.touch(TouchPhase::Moved, 1, 205, 200);
    input.touch(TouchPhase::Ended, 1, 205, 200);
    EXPECT_EQ(reports, (std::vector<std::string>{"onEvent:press", "onMove:move", "onEvent:release"}));
}

TEST_F(UiTest, ButtonWithoutHandlersNeitherChangesNorReportsButPassesTouchesOn) {
    int beneath = 0;
    auto under = display.newRect(display.scenesLayer(), 0, 0, 960, 640);
    // Counts the touch and then returns true through the comma operator, which marks it as
    // handled. The rectangle was added first, so it lies beneath the button and sees just what the
    // button lets through.
    under->addTouchListener([&](const engine::TouchEvent&) { return ++beneath, true; });
    auto b = ui.newButton(display.scenesLayer(), options());
    EXPECT_FALSE(b->isActive);
    input.touch(TouchPhase::Began, 1, 200, 200);
    EXPECT_FALSE(pressedLook(*b));
    input.touch(TouchPhase::Ended, 1, 200, 200);
    // Both the press and the lift reached the rectangle.
    EXPECT_EQ(beneath, 2);
}

TEST_F(UiTest, TrapKeepsTouchesFromObjectsBeneath) {
    int beneath = 0;
    auto under = display.newRect(display.scenesLayer(), 0, 0, 960, 640);
    under->addTouchListener([&](const engine::TouchEvent&) { return ++beneath, true; });
    auto o = recording();
    o.trap = true;
    ui.newButton(display.scenesLayer(), o);
    input.touch(TouchPhase::Began, 1, 200, 200);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    // The same set-up as for the inactive button, but trap stops both touches here, while the
    // button itself still reports its press and release.
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(UiTest, OutClickReleasesOutside) {
    auto o = recording();
    o.outClick = true;
    ui.newButton(display.scenesLayer(), o);
    input.touch(TouchPhase::Began, 1, 200, 200);
    // Far outside the button; without outClick this lift would report nothing, as in the table of
    // gestures.
    input.touch(TouchPhase::Ended, 1, 600, 600);
    EXPECT_EQ(reports.back(), "onRelease:release");
}

TEST_F(UiTest, ButtonWithoutPressedImageReportsButKeepsItsLook) {
    auto b = ui.newButton(display.scenesLayer(), recording(false));
    input.touch(TouchPhase::Began, 1, 200, 200);
    EXPECT_TRUE(b->defaultImage()->isVisible);
    // One child means that no second image was made, so the default image has to stay visible
    // during the press.
    EXPECT_EQ(b->numChildren(), 1);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    EXPECT_EQ(reports, (std::vector<std::string>{"onPress:press", "onRelease:release"}));
}

TEST_F(UiTest, DetachingAHeldButtonRestsItAndItsReleaseReportsNothing) {
    auto b = ui.newButton(display.scenesLayer(), recording());
    input.touch(TouchPhase::Began, 1, 200, 200);
    // Detaching in the middle of a touch has to undo what the press did: the look goes back and
    // touch 1 loses its focus. Otherwise the button would stay pressed, since it no longer hears
    // the lift.
    ui.removeButtonEventListener(*b);
    EXPECT_FALSE(pressedLook(*b));
    EXPECT_EQ(input.focus(1), nullptr);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    EXPECT_EQ(reports, (std::vector<std::string>{"onPress:press"}));

    // Attached again (twice, which must not double the reports), it works as before.
    ui.addButtonEventListener(*b);
    ui.addButtonEventListener(*b);
    reports.clear();
    input.touch(TouchPhase::Began, 1, 200, 200);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    EXPECT_EQ(reports, (std::vector<std::string>{"onPress:press", "onRelease:release"}));
}

TEST_F(UiTest, ImagePairTakesNoTouchesAndIgnoresAttaching) {
    // The options carry handlers on purpose: newImage must ignore them, and attaching listeners
    // later must not turn the pair into a button.
    auto pair = ui.newImage(display.scenesLayer(), recording());
    EXPECT_FALSE(pair->click);
    ui.addButtonEventListener(*pair);
    input.touch(TouchPhase::Began, 1, 200, 200);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(pair->hasTouchListeners());
    // Children are numbered from 1, so this is the second image, hidden until a screen shows it.
    EXPECT_FALSE(pair->child(2)->isVisible);
}

TEST_F(UiTest, NewTextOnAnImagePairKeepsTheImageItsScreenShows) {
    auto o = options();
    o.text = "0";
    o.overAlpha = 0.5;
    auto pair = ui.newImage(display.scenesLayer(), o);
    pair->child(2)->isVisible = true;  // the screen shows the second image
    // A new text must not reset the pair to its first image. The text's alpha goes with the image
    // shown: overAlpha with the second, 1 with the first.
    pair->setText("12");
    EXPECT_TRUE(pair->child(1)->isVisible);
    EXPECT_TRUE(pair->child(2)->isVisible);
    EXPECT_DOUBLE_EQ(pair->text->alpha, 0.5);
    pair->child(2)->isVisible = false;
    pair->setText("13");
    EXPECT_FALSE(pair->child(2)->isVisible);
    EXPECT_DOUBLE_EQ(pair->text->alpha, 1);
}

TEST_F(UiTest, TextFollowsThePressedImageScaleAndIsSharpOnHighResolution) {
    ui.setHighResolution(true);
    auto o = recording();
    o.text = "Play";
    o.overScale = 0.8;
    auto b = ui.newButton(display.scenesLayer(), o);
    ASSERT_TRUE(b->text);
    // The text is made at twice its size and shown at half scale, 40 * 0.5 = 20, which gives
    // sharper letters at the same size on screen.
    EXPECT_EQ(b->text->size(), 40);
    EXPECT_DOUBLE_EQ(b->text->xScale, 0.5);
    input.touch(TouchPhase::Began, 1, 200, 200);
    // 0.5 * 0.8 = 0.4. The scale must be worked out from the resting value, because applying 0.8
    // again on a move would give 0.32.
    EXPECT_DOUBLE_EQ(b->text->xScale, 0.4);
    input.touch(TouchPhase::Moved, 1, 205, 200);  // still inside: not scaled a second time
    EXPECT_DOUBLE_EQ(b->text->xScale, 0.4);
    input.touch(TouchPhase::Ended, 1, 200, 200);
    EXPECT_DOUBLE_EQ(b->text->xScale, 0.5);
}

TEST_F(UiTest, EmbossAddsHighlightAndShadowBeneathTheText) {
    auto o = options();
    o.text = "7";
    o.emboss = true;
    o.textColor = {250, 250, 250, 255};
    auto b = ui.newButton(display.scenesLayer(), o);
    // Two images, highlight, shadow and text. Later children are drawn over earlier ones, so
    // places 3 and 4 put the embossing above the images and below the text.
    ASSERT_EQ(b->numChildren(), 5);
    EXPECT_EQ(b->child(3), b->highlight.get());
    EXPECT_EQ(b->child(4), b->shadow.get());
    EXPECT_EQ(b->highlight->color.a, 20);
    EXPECT_EQ(b->shadow->color.a, 128);
}

TEST_F(UiTest, LabelsPlaceTheirTextInTheBox) {
    presentation::LabelOptions o;
    // Left, top, width and height of the box.
    o.bounds = std::array<double, 4>{100, 50, 400, 100};
    o.text = "abcd";  // FixedAssets: 4 * 40 / 2 = 80 wide at the doubled size, 40 shown
    o.alignX = "left";
    // For the vertical axis, right means the bottom edge.
    o.alignY = "right";
    auto label = ui.newLabel(display.scenesLayer(), o);
    ASSERT_TRUE(label->text);
    EXPECT_EQ(label->text->size(), 40);
    // x and y are the text's centre, so half its shown size is kept from the edges: 100 + 20 = 120
    // across and 150 - 10 = 140 down.
    EXPECT_DOUBLE_EQ(label->text->x, 100 + 40 / 2.0);
    EXPECT_DOUBLE_EQ(label->text->y, 50 + 100 - 20 / 2.0);
    label->setTextColor(1, 2, 3);
    EXPECT_EQ(label->text->color, (engine::Color{1, 2, 3, 255}));

    presentation::LabelOptions none;
    auto empty = ui.newLabel(display.scenesLayer(), none);
    EXPECT_FALSE(empty->text);
    // A label made without text has no text object to change, so setText leaves it empty instead
    // of creating one.
    empty->setText("x");
    EXPECT_EQ(empty->numChildren(), 0);
}

}  // namespace
