// The battle log as a long phone shows it (1136 x 640 content on 844 x 390 CSS px, about 6.3 CSS
// px per mm): after a round of computer attacks every line of the log is at least 2.5 mm high,
// and the computer's reason reads as words, its figures left to the dump. The real binary,
// headless, with the game's real font.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/ShotRun.h"

namespace {

constexpr double cssPerUnit = 390.0 / 640.0;
constexpr double cssPerMm = 6.3;

TEST(BattleLogOnAPhone, EveryLineIsAtLeastTwoAndAHalfMillimetresHigh) {
    shotrun::ShotRun r;
    ASSERT_TRUE(
        r.run("--seed 2 --match 7 --slots computer,computer,none,none,none --speed 3 --window 844x390",
              "try alert 2\nwait-for btn_endturn_1 30000\ntap @btn_endturn_1\nwait 500\n"
              "wait-for btn_endturn_1 60000\ntap @btn_pause\nwait 700\ntap @btn_log\nwait 300\n"
              "dump log.json\n"))
        << r.log();
    const nlohmann::json dump = r.dump("log.json");
    ASSERT_TRUE(dump.is_object());
    ASSERT_EQ(dump["pause"]["logOpen"], true);
    ASSERT_GE(dump["match"]["log"].size(), 1u) << "the computers attacked";
    const auto panel = shotrun::picturesNamed(dump, "log_bg");
    ASSERT_EQ(panel.size(), 1u);
    int lines = 0, reasons = 0;
    for (const auto& t : dump["texts"]) {
        const double x = t["x"], y = t["y"];
        if (x < panel[0].x0 || x > panel[0].x1 || y < panel[0].y0 || y > panel[0].y1) continue;
        const std::string text = t["text"];
        ++lines;
        EXPECT_GE(t["h"].get<double>() * cssPerUnit / cssPerMm, 2.5)
            << '"' << text << "\" is too small to read";
        if (text.rfind("Why: ", 0) == 0) {
            ++reasons;
            EXPECT_EQ(text.find("weight"), std::string::npos) << text;
            EXPECT_EQ(text.find("drew"), std::string::npos) << text;
        }
    }
    EXPECT_GE(lines, 4);
    EXPECT_GE(reasons, 1) << "a computer's attack says why";
    // The figures the words come from stay in the dump.
    const nlohmann::json& newest = dump["match"]["log"][0];
    EXPECT_TRUE(newest["reason"].contains("weight")) << newest;
}

}  // namespace
