// What a player reads first, measured on real screenshots of the headless game.
#include <gtest/gtest.h>

#include "ShotRun.h"

namespace {

using namespace shotrun;

// The prompt flickers between clear and full opacity once a second; at each whole second after
// the menu came up it stands at full opacity, and there its words must stand out from what is
// right behind them.
TEST(Readability, TapToStartReadsAtFullOpacity) {
    ShotRun r;
    ASSERT_TRUE(r.run("", "wait-for SceneMenu 3000\ntry alert 2\nwait 2000\nscreenshot menu.png\ndump menu.json\n"))
        << r.log();
    auto [x, y] = pictureAt(r.dump("menu.json"), "btn_start");
    ASSERT_GE(x, 0);
    Surface s = r.shot("menu.png");
    ASSERT_TRUE(s);
    // The words' own band: 150 units either side of the centre, 20 above and below.
    auto lum = boxLuminance(*s, int(x) - 150, int(y) - 20, int(x) + 150, int(y) + 20);
    const double ink = at(lum, 0.97), behind = at(lum, 0.5);
    EXPECT_GE(contrast(ink, behind), 4.5) << "ink " << ink << " behind " << behind;
}

}  // namespace
