// The tutorial's instruction, as the real binary draws it: the words must stand out from the
// box behind them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;

double channel(Uint8 c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(SDL_Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(InstructionTextTest, TheFirstStepsWordsStandOutFromTheirBox) {
    const fs::path root = gameworld::freshDir();
    const std::string cmd = "cd '" + root.string() +
                            "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                            FORTLINK_BINARY + "' --headless --seed 5 --script '" + FORTLINK_TEST_SCRIPTS +
                            "/tutorial_step1_shot.txt' --documents '" + (root / "documents").string() +
                            "' > '" + (root / "run.log").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << engine::Files::readAll(root / "run.log").value_or("");

    SDL_Surface* shot = IMG_Load((root / "tutorial_step1.png").string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, 960);
    ASSERT_EQ(rgba->h, 640);

    // The inside of the instruction box (centred 50 left of the middle, 75 above the bottom),
    // where the one line of step 1 stands.
    std::vector<double> lum;
    for (int y = 540; y < 590; ++y)
        for (int x = 150; x < 710; ++x) {
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            lum.push_back(luminance(SDL_Color{p[0], p[1], p[2], p[3]}));
        }
    SDL_FreeSurface(rgba);
    std::sort(lum.begin(), lum.end());
    const double box = lum[lum.size() / 2];  // most of the area is the box itself
    // The strongest ink: whichever end of the range lies further from the box.
    const double ink = contrast(lum.front(), box) > contrast(lum.back(), box) ? lum.front() : lum.back();
    EXPECT_GE(contrast(ink, box), 4.5);

    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
