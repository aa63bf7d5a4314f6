// Picture sizes come from the PNG header and the pixels are decoded on first use: the size a
// layout reads must be the decoded picture's, and a file that only looks like a PNG must still
// draw as nothing (logged), not crash.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "RuntimeFixture.h"
#include "engine/sdl/SdlAssets.h"

namespace {

struct AssetFiles : ::testing::Test {
    support::TempDir dir{"fortlink-engine"};
    engine::Log log{false};
    engine::Files files{dir.path / "res", dir.path / "docs"};
    engine::ContentArea content;
    AssetFiles() { std::filesystem::create_directories(dir.path / "res/image"); }
    void writePng(const std::string& name, int w, int h) {
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 10, 200, 30, 255));
        IMG_SavePNG(pic, (dir.path / "res" / name).string().c_str());
        SDL_FreeSurface(pic);
    }
};

TEST_F(AssetFiles, SizeFromTheHeaderIsTheDecodedPicturesAndAVariantCountsInItsOwnPixels) {
    writePng("image/odd.png", 37, 21);
    writePng("image/sharp.png", 30, 20);
    writePng("image/sharp@2x.png", 60, 40);
    content.suffixes = {{"@2x", 2}};
    engine::sdl::SdlAssets assets(files, log, content, 2.0);  // a screen that takes the @2x variant
    ASSERT_TRUE(assets.pictureSize("image/odd.png"));
    EXPECT_EQ(assets.pictureSize("image/odd.png")->width, 37);
    EXPECT_EQ(assets.pictureSize("image/odd.png")->height, 21);
    SDL_Surface* odd = assets.picture("image/odd.png");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->w, 37);
    EXPECT_EQ(odd->h, 21);
    ASSERT_TRUE(assets.pictureSize("image/sharp.png"));
    EXPECT_EQ(assets.pictureSize("image/sharp.png")->width, 30) << "in units of the named picture";
    EXPECT_EQ(assets.variantScale("image/sharp.png"), 2);
    ASSERT_NE(assets.picture("image/sharp.png"), nullptr);
    EXPECT_EQ(assets.picture("image/sharp.png")->w, 60);
}

TEST_F(AssetFiles, APngWhoseDataIsBrokenHasItsSizeButDrawsAsNothing) {
    writePng("image/good.png", 16, 16);
    std::ifstream in(dir.path / "res/image/good.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir.path / "res/image/broken.png", std::ios::binary)
        << bytes.substr(0, 40);  // header, then cut
    engine::sdl::SdlAssets assets(files, log, content, 1.0);
    ASSERT_TRUE(assets.pictureSize("image/broken.png"));
    EXPECT_EQ(assets.pictureSize("image/broken.png")->width, 16);
    EXPECT_EQ(assets.picture("image/broken.png"), nullptr);
    EXPECT_EQ(assets.picture("image/broken.png"), nullptr) << "asked again: still nothing, logged once";
    EXPECT_FALSE(assets.pictureSize("image/missing.png"));
}

}  // namespace
