// A long phone (844 x 390 CSS px) shows the 1136 x 640 area with margins at both sides: in the
// match and in the tutorial they must show ground, never a black column.
#include <gtest/gtest.h>

#include "support/ShotRun.h"

namespace {

// The share of a pixel column that is (nearly) black.
double blackShare(const SDL_Surface& s, int x) {
    int black = 0;
    for (int y = 0; y < s.h; ++y) {
        const Uint8* p = shotrun::pixel(s, x, y);
        if (p[0] + p[1] + p[2] < 24) ++black;
    }
    return double(black) / s.h;
}

struct Screen {
    const char* name;
    const char* options;
    const char* script;
};

TEST(PhoneMargins, NoBlackColumnAtTheSidesOfTheMatchOrTheTutorial) {
    const Screen screens[] = {
        {"match", "--seed 1 --match 7 --slots computer,none,none,none,none",
         "wait-for SceneGame 5000\ntry alert 2\nwait 500\nscreenshot shot.png\n"},
        {"tutorial", "--seed 1",
         "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 568 200\nwait-for SceneMap 2000\nwait 600\n"
         "tap @mapselect_icon1\nwait 300\ntap @mapselect_icon1\nwait-for SceneHelp 2000\nwait 500\n"
         "screenshot shot.png\n"},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        shotrun::ShotRun r;
        ASSERT_TRUE(r.run(std::string(screen.options) + " --window 844x390", screen.script)) << r.log();
        auto shot = r.shot("shot.png");
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->w, 844);
        for (int x : {0, 2, 6, 12, 20, shot->w - 21, shot->w - 13, shot->w - 7, shot->w - 3, shot->w - 1})
            EXPECT_LT(blackShare(*shot, x), 0.05) << "column " << x << " is black";
    }
}

}  // namespace
