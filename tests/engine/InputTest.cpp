/*
 * Sends touches, taps and keys into a runtime and checks which listeners hear them and in what
 * order. A touch goes to the topmost listening object under the point and passes to the one
 * beneath when the listener returns false. Setting focus for a touch id bypasses that search until
 * the touch ends or the object is removed. Keys are offered to listeners from the newest to the
 * oldest.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using engine::TouchEvent;
using engine::TouchPhase;

struct InputFixture : enginetest::RuntimeFixture {
    std::vector<std::string> heard;
    engine::Scene* scene = nullptr;
    InputFixture() {
        rt.scenes.registerScene("S", [this] { return std::make_unique<engine::Scene>(); });
        rt.scenes.gotoScene("S");
        // The scene change waits for the frame point, so currentScene is read only after settling.
        rt.settle();
        scene = rt.scenes.currentScene();
    }
    engine::Ref<engine::Rect> box(const std::string& name, double left, double top, double w, double h,
                                  bool consume) {
        auto r = rt.display.newRect(scene->view(), left, top, w, h);
        r->name = name;
        // name and consume are copied because the listener runs after box has returned; the value
        // it returns decides whether objects beneath hear the touch.
        r->addTouchListener([this, name, consume](const TouchEvent& e) {
            heard.push_back(name + " " + engine::phaseName(e.phase));
            return consume;
        });
        return r;
    }
};

TEST(Input, TopmostListenerThatConsumesStopsTheTouch) {
    InputFixture f;
    f.box("below", 0, 0, 200, 200, true);
    f.box("above", 50, 50, 50, 50, true);
    f.rt.input.touch(TouchPhase::Began, 0, 60, 60);
    // A second touch at 10, 10 misses the upper box, which starts at 50.
    f.rt.input.touch(TouchPhase::Began, 1, 10, 10);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"above began", "below began"}));
}

TEST(Input, PassedTouchReachesTheObjectBeneath) {
    InputFixture f;
    f.box("below", 0, 0, 200, 200, true);
    f.box("above", 50, 50, 50, 50, false);
    f.rt.input.touch(TouchPhase::Began, 0, 60, 60);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"above began", "below began"}));
}

TEST(Input, FocusedObjectGetsTheMovesAndEndWhereverTheFingerGoes) {
    InputFixture f;
    auto button = f.rt.display.newRect(f.scene->view(), 0, 0, 100, 100);
    button->addTouchListener([&](const TouchEvent& e) {
        f.heard.push_back(std::string("button ") + engine::phaseName(e.phase));
        // Focus is kept per touch id, hence the event's own id is passed on.
        if (e.phase == TouchPhase::Began) f.rt.input.setFocus(e.target, e.id);
        return true;
    });
    f.box("other", 300, 0, 100, 100, true);
    f.rt.input.touch(TouchPhase::Began, 3, 50, 50);
    f.rt.input.touch(TouchPhase::Moved, 3, 350, 50);  // over "other"
    f.rt.input.touch(TouchPhase::Ended, 3, 350, 50);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"button began", "button moved", "button ended"}));
    EXPECT_EQ(f.rt.input.focus(3), nullptr);  // released with the end of the touch
    f.heard.clear();
    f.rt.input.touch(TouchPhase::Began, 3, 350, 50);  // a new touch is hit-tested again
    EXPECT_EQ(f.heard, (std::vector<std::string>{"other began"}));
}

TEST(Input, WithoutFocusEveryPhaseIsHitTestedAgain) {
    InputFixture f;
    f.box("a", 0, 0, 100, 100, true);
    f.box("b", 300, 0, 100, 100, true);
    f.rt.input.touch(TouchPhase::Began, 0, 50, 50);
    // Getting the start gives a no claim on the rest: b receives a move and an end without ever
    // seeing a began.
    f.rt.input.touch(TouchPhase::Moved, 0, 350, 50);
    f.rt.input.touch(TouchPhase::Ended, 0, 350, 50);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"a began", "b moved", "b ended"}));
}

TEST(Input, FocusOnARemovedObjectFallsBackToHitTesting) {
    InputFixture f;
    auto a = f.box("a", 0, 0, 100, 100, true);
    f.box("b", 300, 0, 100, 100, true);
    f.rt.input.touch(TouchPhase::Began, 0, 50, 50);
    f.rt.input.setFocus(a.get(), 0);
    // Removing the object also ends its focus on touch 0, so the end goes by position and reaches
    // b.
    a->removeSelf();
    f.rt.input.touch(TouchPhase::Ended, 0, 350, 50);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"a began", "b ended"}));
}

TEST(Input, InvisibleAreasTakeTouchesOnlyWhenHitTestable) {
    InputFixture f;
    auto hidden = f.box("hidden", 0, 0, 100, 100, true);
    hidden->isVisible = false;
    f.rt.input.touch(TouchPhase::Began, 0, 50, 50);
    EXPECT_TRUE(f.heard.empty());
    hidden->isHitTestable = true;
    // Uses a new id because touch 0 was never ended.
    f.rt.input.touch(TouchPhase::Began, 1, 50, 50);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"hidden began"}));
}

TEST(Input, HitTestFollowsScaleRotationAndCircles) {
    InputFixture f;
    auto g = f.rt.display.newGroup(f.scene->view());
    g->x = 500;
    g->y = 300;
    g->xScale = 2;
    g->rotation = 90;
    auto r =
        f.rt.display.newRect(*g, -10, -5, 20, 10);  // 40 x 10 after scale, turned upright: 10 wide, 40 tall
    r->addTouchListener([&](const TouchEvent&) {
        f.heard.push_back("rect");
        return true;
    });
    auto c = f.rt.display.newCircle(f.scene->view(), 100, 500, 30);
    c->addTouchListener([&](const TouchEvent&) {
        f.heard.push_back("circle");
        return true;
    });
    struct Case {
        double x, y;
        bool hit;
    };
    // The rect covers x 495 to 505 and y 280 to 320, so y 318 hits and 322 misses; 515, 300 would
    // hit only without the rotation. 125, 525 lies in the circle's bounding square but about 35
    // from its centre, beyond the radius of 30.
    for (Case k : {Case{500, 318, true}, Case{500, 322, false}, Case{515, 300, false}, Case{100, 529, true},
                   Case{125, 525, false}}) {
        f.heard.clear();
        f.rt.input.tap(k.x, k.y);
        EXPECT_EQ(!f.heard.empty(), k.hit) << k.x << "," << k.y;
    }
}

TEST(Input, TapFollowsAShortTouchOnly) {
    InputFixture f;
    auto r = f.rt.display.newRect(f.scene->view(), 0, 0, 300, 300);
    int taps = 0;
    r->addTapListener([&](const engine::TapEvent&) {
        ++taps;
        return true;
    });
    f.rt.input.tap(100, 100);
    EXPECT_EQ(taps, 1);
    f.rt.input.touch(TouchPhase::Began, 0, 100, 100);
    f.rt.input.touch(TouchPhase::Moved, 0, 150, 100);
    f.rt.input.touch(TouchPhase::Ended, 0, 100, 100);  // came back, but it was a drag
    EXPECT_EQ(taps, 1);
}

TEST(Input, BackKeyGoesToTheNewestListenerAndUnhandledReleaseExits) {
    enginetest::RuntimeFixture f;
    std::vector<std::string> heard;
    f.rt.input.addKeyListener([&](const engine::KeyEvent&) {
        heard.push_back("old");
        return true;
    });
    int h = f.rt.input.addKeyListener([&](const engine::KeyEvent& e) {
        heard.push_back("new");
        // Takes the release but not the press, so the press goes on to the older listener, which
        // gives the order new, old, new.
        return e.phase == engine::KeyEvent::Phase::Up;
    });
    f.rt.deviceKey({"back", engine::KeyEvent::Phase::Down});
    f.rt.deviceKey({"back", engine::KeyEvent::Phase::Up});
    EXPECT_EQ(heard, (std::vector<std::string>{"new", "old", "new"}));
    EXPECT_FALSE(f.rt.system.exitRequested());
    f.rt.input.removeKeyListener(h);
    // The first listener's handle was not kept; it is 1. Both listeners have to go, or the old one
    // would take the release and no exit would be requested.
    f.rt.input.removeKeyListener(1);
    f.rt.deviceKey({"back", engine::KeyEvent::Phase::Up});
    EXPECT_TRUE(f.rt.system.exitRequested());
}

}  // namespace
