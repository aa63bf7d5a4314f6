// How the content area meets a window: which area a window's shape picks, and what the real
// software renderer draws into a window of another shape than the area.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "RuntimeFixture.h"
#include "engine/ContentArea.h"
#include "engine/LaunchOptions.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

using engine::ContentArea;
using Fit = ContentArea::Fit;

engine::DeviceInfo device(const std::string& profile) { return *engine::DeviceProfiles::find(profile); }

TEST(ContentFit, WindowShapePicksTheNearestAreaOnlyWhenKeepingOneScale) {
    struct Case {
        const char* profile;
        int w, h;
        Fit fit;
        int areaW, areaH;
    };
    const Case cases[] = {
        {"Desktop", 960, 640, Fit::OneScale, 960, 640},
        {"Desktop", 1920, 1080, Fit::OneScale, 1136, 640},  // 16:9
        {"Desktop", 2560, 1080, Fit::OneScale, 1136, 640},  // wider than any area
        {"Desktop", 1024, 768, Fit::OneScale, 1024, 768},
        {"Desktop", 1280, 1024, Fit::OneScale, 1024, 768},  // 5:4
        {"Desktop", 800, 800, Fit::OneScale, 1024, 768},    // square
        {"Desktop", 1440, 900, Fit::OneScale, 960, 640},    // 16:10 lies nearer 3:2 than 16:9
        {"Desktop", 1920, 1080, Fit::Stretch, 960, 640},    // the device's own area, stretched
        {"iPhone", 1000, 800, Fit::Stretch, 1136, 640},     // a phone keeps its stretch
        {"iPad", 1920, 1080, Fit::Stretch, 1024, 768},
    };
    for (const Case& c : cases) {
        ContentArea a = ContentArea::forWindow(device(c.profile), c.w, c.h, c.fit);
        EXPECT_EQ(a.width, c.areaW) << c.profile << " " << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.areaH) << c.profile << " " << c.w << "x" << c.h;
        EXPECT_EQ(a.fit, c.fit);
    }
    EXPECT_EQ(ContentArea::defaultFit(device("Desktop")), Fit::OneScale);
    EXPECT_EQ(ContentArea::defaultFit(device("Galaxy S3")), Fit::Stretch);
}

TEST(ContentFit, OneScaleIsCentredAndTheSameOnBothAxes) {
    ContentArea a = ContentArea::forWindow(device("Desktop"), 1300, 700, Fit::OneScale);
    ASSERT_EQ(a.width, 1136);
    ContentArea::Viewport v = a.viewport(1300, 700);
    EXPECT_DOUBLE_EQ(v.scaleX, v.scaleY);
    EXPECT_NEAR(v.scaleY, 700.0 / 640, 1e-12);  // the tighter axis sets the scale
    EXPECT_EQ(v.offsetY, 0);
    EXPECT_NEAR(v.offsetX, (1300 - 1136 * v.scaleX) / 2, 0.5);
    EXPECT_NEAR(v.toContentX(650), 568, 0.5);  // the window's centre is the area's
    ContentArea phone = ContentArea::forWindow(device("iPhone"), 1300, 800, Fit::Stretch);
    ContentArea::Viewport s = phone.viewport(1300, 800);
    EXPECT_NEAR(s.scaleX, 1300.0 / 1136, 1e-12);
    EXPECT_NEAR(s.scaleY, 800.0 / 640, 1e-12);
    EXPECT_EQ(s.offsetX, 0);
    EXPECT_EQ(s.offsetY, 0);
}

TEST(ContentFit, LaunchOptionsTakeAWindowSizeAndAFit) {
    engine::LaunchOptions o;
    std::string error;
    ASSERT_TRUE(
        engine::LaunchOptions::parse({"--headless", "--window", "1400x640", "--fit", "stretch"}, o, error))
        << error;
    EXPECT_EQ(o.windowWidth, 1400);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_EQ(o.fit, Fit::Stretch);
    for (const char* bad : {"1400", "x640", "1400x", "10x10", "1400x640x2", "wide"}) {
        engine::LaunchOptions p;
        EXPECT_FALSE(engine::LaunchOptions::parse({"--window", bad}, p, error)) << bad;
    }
    engine::LaunchOptions q;
    EXPECT_FALSE(engine::LaunchOptions::parse({"--fit", "zoom"}, q, error));
}

// A 960 x 640 area kept at one scale on a wider screen, drawn by the real renderer.
struct FittedScreen : ::testing::Test {
    support::TempDir dir{"fortlink-engine"};
    engine::Log log{false};
    engine::Files files{dir.path / "res", dir.path / "docs"};
    ContentArea content;
    std::unique_ptr<engine::sdl::SdlAssets> assets;
    engine::SilentAudioDevice silent;
    std::unique_ptr<engine::Runtime> rt;
    SDL_Surface* png = nullptr;

