/*
 * Drives the alert box over a scene that counts its touches, with two alerts queued one after the
 * other. Taps go in through the runtime's input, and settle() lets the alert view catch up before
 * the test looks at it. The scene's count shows whether a touch got past the box, and the answers
 * show which alert took which button.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RuntimeFixture.h"

namespace {

TEST(AlertView, AlertIsATopmostModalBoxAnsweredByItsButtons) {
    enginetest::RuntimeFixture f;
    int sceneTouches = 0;
    f.rt.scenes.registerScene("S", [&] {
        struct S : engine::Scene {
            engine::Display& d;
            int& touches;
            S(engine::Display& d, int& t) : d(d), touches(t) {}
            void create(const engine::SceneParams&) override {
                auto r = d.newRect(view(), 0, 0, 960, 640);
                r->addTouchListener([this](const engine::TouchEvent&) {
                    ++touches;
                    return true;
                });
            }
        };
        return std::make_unique<S>(f.rt.display, sceneTouches);
    });
    f.rt.scenes.gotoScene("S");
    std::vector<int> answers;
    f.rt.alerts.show("Attention!", "Are you sure that you want to exit the game?", {"Return", "Exit"},
                     [&](int b) { answers.push_back(b); });
    // The 10 added here tells the alerts apart: button 1 of this one is recorded as 11, while
    // button 2 of the first stays 2.
    f.rt.alerts.show("Second", "Next one", {"OK"}, [&](int b) { answers.push_back(10 + b); });
    f.rt.settle();
    ASSERT_TRUE(f.rt.alertView.isShowing());
    auto dump = f.rt.dump();
    ASSERT_EQ(dump["alerts"].size(), 2u);
    bool titleShown = false;
    for (auto& t : dump["texts"]) titleShown = titleShown || t["text"] == "Attention!";
    EXPECT_TRUE(titleShown);

    f.rt.input.tap(5, 5);  // outside the box: swallowed by it
    EXPECT_EQ(sceneTouches, 0);
    // Buttons count from 1 in the order given to show(), so 2 is "Exit".
    auto exitButton = f.rt.alertView.buttonCenter(2);
    ASSERT_TRUE(exitButton);
    f.rt.input.tap(exitButton->x, exitButton->y);
    f.rt.input.tap(exitButton->x,
                   exitButton->y);  // before the box is rebuilt: must not answer the next alert
    EXPECT_EQ(answers, std::vector<int>{2});
    f.rt.settle();  // the second alert comes up
    auto ok = f.rt.alertView.buttonCenter(1);
    ASSERT_TRUE(ok);
    f.rt.input.tap(ok->x, ok->y);
    f.rt.settle();
    EXPECT_EQ(answers, (std::vector<int>{2, 11}));
    EXPECT_FALSE(f.rt.alertView.isShowing());
    f.rt.input.tap(5, 5);
    EXPECT_EQ(sceneTouches, 2);  // began and ended reach the scene again
}

}  // namespace
