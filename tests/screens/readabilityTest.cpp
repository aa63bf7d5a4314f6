// What a player reads first, measured on real screenshots of the headless game.
#include <gtest/gtest.h>

#include <optional>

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

// The resume prompt: its message wraps in a 360-unit box, and the panel holds the message and
// both buttons, clear of the menu's round buttons beneath.
TEST(Readability, ResumePromptHoldsItsTextAndButtonsInsideItsPanel) {
    ShotRun r;
    ASSERT_TRUE(r.run("--match 7 --slots computer,computer,none,none,none --seed 3",
                      "wait-for SceneGame 5000\ntry alert 2\nwait 800\nexit\n"))
        << r.log();
    ASSERT_TRUE(r.run("", "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 480 200\n"
                          "wait-for SceneloadingGame 1000\nwait 400\nscreenshot prompt.png\ndump prompt.json\n"))
        << r.log();
    const auto dump = r.dump("prompt.json");
    const auto panel = picturesNamed(dump, "help_arms_bg");
    ASSERT_EQ(panel.size(), 1u);
    std::vector<Box> message;
    double widest = 0;
    for (const auto& t : dump["texts"]) {
        const Box b = boxOf(t);
        if (!b.overlaps(panel[0])) continue;  // the menu's own figures
        message.push_back(b);
        widest = std::max(widest, b.x1 - b.x0);
    }
    ASSERT_FALSE(message.empty());
    EXPECT_LE(widest, 361) << "wrapped in a 360-unit box";
    EXPECT_GT(widest, 314) << "the box is the full 360 units, not a narrower one";
    std::vector<Box> buttons;
    for (const char* name : {"btn_resume", "btn_restart"}) {
        auto b = picturesNamed(dump, name);
        ASSERT_EQ(b.size(), 1u) << name;
        buttons.push_back(b[0]);
        EXPECT_TRUE(b[0].inside(panel[0], 8)) << name << " hangs outside the panel";
    }
    for (const Box& line : message) {
        EXPECT_TRUE(line.inside(panel[0], 8));
        for (const Box& b : buttons) EXPECT_FALSE(line.overlaps(b)) << "the message runs into a button";
    }
    for (const char* round : {"btn_option", "googleplay", "btn_gamecenter", "btn_facebook", "btn_moregame"})
        for (const Box& r2 : picturesNamed(dump, round))
            for (const Box& b : buttons) EXPECT_FALSE(b.overlaps(r2)) << "a prompt button lies over " << round;
}

// The ranking badge on the result overlay: the change ("+12" after the scripted win) stands inside
// its bubble, with the bubble's paper on every side of it.
TEST(Readability, ResultBadgeTextSitsInsideItsBubble) {
    const std::string script =
        engine::Files::readAll(std::string(FORTLINK_TEST_SCRIPTS) + "/match_map7_speed3.txt").value_or("");
    ASSERT_FALSE(script.empty());
    ShotRun r;
    ASSERT_TRUE(r.run("--seed 2 --match 7 --slots computer,none,none,none,none --speed 3 --difficulty 1",
                      script + "screenshot result.png\ndump result.json\n"))
        << r.log();
    const auto dump = r.dump("result.json");
    const auto bubble = picturesNamed(dump, "banner_score");
    ASSERT_EQ(bubble.size(), 1u);
    std::optional<Box> badge;
    for (const auto& t : dump["texts"])
        if (t["text"] == "+12") badge = boxOf(t);
    ASSERT_TRUE(badge) << dump["texts"];
    EXPECT_TRUE(badge->inside(bubble[0], 3)) << "the change overflows its bubble";
    Surface s = r.shot("result.png");
    ASSERT_TRUE(s);
    const double mx = (badge->x0 + badge->x1) / 2, my = (badge->y0 + badge->y1) / 2;
    const std::pair<double, double> around[] = {
        {mx, badge->y0 - 2}, {mx, badge->y1 + 2}, {badge->x0 - 4, my}, {badge->x1 + 4, my}};
    for (auto [x, y] : around)
        EXPECT_GT(luminance(pixel(*s, int(x), int(y))), 0.7) << "no bubble paper at " << x << "," << y;
}

}  // namespace
