// Small layout faults a player sees on a phone or a tablet, through the real binary: the resume
// prompt's ribbon centred on its panel, the set-up's back button clear of the panel's frame on
// every content area, the score badge's tail rising towards the level bar, and in the tutorial
// the battle panel and the pointing hand off the instruction's words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/ShotRun.h"

namespace {

using shotrun::Box;

const char* const toSetUp =
    "try alert 2\nwait-for btn_pause 30000\ntap @btn_pause\nwait 700\ntap @btn_restart\nalert 1\n"
    "wait-for SceneResult 2000\nwait 2500\ndump result.json\ntap @result_map\nwait-for SceneMap 2000\n"
    "wait 600\ntap @mapselect_icon\nwait 300\ntap @mapselect_icon\nwait-for SceneEncounters 2000\nwait 600\n"
    "dump setup.json\ntap @enemies_start\nwait-for SceneGame 3000\nwait-for btn_pause 30000\ntap @btn_pause\n"
    "wait 700\ntap @btn_menu\nwait-for SceneMenu 3000\nwait 800\ntap @btn_start\n"
    "wait-for SceneloadingGame 2000\nwait 600\ndump resume.json\n";

TEST(SmallLayout, RibbonCentredBackButtonOffTheFrameOnEveryArea) {
    for (const char* window : {"844x390", "1180x820", "1024x768"}) {
        SCOPED_TRACE(window);
        shotrun::ShotRun r;
        ASSERT_TRUE(
            r.run(std::string("--seed 2 --match 7 --slots computer,none,none,none,none --window ") + window,
                  toSetUp))
            << r.log();
        const auto resume = r.dump("resume.json");
        const auto panel = shotrun::picturesNamed(resume, "help_arms_bg"),
                   ribbon = shotrun::picturesNamed(resume, "save_top");
        ASSERT_EQ(panel.size(), 1u);
        ASSERT_EQ(ribbon.size(), 1u);
        EXPECT_NEAR((ribbon[0].x0 + ribbon[0].x1) / 2, (panel[0].x0 + panel[0].x1) / 2, 1)
            << "ribbon off-centre";

        const auto setup = r.dump("setup.json");
        const auto frame = shotrun::picturesNamed(setup, "image/enemies_bg.png");
        const auto back = shotrun::picturesNamed(setup, "enemies_back");
        ASSERT_EQ(frame.size(), 1u);
        ASSERT_EQ(back.size(), 1u);
        // Either wholly outside the panel or wholly on its parchment, a frame's width in.
        constexpr double frameWidth = 26;
        const bool outside = !back[0].overlaps(frame[0]);
        const bool onParchment = back[0].inside(frame[0], frameWidth);
        EXPECT_TRUE(outside || onParchment) << "the back button sits on the panel's frame";

        // The badge rides below the bar; its tail must rise from its top edge.
        const auto result = r.dump("result.json");
        const auto bubble = shotrun::picturesNamed(result, "banner_score");
        const auto bar = shotrun::picturesNamed(result, "banner_bg");
        ASSERT_EQ(bubble.size(), 1u);
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_GT(bubble[0].y0, (bar[0].y0 + bar[0].y1) / 2) << "the badge stands below the bar";
    }
}

TEST(SmallLayout, TheBadgesTailPointsUpTowardsTheBar) {
    std::ifstream in(std::string(FORTLINK_DEFAULT_RESOURCES) + "/image/ui.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    nlohmann::json f;
    for (const auto& e : table["frames"])
        if (e["name"] == "banner_score") f = e;
    ASSERT_TRUE(f.is_object());
    auto sheet = shotrun::loadRgba(std::string(FORTLINK_DEFAULT_RESOURCES) + "/image/ui.png");
    ASSERT_TRUE(sheet);
    const int x = f["x"], y = f["y"], h = f["height"];
    auto opaque = [&](int i, int j) { return shotrun::pixel(*sheet, x + i, y + j)[3] > 200; };
    // Above the bubble's top edge only the tail stands, by its left end.
    EXPECT_TRUE(opaque(24, 8)) << "no tail rises from the bubble";
    EXPECT_FALSE(opaque(75, 8)) << "the bubble itself reaches the frame's top: no room for a tail there";
    EXPECT_FALSE(opaque(24, h - 1)) << "nothing hangs below the bubble";
}

TEST(SmallLayout, TheTutorialsPanelAndHandLeaveTheInstructionReadable) {
    shotrun::ShotRun r;
    ASSERT_TRUE(
        r.run("--seed 2 --window 844x390",
              "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap @btn_start\nwait-for SceneMap 2000\n"
              "wait 600\ntap @mapselect_icon1\nwait 300\ntap @mapselect_icon1\nwait-for SceneHelp 2000\n"
              "wait 500\ntap fort 1\nwait 600\ntap fort 2\nwait 700\ndump panel.json\nwait 1500\n"
              "tap @btn_endturn_1\nwait 2100\ndump step4.json\n"))
        << r.log();
    const auto during = r.dump("panel.json");
    ASSERT_EQ(during["tutorial"]["panel"], true);
    for (const auto& t : during["texts"])
        EXPECT_NE(t["text"], "Tap on connected fortress to attack.")
            << "the instruction under the dice strips";

    const auto step4 = r.dump("step4.json");
    ASSERT_EQ(step4["tutorial"]["step"], 4);
    const auto hand = shotrun::picturesNamed(step4, "btn_help");
    ASSERT_EQ(hand.size(), 1u);
    int words = 0;
    for (const auto& t : step4["texts"]) {
        const std::string text = t["text"];
        if (text.find("fortress") == std::string::npos && text.find("soldiers") == std::string::npos)
            continue;
        ++words;
        EXPECT_FALSE(shotrun::boxOf(t).overlaps(hand[0])) << "the hand covers \"" << text << '"';
    }
    EXPECT_GE(words, 1);
}

}  // namespace
