/*
 * Checks which layer gets a tap when a scene, two platform screens and an alert box lie over each
 * other. Each of the first three holds a box that adds to its own counter, so the counters show
 * where a tap ended up. The steps build on one another: counts carry over, and the flags lowerUp
 * and screenUp decide at the time of a tap whether a screen takes part.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

// A full-screen box that counts the touches it takes.
engine::Ref<engine::Rect> counter(engine::Display& display, engine::Group& parent, int& touches) {
    auto r = display.newRect(parent, 0, 0, 960, 640);
    r->addTouchListener([&touches](const engine::TouchEvent&) {
        ++touches;
        // Returning true takes the touch, so layers further down do not count it as well.
        return true;
    });
    return r;
}

TEST(Runtime, PlatformScreensTakeTouchesBelowTheAlertBoxAndAboveTheScenes) {
    enginetest::RuntimeFixture f;
    int sceneTouches = 0, screenTouches = 0, lowerTouches = 0;
    f.rt.scenes.registerScene("S", [&] {
        struct S : engine::Scene {
            engine::Display& d;
            int& touches;
            S(engine::Display& d, int& t) : d(d), touches(t) {}
            void create(const engine::SceneParams&) override { counter(d, view(), touches); }
        };
        return std::make_unique<S>(f.rt.display, sceneTouches);
    });
    f.rt.scenes.gotoScene("S");
    f.rt.settle();

    auto lower = f.rt.display.newGroup(f.rt.display.systemLayer());
    counter(f.rt.display, *lower, lowerTouches);
    auto screen = f.rt.display.newGroup(f.rt.display.systemLayer());
    counter(f.rt.display, *screen, screenTouches);
    bool lowerUp = true, screenUp = true;
    // The runtime is given a function, not the group, so a screen can step aside by returning null
    // while it stays registered.
    f.rt.addTouchLayer([&]() -> engine::DisplayObject* { return lowerUp ? lower.get() : nullptr; });
    int handle =
        f.rt.addTouchLayer([&]() -> engine::DisplayObject* { return screenUp ? screen.get() : nullptr; });

    f.rt.input.tap(100, 100);
    // One tap counts as two touches here, so every counter moves in steps of two.
    EXPECT_EQ(screenTouches, 2) << "the newest screen that is up comes first";
    EXPECT_EQ(lowerTouches + sceneTouches, 0);

    f.rt.alerts.show("", "Over everything", {"OK"}, [](int) {});
    f.rt.settle();
    f.rt.input.tap(5, 5);
    EXPECT_EQ(screenTouches, 2) << "the alert box is above every platform screen";
    f.rt.alerts.answer(1);
    f.rt.settle();

    screenUp = false;
    f.rt.input.tap(100, 100);
    EXPECT_EQ(lowerTouches, 2) << "a screen that is not up is passed over";
    lowerUp = false;
    f.rt.input.tap(100, 100);
    EXPECT_EQ(sceneTouches, 2);

    // Up again, so only the removal can explain why the screen's count stays at 2. The lower
    // screen is still down, and the tap goes on to the scene.
    screenUp = true;
    f.rt.removeTouchLayer(handle);
    f.rt.input.tap(100, 100);
    EXPECT_EQ(screenTouches, 2) << "a removed screen is asked no more";
    EXPECT_EQ(sceneTouches, 4);
}

}  // namespace
