/*
 * Checks how far the board can be dragged, and when a drag moves it at all. One test calls the
 * static clamp directly with numbers; the others send touches through the runtime's input and read
 * the position of the camera's view. The view keeps its position from one drag to the next within
 * a test, so later expected values build on earlier ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/Runtime.h"
#include "matchscreen/Camera.h"

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;
using match::Camera;

// A runtime without SDL, with touches going to the scenes layer where the camera lives.
struct CameraTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("fortlink-camera-" + std::to_string(std::random_device{}()));
    engine::Log log{false};
    engine::Files files{dir, dir};
    engine::FixedAssets assets;
    engine::SilentAudioDevice audio;
    // Members are built in declaration order, so log, files, assets and audio must stay above the
    // runtime made from them.
    engine::Runtime rt{log, files, assets, audio, {}};
    std::unique_ptr<Camera> camera;
    engine::Ref<engine::Circle> token;

    void SetUp() override {
        rt.input.setTouchRoot([this] { return &rt.display.scenesLayer(); });
        camera = std::make_unique<Camera>(rt.display, rt.input, rt.display.scenesLayer());
        // A token in the board that takes the whole touch that lands on it, as a fort does.
        token = rt.display.newCircle(*camera->getView(), 480, 320, 46);
        token->addTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase == TouchPhase::Began) rt.input.setFocus(e.target, e.id);
            return true;
        });
        // On a 960 x 640 content area this gives 0, 100, 960, 740, the numbers the clamp test
        // uses.
        camera->setClampingBounds(0, 100, rt.display.contentWidth(), rt.display.contentHeight() + 100);
        camera->switch_(true);
    }
    void TearDown() override {
        camera.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The tenth move already lands on the full offset, so Ended repeats the last point and adds no
    // motion.
    void dragBy(double x0, double y0, double dx, double dy) {
        rt.input.touch(TouchPhase::Began, 0, x0, y0);
        for (int i = 1; i <= 10; ++i)
            rt.input.touch(TouchPhase::Moved, 0, x0 + dx * i / 10, y0 + dy * i / 10);
        rt.input.touch(TouchPhase::Ended, 0, x0 + dx, y0 + dy);
    }
};

TEST(CameraClamp, MatchBoundsAllowOnlyAHundredUnitsUpOrDown) {
    // The bounds are exactly as wide as the 960 view, so x has no slack and 40 comes back as 0; in
    // height 740 - 640 leaves 100 units.
    const Camera::ClampBounds bounds{0, 100, 960, 740, 0, 0};
    struct Case {
        double x, y, wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0},       {0, 100, 0, 100},   {0, 101, 0, 100}, {0, 300, 0, 100}, {0, -100, 0, -100},
        {0, -101, 0, -100}, {0, -300, 0, -100}, {0, 55, 0, 55},   {40, 20, 0, 20},  {-40, -20, 0, -20},
    };
    for (const Case& c : cases) {
        engine::Point p = Camera::clampPosition(c.x, c.y, bounds, 960, 640);
        EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(CameraTest, DraggingDownStopsAtAHundredAndSidewaysStaysPut) {
    dragBy(100, 100, 0, 300);
    EXPECT_EQ(camera->getView()->y, 100);
    // Starts from the clamped 100, not from the 300 dragged: 100 - 450 = -350, held at -100. The
    // drag after it gives -100 + 60 = -40.
    dragBy(100, 500, 0, -450);
    EXPECT_EQ(camera->getView()->y, -100);
    dragBy(100, 300, 250, 60);
    EXPECT_EQ(camera->getView()->x, 0);
    EXPECT_EQ(camera->getView()->y, -40);
}

TEST_F(CameraTest, DragFollowsTheFingerFromWhereItTookHold) {
    dragBy(100, 200, 0, 30);
    EXPECT_EQ(camera->getView()->y, 30);
    dragBy(700, 400, 0, 25);  // a new touch-down: the offset is taken again, no jump
    EXPECT_EQ(camera->getView()->y, 55);
}

TEST_F(CameraTest, NotListeningOrTouchingATokenLeavesTheBoardInPlace) {
    // Passing false stops the dragging but leaves the camera on; std::nullopt, further down, turns
    // it off.
    camera->switch_(false);
    EXPECT_TRUE(camera->isOn());
    dragBy(100, 100, 0, 80);
    EXPECT_EQ(camera->getView()->y, 0);

    camera->switch_(true);
    dragBy(480, 320, 0, 80);  // began on the token, which takes the touch
    EXPECT_EQ(camera->getView()->y, 0);

    camera->switch_(std::nullopt);
    EXPECT_FALSE(camera->isOn());
    dragBy(100, 100, 0, 80);
    EXPECT_EQ(camera->getView()->y, 0);
}

TEST_F(CameraTest, CleanUpRemovesTheBoard) {
    camera->cleanUp();
    // The token was a child of the board, so its Ref turns empty along with it.
    EXPECT_FALSE(token);
    EXPECT_EQ(camera->getView(), nullptr);
    EXPECT_FALSE(rt.input.touch(TouchPhase::Began, 0, 100, 100));
}

}  // namespace
