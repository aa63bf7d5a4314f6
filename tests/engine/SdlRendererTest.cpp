// What the real software renderer shows of pictures it does not hand to SDL as they are: scaled
// (and crossing the screen's edge), faded, turned and mirrored ones. The first frame paints them
// itself, later frames use the copies prepared at their look; every frame must show the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "RuntimeFixture.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

using Rgb = std::array<int, 3>;
const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};

struct RendererScreen : ::testing::Test {
    enginetest::TempDir dir;
    engine::Log log{false};
    engine::Files files{dir.path / "res", dir.path / "docs"};
    engine::ContentArea content;
    std::unique_ptr<engine::sdl::SdlAssets> assets;
    engine::SilentAudioDevice silent;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::sdl::SurfaceTarget> screen;

    RendererScreen() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::filesystem::create_directories(dir.path / "res/image");
        // 40 x 20: red on the left half, blue on the right, so a mirror or a turn shows.
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
        SDL_FillRect(pic, &left, SDL_MapRGBA(pic->format, 255, 0, 0, 255));
        SDL_FillRect(pic, &right, SDL_MapRGBA(pic->format, 0, 0, 255, 255));
        IMG_SavePNG(pic, (dir.path / "res/image/pair.png").string().c_str());
        SDL_FreeSurface(pic);
        assets = std::make_unique<engine::sdl::SdlAssets>(files, log, content, 1.0);
        rt = std::make_unique<engine::Runtime>(log, files, *assets, silent, engine::Runtime::Config{}, content);
        screen = std::make_unique<engine::sdl::SurfaceTarget>(*assets, content.width, content.height);
    }
    engine::Ref<engine::Image> pair(double x, double y) {
        auto img = rt->display.newImage(rt->display.scenesLayer(), "image/pair.png");
        img->x = x;
        img->y = y;
        return img;
    }
    Rgb px(int x, int y) const {
        SDL_Color c = screen->pixel(x, y);
        return {c.r, c.g, c.b};
    }
};

void expectNear(const Rgb& got, const Rgb& want, const char* what, int frame) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << what << " on frame " << frame;
}

TEST_F(RendererScreen, ScaledFadedTurnedAndMirroredPicturesShowTheSameOnEveryFrame) {
    auto big = pair(10, 100);  // twice its size, from x -30 to 50: its left third is off-screen
    big->xScale = big->yScale = 2;
    auto faded = pair(200, 100);
    faded->alpha = 0.5;
    auto turned = pair(300, 100);
    turned->rotation = 90;
    auto mirrored = pair(400, 100);
    mirrored->xScale = -1;
    for (int frame = 1; frame <= 4; ++frame) {
        screen->draw(rt->display.stage());
        expectNear(px(5, 100), red, "the scaled picture's red half, cut at the edge", frame);
        expectNear(px(20, 100), blue, "the scaled picture's blue half", frame);
        expectNear(px(48, 100), blue, "the scaled picture's right edge", frame);
        expectNear(px(53, 100), black, "past the scaled picture", frame);
        expectNear(px(190, 100), {128, 0, 0}, "the faded red half", frame);
        expectNear(px(210, 100), {0, 0, 128}, "the faded blue half", frame);
        expectNear(px(285, 100), black, "beside the turned picture, which now stands 20 wide", frame);
        EXPECT_NE(px(300, 85), px(300, 115)) << "turned: one half above, the other below, frame " << frame;
        for (int y : {85, 115}) EXPECT_TRUE(px(300, y) == red || px(300, y) == blue) << y << " frame " << frame;
        expectNear(px(390, 100), blue, "the mirrored picture's left side", frame);
        expectNear(px(410, 100), red, "the mirrored picture's right side", frame);
    }
}

TEST_F(RendererScreen, OnePictureTurnedTwoWaysInOneFrameShowsBothWays) {
    auto up = pair(500, 100);
    up->rotation = 90;
    auto down = pair(600, 100);
    down->rotation = -90;
    for (int frame = 1; frame <= 3; ++frame) {
        up->rotation += 1;  // turning every frame, as the fight picture does
        down->rotation -= 1;
        screen->draw(rt->display.stage());
        EXPECT_NE(px(500, 85), px(500, 115)) << frame;
        EXPECT_EQ(px(500, 85), px(600, 115)) << "each drawing shows its own turn, frame " << frame;
        EXPECT_EQ(px(500, 115), px(600, 85)) << frame;
    }
}

}  // namespace
