// Reading on a long phone (1136 x 640 content on 844 x 390 CSS px, about 6.3 CSS px per mm): after
// a round of computer attacks every line of the battle log is at least 2.5 mm high, and the
// computer's reason reads as words, its figures left to the dump; every line of the encounter
// set-up, the game's texts and the captions drawn into its pictures, is as high. The real binary,
// headless, with the game's real font.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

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

// A caption drawn into a picture stands as high as a text of its font size would: the font's line
// height at that size, shown at the picture's scale.
double fontLineHeightPerPx() {
    if (!TTF_WasInit() && TTF_Init() != 0) return 0;
    const std::string file = std::string(FORTLINK_DEFAULT_RESOURCES) + "/font/Squealer.otf";
    TTF_Font* font = TTF_OpenFont(file.c_str(), 100);
    if (!font) return 0;
    const double perPx = TTF_FontHeight(font) / 100.0;
    TTF_CloseFont(font);
    return perPx;
}

TEST(SetUpOnAPhone, EveryLineIsAtLeastTwoAndAHalfMillimetresHigh) {
    const double linePerPx = fontLineHeightPerPx();
    ASSERT_GT(linePerPx, 1.0) << "the game's font opens";
    std::ifstream tableFile(std::string(FORTLINK_DEFAULT_RESOURCES) + "/image/ui.json");
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    ASSERT_TRUE(table.is_object());
    struct Caption {
        double px, frameHeight;
    };
    std::map<std::string, Caption> captions;
    for (const auto& f : table["frames"])
        if (f.contains("caption")) captions[f["name"]] = {f["caption"], f["height"]};
    ASSERT_FALSE(captions.empty()) << "the sheet notes its captions' sizes";

    // Each difficulty chosen in turn shows its own caption under the row ("- Points", "+ Points").
    shotrun::ShotRun r;
    ASSERT_TRUE(
        r.run("--seed 1 --match 7 --slots computer,none,none,none,none --window 844x390",
              "try alert 2\nwait-for btn_endturn_1 30000\ntap @btn_pause\nwait 700\ntap @btn_restart\n"
              "alert 1\nwait-for SceneResult 2000\nwait 1500\ntap @result_map\nwait-for SceneMap 2000\n"
              "wait 600\ntap 496 160\nwait 300\ntap 496 160\nwait-for SceneEncounters 2000\nwait 600\n"
              "dump normal.json\ntap @btn_easy_1\nwait 200\ndump easy.json\ntap @btn_expert_1\nwait 200\n"
              "dump expert.json\n"))
        << r.log();
    std::set<std::string> seen;
    for (const char* name : {"normal.json", "easy.json", "expert.json"}) {
        SCOPED_TRACE(name);
        const nlohmann::json dump = r.dump(name);
        ASSERT_TRUE(dump.is_object());
        ASSERT_EQ(dump["scene"], "SceneEncounters");
        for (const auto& t : dump["texts"])
            EXPECT_GE(t["h"].get<double>() * cssPerUnit / cssPerMm, 2.5)
                << '"' << t["text"] << "\" is too small";
        for (const auto& p : dump["pictures"]) {
            auto c = captions.find(p["name"]);
            if (c == captions.end()) continue;
            seen.insert(c->first);
            const double scale = p["h"].get<double>() / c->second.frameHeight;
            EXPECT_GE(c->second.px * linePerPx * scale * cssPerUnit / cssPerMm, 2.5)
                << "the caption of " << c->first << " is too small";
        }
    }
    for (const char* shown : {"btn_normal", "btn_easy", "btn_expert_1", "-score", "+score", "enemies_help",
                              "enemies_computer", "enemies_start"})
        EXPECT_TRUE(seen.count(shown)) << shown << " was measured";
}

}  // namespace
