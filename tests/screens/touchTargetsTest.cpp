// Every touchable thing on every screen, on a long phone (1136 x 640 content shown 844 x 390 CSS
// px): its touch box is at least a fingertip (44 CSS px, 7 mm) on each side, and none reaches
// over the centre of another. The real binary, headless, walks the screens and dumps what takes
// touches where.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ContentArea.h"
#include "support/ShotRun.h"

namespace {

constexpr int phoneW = 844, phoneH = 390;
constexpr double fingertipCss = 44;

// CSS px per content unit on the phone, as the page fits the area to its canvas.
double phoneScale() {
    const engine::ContentArea area = engine::ContentArea::forWindow(engine::DeviceInfo{}, phoneW, phoneH,
                                                                    engine::ContentArea::Fit::OneScale);
    const engine::ContentArea::Viewport v = area.viewport(phoneW, phoneH);
    return std::min(v.scaleX, v.scaleY);
}

// A screen of the walk: the commands that lead there from the one before.
struct Step {
    const char* screen;
    const char* commands;
};

struct Walk {
    const char* options;
    std::vector<Step> steps;
};

const Walk walks[] = {
    {"--seed 1",
     {
         {"consent", "wait-for SceneMenu 3000\n"},
         {"menu", "alert 1\nwait 600\n"},
         {"leaderboards", "tap @googleplay\nwait 300\n"},
         {"options", "key back\nwait 300\ntap @btn_option\nwait 700\n"},
         {"chooser", "tap @help_arms_close\nwait 600\ntap 568 200\nwait-for SceneMap 2000\nwait 600\n"},
         {"tutorial",
          "tap @mapselect_icon1\nwait 300\ntap @mapselect_icon1\nwait-for SceneHelp 2000\nwait 500\n"},
     }},
    {"--seed 1 --match 7 --slots computer,none,none,none,none",
     {
         {"match", "try alert 2\nwait-for btn_endturn_1 30000\nwait 300\n"},
         {"pause", "tap @btn_pause\nwait 700\n"},
         {"battle log", "tap @btn_log\nwait 300\n"},
         {"give-up question", "key back\nwait 300\ntap @btn_restart\n"},
         {"result", "alert 1\nwait-for SceneResult 2000\nwait 1500\n"},
         {"chooser, every map", "tap @result_map\nwait-for SceneMap 2000\nwait 600\n"},
         {"set-up", "tap 496 160\nwait 300\ntap 496 160\nwait-for SceneEncounters 2000\nwait 600\n"},
         {"resume prompt",
          "tap @enemies_start\nwait-for SceneGame 3000\nwait-for btn_pause 30000\ntap @btn_pause\nwait 700\n"
          "tap @btn_menu\nwait-for SceneMenu 3000\nwait 800\ntap 568 200\nwait-for SceneloadingGame 2000\n"
          "wait 600\n"},
     }},
};

struct Area {
    std::string name;
    double x, y, w, h;
};

TEST(TouchTargets, EveryTouchableThingIsAFingertipWideOnALongPhone) {
    const double scale = phoneScale();
    ASSERT_NEAR(scale, 390.0 / 640.0, 1e-9);
    for (const Walk& walk : walks) {
        std::string script;
        for (size_t i = 0; i < walk.steps.size(); ++i)
            script += std::string(walk.steps[i].commands) + "dump " + std::to_string(i) + ".json\n";
        shotrun::ShotRun r;
        ASSERT_TRUE(r.run(std::string(walk.options) + " --window 844x390", script)) << r.log();
        for (size_t i = 0; i < walk.steps.size(); ++i) {
            SCOPED_TRACE(walk.steps[i].screen);
            const nlohmann::json dump = r.dump(std::to_string(i) + ".json");
            ASSERT_TRUE(dump.is_object());
            ASSERT_EQ(dump["content"]["width"], 1136);
            std::vector<Area> shown;
            for (const auto& a : dump["touchAreas"])
                if (a["top"].get<bool>()) shown.push_back({a["name"], a["x"], a["y"], a["w"], a["h"]});
            ASSERT_GE(shown.size(), 1u);
            for (const Area& a : shown) {
                EXPECT_GE(a.w * scale, fingertipCss - 1e-9)
                    << a.name << " is " << a.w * scale << " CSS px wide";
                EXPECT_GE(a.h * scale, fingertipCss - 1e-9)
                    << a.name << " is " << a.h * scale << " CSS px high";
                // A larger touch box must not take a neighbour's middle; screen-wide catchers
                // (the board, a dim layer) lie beneath everything and are left out.
                if (a.w >= 1000 || a.h >= 600) continue;
                for (const Area& b : shown) {
                    if (&a == &b || b.w >= 1000 || b.h >= 600) continue;
                    const bool coversMiddle = std::abs(b.x - a.x) < a.w / 2 && std::abs(b.y - a.y) < a.h / 2;
                    EXPECT_FALSE(coversMiddle) << a.name << " reaches over the middle of " << b.name;
                }
            }
        }
    }
}

}  // namespace
