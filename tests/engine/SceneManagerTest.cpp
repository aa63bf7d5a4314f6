/*
 * Drives the scene manager through changes, fades, overlays, preloading, removal and holds, and
 * compares the recorded lifecycle events with the expected order. Requests such as gotoScene and
 * showOverlay are queued and take effect at a frame point, which settle or frame reaches. That is
 * why several requests can be made in a row and settled together, and why the results are read
 * after settling.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RuntimeFixture.h"

namespace {

using engine::GotoOptions;
using enginetest::ScriptedScene;

// Scene A fills the screen with a touch area, Pause has a panel from 380, 220 to 580, 420, and B
// and Options are empty. The two counters show which of the areas a tap reached.
struct ScenesFixture : enginetest::RuntimeFixture {
    std::vector<std::string> events;
    int touchesOnA = 0, touchesOnOverlay = 0;
    ScenesFixture() {
        auto reg = [this](const std::string& name, std::function<void(engine::Scene&)> build = {}) {
            // build is copied into the factory because the factory runs later, and runs again when
            // a removed scene is shown anew.
            rt.scenes.registerScene(name,
                                    [this, build] { return std::make_unique<ScriptedScene>(events, build); });
        };
        reg("A", [this](engine::Scene& s) {
            auto r = rt.display.newRect(s.view(), 0, 0, 960, 640);
            r->addTouchListener([this](const engine::TouchEvent& e) {
                // Adds one for the began phase only, so a tap counts once.
                touchesOnA += e.phase == engine::TouchPhase::Began;
                return true;
            });
        });
        reg("B");
        reg("Pause", [this](engine::Scene& s) {
            auto r = rt.display.newRect(s.view(), 380, 220, 200, 200);
            r->addTouchListener([this](const engine::TouchEvent& e) {
                touchesOnOverlay += e.phase == engine::TouchPhase::Began;
                return true;
            });
        });
        reg("Options");
    }
    void go(const std::string& name, bool fade = false) {
        GotoOptions o;
        if (fade) o.effect = GotoOptions::Effect::CrossFade;
        rt.scenes.gotoScene(name, o);
    }
};

TEST(SceneManager, CrossFadeTakes500msWithTouchesOffAndEnterAtTheEnd) {
    ScenesFixture f;
    f.go("A");
    f.rt.settle();
    auto* a = f.rt.scenes.scene("A");
    f.events.clear();
    f.go("B", true);
    f.rt.settle();
    auto* b = f.rt.scenes.scene("B");
    EXPECT_EQ(f.events, (std::vector<std::string>{"B:create", "A:exit"}));
    EXPECT_TRUE(f.rt.scenes.isTransitioning());
    // Half of the 500 ms leaves both views at alpha 0.5, A on its way out and B on its way in. The
    // settle before it added no time to the fade.
    f.rt.frame(250);
    EXPECT_NEAR(a->view().alpha, 0.5, 1e-9);
    EXPECT_NEAR(b->view().alpha, 0.5, 1e-9);
    f.rt.input.tap(100, 100);  // over A's full-screen area, but touches are off during the fade
    EXPECT_EQ(f.touchesOnA, 0);
    // 250 + 249 = 499 ms, one short of the end, so B has not been entered yet.
    f.rt.frame(249);
    EXPECT_EQ(f.events.back(), "A:exit");
    f.rt.frame(1);
    EXPECT_EQ(f.events.back(), "B:enter");
    EXPECT_FALSE(f.rt.scenes.isTransitioning());
    EXPECT_FALSE(a->view().isVisible);
    EXPECT_EQ(b->view().alpha, 1);
    EXPECT_EQ(f.rt.scenes.previousName(), "A");
}

TEST(SceneManager, ModalOverlayBlocksTouchesAndNotifiesTheSceneBeneath) {
    ScenesFixture f;
    f.go("A");
    f.rt.settle();
    f.rt.scenes.showOverlay("Pause");
    f.rt.settle();
    f.rt.input.tap(50, 50);    // outside the overlay's panel: stops at the overlay all the same
    f.rt.input.tap(480, 320);  // on the panel
    EXPECT_EQ(f.touchesOnA, 0);
    EXPECT_EQ(f.touchesOnOverlay, 1);
    // Both requests wait for one settle and still run in full: Pause is exited and destroyed, then
    // Options is created, entered and closed again.
    f.rt.scenes.showOverlay("Options");  // replaces the pause overlay
    f.rt.scenes.hideOverlay();
    f.rt.settle();
    f.rt.input.tap(50, 50);
    EXPECT_EQ(f.touchesOnA, 1);
    std::vector<std::string> want = {"A:create",
                                     "A:enter",
                                     "Pause:create",
                                     "Pause:enter",
                                     "A:overlayBegan Pause",
                                     "Pause:exit",
                                     "Pause:destroy",
                                     "A:overlayEnded Pause",
                                     "Options:create",
                                     "Options:enter",
                                     "A:overlayBegan Options",
                                     "Options:exit",
                                     "Options:destroy",
                                     "A:overlayEnded Options"};
    EXPECT_EQ(f.events, want);
}

TEST(SceneManager, LeavingASceneClosesItsOverlayWithoutNotices) {
    ScenesFixture f;
    f.go("A");
    f.rt.scenes.showOverlay("Pause");
    f.rt.settle();
    f.events.clear();
    f.go("B");
    f.rt.settle();
    // A gets no overlayEnded here, unlike after hideOverlay, and B is created before the overlay
    // and A are exited.
    EXPECT_EQ(f.events,
              (std::vector<std::string>{"B:create", "Pause:exit", "Pause:destroy", "A:exit", "B:enter"}));
    EXPECT_EQ(f.rt.scenes.overlayName(), "");
}

TEST(SceneManager, PreparedSceneIsNotCreatedTwiceAndADiscardedOneIsRebuilt) {
    ScenesFixture f;
    f.go("A");
    // Loading ahead runs create only, so the later change to B adds just A:exit and B:enter.
    f.rt.scenes.loadScene("B", nlohmann::json{1, 2, 3});
    f.rt.settle();
    EXPECT_EQ(f.events.back(), "B:create");
    EXPECT_FALSE(f.rt.scenes.scene("B")->view().isVisible);  // prepared, not shown
    f.go("B");
    f.rt.settle();
    // A comes back without a second create because it was kept, while removing B makes the next
    // visit create it again.
    f.go("A");
    f.rt.scenes.removeScene("B");
    f.go("B");
    f.rt.settle();
    std::vector<std::string> want = {"A:create", "A:enter",   "B:create", "A:exit", "B:enter", "B:exit",
                                     "A:enter",  "B:destroy", "B:create", "A:exit", "B:enter"};
    EXPECT_EQ(f.events, want);
}

TEST(SceneManager, ChangeRequestedInsideAHandlerIsAppliedAtTheFramePoint) {
    ScenesFixture f;
    f.rt.scenes.registerScene("Hop", [&f] {
        struct Hop : engine::Scene {
            engine::SceneManager& m;
            explicit Hop(engine::SceneManager& m) : m(m) {}
            void enter(const engine::SceneParams&) override { m.gotoScene("B"); }
        };
        return std::make_unique<Hop>(f.rt.scenes);
    });
    f.rt.scenes.gotoScene("Hop");
    EXPECT_EQ(f.rt.scenes.currentName(), "");  // nothing happens before the frame point
    // One settle carries out the change to Hop and also the one its enter handler asks for.
    f.rt.settle();
    EXPECT_EQ(f.rt.scenes.currentName(), "B");
}

TEST(SceneManager, UnknownNameIsLoggedAndIgnored) {
    ScenesFixture f;
    f.go("A");
    // An unknown name leaves A current and puts the name in the log.
    f.go("SceneNope");
    f.rt.scenes.showOverlay("OverlayNope");
    f.rt.settle();
    EXPECT_EQ(f.rt.scenes.currentName(), "A");
    EXPECT_EQ(f.rt.scenes.overlayName(), "");
    EXPECT_TRUE(f.log.contains("SceneNope"));
    EXPECT_TRUE(f.log.contains("OverlayNope"));
}

TEST(SceneManager, CurrentSceneViewCannotBeDiscarded) {
    ScenesFixture f;
    f.go("A");
    // Queued behind the change to A, so by its turn A is the current scene and the removal leaves
    // its view in place.
    f.rt.scenes.removeScene("A");
    f.rt.settle();
    ASSERT_NE(f.rt.scenes.currentScene(), nullptr);
    EXPECT_TRUE(f.rt.scenes.currentScene()->viewRef());
}

// The page holds scene changes while the pictures they may open are still on their way.
TEST(SceneManager, HeldRequestsWaitInOrderUntilTheHoldLifts) {
    ScenesFixture f;
    f.go("A");
    f.rt.settle();
    bool fetching = true;
    // The flag is captured by reference, so clearing it later lifts the hold.
    f.rt.scenes.holdWhile([&] { return fetching; });
    f.events.clear();
    f.go("B");
    f.rt.scenes.showOverlay("Pause");
    f.rt.frame(1000);
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.rt.scenes.hasPending());
    fetching = false;
    f.rt.settle();
    // Pause notifies B, not A, which shows that the scene change ran before the overlay.
    EXPECT_EQ(f.events, (std::vector<std::string>{"B:create", "A:exit", "B:enter", "Pause:create",
                                                  "Pause:enter", "B:overlayBegan Pause"}));
}
}  // namespace