    FittedScreen() {
        std::filesystem::create_directories(dir.path / "res/image");
        // A background whose colour tells its columns apart: red grows from the left edge.
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
        for (int x = 0; x < 960; ++x) {
            SDL_Rect col{x, 0, 1, 640};
            SDL_FillRect(pic, &col, SDL_MapRGBA(pic->format, Uint8(40 + x / 5), 90, 60, 255));
        }
        IMG_SavePNG(pic, (dir.path / "res/image/bg.png").string().c_str());
        SDL_FreeSurface(pic);
        content.fit = Fit::OneScale;
        assets = std::make_unique<engine::sdl::SdlAssets>(files, log, content, 1.0);
        rt = std::make_unique<engine::Runtime>(log, files, *assets, silent, engine::Runtime::Config{},
                                               content);
    }
    ~FittedScreen() override {
        if (png) SDL_FreeSurface(png);
    }

    // Draws the stage on a screen of w x h and keeps the picture for px().
    void shoot(int w, int h) {
        engine::sdl::SurfaceTarget screen(*assets, content, w, h);
        ASSERT_TRUE(screen.ok());
        std::string shot = (dir.path / "shot.png").string(), error;
        ASSERT_TRUE(screen.screenshot(rt->display.stage(), shot, error)) << error;
        SDL_Surface* raw = IMG_Load(shot.c_str());
        ASSERT_NE(raw, nullptr);
        if (png) SDL_FreeSurface(png);
        png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
    std::array<int, 3> px(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + 4 * x;
        return {p[0], p[1], p[2]};
    }
    // The extent of the pure white pixels along a row and a column through (x, y).
    std::pair<int, int> whiteSpan(int x, int y) const {
        auto white = [&](int i, int j) {
            auto c = px(i, j);
            return c[0] == 255 && c[1] == 255 && c[2] == 255;
        };
        int w = 0, h = 0;
        for (int i = 0; i < png->w; ++i) w += white(i, y);
        for (int j = 0; j < png->h; ++j) h += white(x, j);
        return {w, h};
    }
};

TEST_F(FittedScreen, RoundStaysRoundAndTheMarginsContinueTheBackground) {
    auto& stage = rt->display.scenesLayer();
    auto bg = rt->display.newImage(stage, "image/bg.png");
    bg->x = 480;
    bg->y = 320;
    auto button = rt->display.newCircle(stage, 480, 320, 100);
    button->fill = {255, 255, 255, 255};
    // A panel waiting off the area's left edge, as a sliding bar does: never seen in the margin.
    auto parked = rt->display.newRect(stage, -150, 100, 100, 100);
    parked->fill = {0, 0, 255, 255};

    shoot(1300, 640);  // one scale 1, margins of 170 pixels on both sides
    auto [w, h] = whiteSpan(650, 320);
    EXPECT_NEAR(w, h, 2) << "the circle keeps its shape";
    EXPECT_NEAR(h, 200, 3);
    EXPECT_EQ(px(170, 10), px(171, 10)) << "the area starts at 170 with the background's first column";
    for (int d : {1, 30, 120, 169}) {
        EXPECT_EQ(px(170 - d, 10), px(170 + d - 1, 10)) << "the left margin mirrors the background, " << d;
        EXPECT_EQ(px(1130 + d - 1, 10), px(1130 - d, 10)) << "the right margin mirrors it too, " << d;
    }
    for (int x = 0; x < 170; ++x) EXPECT_NE(px(x, 150), (std::array<int, 3>{0, 0, 255})) << x;

    // Stretched, the same scene turns the circle into an oval: the measure above can tell.
    content.fit = Fit::Stretch;
    shoot(1300, 640);
    auto [sw, sh] = whiteSpan(650, 320);
    EXPECT_GT(sw, sh + 60);
}

TEST_F(FittedScreen, MarkedBackdropRunsOnAndAFullDimLayerCoversTheMargins) {
    auto& stage = rt->display.scenesLayer();
    auto ground = rt->display.newRect(stage, -300, -300, 1560, 1240);  // ground past every edge
    ground->fill = {20, 160, 30, 255};
    ground->backdrop = true;
    auto board = rt->display.newRect(stage, 0, 0, 960, 640);  // covers the area: a dim-like box
    board->fill = {200, 200, 200, 255};
    shoot(960, 800);  // one scale 1, 80 pixels above and below
    EXPECT_EQ(px(480, 40), (std::array<int, 3>{200, 200, 200}))
        << "a box over the whole area fills the margin";
    board->isVisible = false;
    auto dim = rt->display.newRect(stage, 0, 0, 960, 640);
    dim->fill = {0, 0, 0, 128};
    shoot(960, 800);
    auto top = px(480, 40), inside = px(480, 400);
    EXPECT_EQ(top, inside) << "the ground shows in the margin, under the same dim as inside";
    EXPECT_NEAR(top[1], 80, 2);
}

}  // namespace
