// What the real software renderer shows of pictures it does not hand to SDL as they are: scaled
// (and crossing the screen's edge), faded, turned and mirrored ones. The first frame paints them
// itself, later frames use the copies prepared at their look; every frame must show the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/Runtime.h"
#include "engine/sdl/PaintedPictures.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

using Rgb = std::array<int, 3>;
const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};

struct RendererScreen : ::testing::Test {
    support::TempDir dir{"fortlink-engine"};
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
        // 37 x 23, every pixel its own colour and some see-through, so a pixel taken from the
        // wrong place shows.
        pic = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < pic->h; ++y)
            for (int x = 0; x < pic->w; ++x)
                static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = SDL_MapRGBA(
                    pic->format, Uint8(x * 7), Uint8(y * 11), Uint8((x * y) % 256), Uint8(x % 3 ? 255 : 90));
        IMG_SavePNG(pic, (dir.path / "res/image/grid.png").string().c_str());
        SDL_FreeSurface(pic);
        // 41 x 41 rings of coloured pixels between 11 and 19 from the middle; see-through
        // elsewhere, as nothing at all in one and as a colour at no opacity in the other.
        for (const auto& [name, clear] : {std::pair{"ring", 0u}, std::pair{"ring-tinted", 0x1e140au}}) {
            pic = SDL_CreateRGBSurfaceWithFormat(0, 41, 41, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < pic->h; ++y)
                for (int x = 0; x < pic->w; ++x) {
                    const double d = std::hypot(x + 0.5 - 20.5, y + 0.5 - 20.5);
                    static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] =
                        d >= 11 && d <= 19
                            ? 0xff000000u | Uint32(x * 6) << 16 | Uint32(y * 6) << 8 | Uint32(d * 12)
                            : clear;
                }
            IMG_SavePNG(pic, (dir.path / "res/image" / (std::string(name) + ".png")).string().c_str());
            SDL_FreeSurface(pic);
        }
        assets = std::make_unique<engine::sdl::SdlAssets>(files, log, content, 1.0);
        rt = std::make_unique<engine::Runtime>(log, files, *assets, silent, engine::Runtime::Config{},
                                               content);
        screen = std::make_unique<engine::sdl::SurfaceTarget>(*assets, content.width, content.height);
    }
    engine::Ref<engine::Image> pair(double x, double y) {
        auto img = rt->display.newImage(rt->display.scenesLayer(), "image/pair.png");
        img->x = x;
        img->y = y;
        return img;
    }
    // The whole screen as drawn last, as RGBA words.
    std::vector<Uint32> shot() const {
        SDL_Surface* s = screen->surface();
        std::vector<Uint32> out;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        SDL_UnlockSurface(s);
        return out;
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
        for (int y : {85, 115})
            EXPECT_TRUE(px(300, y) == red || px(300, y) == blue) << y << " frame " << frame;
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

// A look drawn once is painted by the renderer, the same look drawn again is prepared through
// SDL's own stretch: both must give the very same pixels (a popping button or number is painted
// on the frames it grows and prepared on those it rests), also cut at the screen's edge.
TEST_F(RendererScreen, ScaledOrFadedPicturesShowTheSamePixelsPaintedAndPrepared) {
    struct Case {
        const char* what;
        double x, y, scale, alpha;
    };
    const Case cases[] = {
        {"scaled 1.37 at a fractional place", 100.4, 50.7, 1.37, 1},
        {"scaled 2.6, crossing the left edge", 12.3, 200.2, 2.6, 1},
        {"shrunk to 0.8 and faded", 300.6, 300.3, 0.8, 0.55},
        {"faded at its own size at a fractional place", 500.5, 100.5, 1, 0.3},
    };
    for (const Case& c : cases) {
        auto img = rt->display.newImage(rt->display.scenesLayer(), "image/grid.png");
        img->x = c.x;
        img->y = c.y;
        img->xScale = img->yScale = c.scale;
        img->alpha = c.alpha;
        screen->draw(rt->display.stage());  // a new look: painted
        const std::vector<Uint32> painted = shot();
        const std::size_t preparedBefore = screen->drawer()->preparedPictures();
        screen->draw(rt->display.stage());  // asked again: prepared
        EXPECT_EQ(screen->drawer()->preparedPictures(), preparedBefore + 1) << c.what;
        EXPECT_TRUE(shot() == painted) << c.what;
        std::size_t shown = 0;
        for (Uint32 p : painted) shown += (p & 0xffffffu) != 0;
        EXPECT_GT(shown, 100u) << c.what << ": the picture is on the screen";
        img->removeSelf();
    }
}

// A turned picture's canvas skips sampling its empty middle and corners (pixels that are all
// zero); drawn so, it must show exactly what the same ring shows where nothing is skipped (its
// see-through pixels carry a colour, at no opacity).
TEST_F(RendererScreen, ATurnedRingShowsTheSameWithItsEmptyMiddleSkipped) {
    for (double turn : {17.0, 45.0, 93.5, 200.25}) {
        for (double scale : {1.0, 1.7}) {
            std::vector<Uint32> shots[2];
            int k = 0;
            for (const char* file : {"image/ring.png", "image/ring-tinted.png"}) {
                auto ring = rt->display.newImage(rt->display.scenesLayer(), file);
                ring->x = 200.3;
                ring->y = 150.6;
                ring->rotation = turn;
                ring->xScale = ring->yScale = scale;
                screen->draw(rt->display.stage());
                shots[k++] = shot();
                ring->removeSelf();
            }
            std::size_t shown = 0;
            for (Uint32 p : shots[0]) shown += (p & 0xffffffu) != 0;
            EXPECT_GT(shown, 500u) << turn << " " << scale;
            EXPECT_TRUE(shots[0] == shots[1]) << "turned " << turn << ", scale " << scale;
        }
    }
}

// A picture painted while the game runs (a generated board) is shown by name like a file; one
// provided again under the same name shows its new pixels from the next frame, also scaled (the
// software renderer's own copies of the old one go too), and a dropped one shows the file of
// that name, here the red and blue pair.
TEST_F(RendererScreen, APaintedPictureShowsByNameAndIsReplacedOrDroppedWhole) {
    const auto filled = [](std::uint32_t argb) { return std::vector<std::uint32_t>(40 * 20, argb); };
    assets->providePicture("image/pair.png", 40, 20, filled(0xff00ff00u));
    auto plain = pair(100, 100);
    auto scaled = pair(300, 100);
    scaled->xScale = scaled->yScale = 1.5;
    ASSERT_EQ(plain->width, 40);
    for (int frame = 1; frame <= 3; ++frame) {
        screen->draw(rt->display.stage());
        expectNear(px(90, 100), {0, 255, 0}, "the painted picture", frame);
        expectNear(px(285, 100), {0, 255, 0}, "the painted picture, scaled", frame);
    }
    assets->providePicture("image/pair.png", 40, 20, filled(0xff808080u));
    for (int frame = 1; frame <= 3; ++frame) {
        screen->draw(rt->display.stage());
        expectNear(px(90, 100), {128, 128, 128}, "the picture provided again", frame);
        expectNear(px(285, 100), {128, 128, 128}, "the picture provided again, scaled", frame);
    }
    assets->dropPicture("image/pair.png");
    screen->draw(rt->display.stage());
    expectNear(px(90, 100), red, "the file once the painted picture is dropped", 1);
    expectNear(px(110, 100), blue, "the file once the painted picture is dropped", 1);
}

// The row modulation the painted and prepared pictures share: four pixels at a time and the
// rest one by one, each channel times its factor / 255, rounded.
TEST(ModulateRow, EveryChannelIsTheRoundedProductForEveryFadeAndTint) {
    std::vector<Uint32> from(259), out(259);  // not a multiple of four: the last three one by one
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = Uint32(i % 256) << 24 | Uint32((i * 37) % 256) << 16 | Uint32((i * 91) % 256) << 8 |
                  Uint32(255 - i % 256);
    const auto rounded = [](Uint32 x, Uint32 k) { return Uint32(std::lround(x * k / 255.0)); };
    const auto channel = [](Uint32 p, int shift) { return (p >> shift) & 0xffu; };
    for (int fade = 0; fade <= 255; ++fade) {
        for (SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{200, 17, 255, 255}}) {
            engine::sdl::modulateRow(out.data(), from.data(), int(from.size()), Uint8(fade), tint);
            for (std::size_t i = 0; i < from.size(); ++i) {
                const Uint32 p = from[i], q = out[i];
                ASSERT_EQ(channel(q, 24), rounded(channel(p, 24), Uint32(fade)))
                    << "alpha, fade " << fade << " pixel " << i;
                ASSERT_EQ(channel(q, 16), rounded(channel(p, 16), tint.r))
                    << "red, fade " << fade << " pixel " << i;
                ASSERT_EQ(channel(q, 8), rounded(channel(p, 8), tint.g))
                    << "green, fade " << fade << " pixel " << i;
                ASSERT_EQ(channel(q, 0), rounded(channel(p, 0), tint.b))
                    << "blue, fade " << fade << " pixel " << i;
            }
        }
    }
}

}  // namespace
