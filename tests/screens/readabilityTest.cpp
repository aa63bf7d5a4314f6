// What a player reads first, measured on real screenshots of the headless game.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "persistence/database.h"
#include "support/ShotRun.h"

namespace {

using namespace shotrun;

// The prompt flickers between clear and full opacity once a second; at each whole second after
// the menu came up it stands at full opacity, and there its words must stand out from what is
// right behind them.
TEST(Readability, TapToStartReadsAtFullOpacity) {
    ShotRun r;
    ASSERT_TRUE(
        r.run("", "wait-for SceneMenu 3000\ntry alert 2\nwait 2000\nscreenshot menu.png\ndump menu.json\n"))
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
    ASSERT_TRUE(r.run("",
                      "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 480 200\n"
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
            for (const Box& b : buttons)
                EXPECT_FALSE(b.overlaps(r2)) << "a prompt button lies over " << round;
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

// A sheet frame's pixels, cut from the built ui sheet by its frame table.
struct Frame {
    Surface sheet{nullptr, SDL_FreeSurface};
    int x = 0, y = 0, w = 0, h = 0;
    // The box (frame-local) of the pixels near a colour, within the given frame-local area.
    Box inkBox(std::array<int, 3> rgb, int tolerance, Box area) const {
        Box b{1e9, 1e9, -1e9, -1e9};
        for (int j = int(area.y0); j < int(area.y1); ++j)
            for (int i = int(area.x0); i < int(area.x1); ++i) {
                const Uint8* p = pixel(*sheet, x + i, y + j);
                if (p[3] < 200) continue;
                if (std::abs(p[0] - rgb[0]) > tolerance || std::abs(p[1] - rgb[1]) > tolerance ||
                    std::abs(p[2] - rgb[2]) > tolerance)
                    continue;
                b = {std::min(b.x0, double(i)), std::min(b.y0, double(j)), std::max(b.x1, i + 1.0),
                     std::max(b.y1, j + 1.0)};
            }
        return b;
    }
};
Frame uiFrame(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(FORTLINK_BINARY).parent_path() / "resources/image";
    Frame f;
    f.sheet = loadRgba(dir / "ui.png");
    std::ifstream in(dir / "ui.json");
    const auto table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_object())
        for (const auto& e : table["frames"])
            if (e["name"] == name) f = {std::move(f.sheet), e["x"], e["y"], e["width"], e["height"]};
    return f;
}

// The encounter set-up: no arrow covers a slot's icon, and the small captions ("+ Points", the
// difficulty names, the hint panel's words) stand at least 18 units tall, measured by the ink of
// their letters (capitals and ascenders reach about 0.65 of the size).
TEST(Readability, EncounterSetUpArrowsClearTheIconsAndCaptionsAreLargeEnough) {
    ShotRun r;
    {
        std::filesystem::create_directories(r.root / "documents");
        engine::Log quiet(false);
        persistence::Database db(engine::Files(r.root, r.root / "documents"), quiet);
        db.createTables();
        db.updataappHelp("isHelp", 1);  // every map offered
        db.updataappHelp("ishard", 2);  // hard: the "+ Points" caption shows
    }
    ASSERT_TRUE(r.run("",
                      "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 480 200\nwait-for SceneMap 2000\n"
                      "wait 800\ntap @mapselect_icon\nwait 400\ntap @mapselect_icon\n"
                      "wait-for SceneEncounters 2000\nwait 800\nscreenshot setup.png\ndump setup.json\n"))
        << r.log();
    const auto dump = r.dump("setup.json");
    const Frame plate = uiFrame("enemies_computer");
    ASSERT_GT(plate.w, 0);
    // The icon is the disc of the plate's darkened blue.
    const Box icon = plate.inkBox({51, 78, 109}, 6, {0, 0, plate.w / 2.0, double(plate.h)});
    ASSERT_LT(icon.x0, icon.x1) << "no icon found on the plate";
    const auto plates = picturesNamed(dump, "enemies_computer");
    ASSERT_EQ(plates.size(), 5u);
    std::vector<Box> arrows = picturesNamed(dump, "image/enemies_left.png");
    for (const Box& b : picturesNamed(dump, "image/enemies_right.png")) arrows.push_back(b);
    ASSERT_EQ(arrows.size(), 10u);
    for (const Box& p : plates) {
        const Box onScreen{p.x0 + icon.x0, p.y0 + icon.y0, p.x0 + icon.x1, p.y0 + icon.y1};
        for (const Box& a : arrows) EXPECT_FALSE(onScreen.overlaps(a)) << "an arrow covers a slot's icon";
    }

    struct Caption {
        const char* frame;
        std::array<int, 3> ink;
        int tolerance;
        Box area;
        double scale;
    };
    const Caption captions[] = {
        {"+score", {255, 246, 224}, 30, {0, 0, 180, 56}, 0.7},         // "+ Points", cream
        {"btn_hard", {255, 246, 224}, 30, {40, 0, 170, 70}, 0.7},      // "Hard", cream (chosen)
        {"enemies_help", {90, 58, 36}, 12, {40, 30, 130, 60}, 1.0},    // "Next in"
        {"enemies_help", {90, 58, 36}, 12, {40, 85, 130, 118}, 1.0},   // "wins"
        {"enemies_help", {90, 58, 36}, 12, {150, 85, 230, 118}, 1.0},  // "held"
    };
    for (const Caption& c : captions) {
        const Frame f = uiFrame(c.frame);
        ASSERT_GT(f.w, 0) << c.frame;
        const Box ink = f.inkBox(c.ink, c.tolerance, c.area);
        ASSERT_LT(ink.y0, ink.y1) << c.frame << ": no letters found";
        EXPECT_GE((ink.y1 - ink.y0) * c.scale, 0.65 * 18) << c.frame << " at " << c.area.y0;
    }
}

// The leaderboard screen is drawn as one of the game's panels: its parchment and close button,
// every line inside it, and each column's figures ending on the same edge as their header.
TEST(Readability, LeaderboardScreenIsOneOfTheGamesPanelsWithAlignedColumns) {
    ShotRun r;
    ASSERT_TRUE(r.run("",
                      "wait-for SceneMenu 3000\ntry alert 1\nwait 600\ntry tap @googleplay\n"
                      "try tap @btn_gamecenter\nwait 600\ntry alert 1\nwait 300\n"
                      "screenshot boards.png\ndump boards.json\n"))
        << r.log();
    const auto dump = r.dump("boards.json");
    ASSERT_TRUE(dump.is_object());
    const auto panels = picturesNamed(dump, "help_arms_bg");
    ASSERT_EQ(panels.size(), 1u) << "the screen is not drawn on the game's panel";
    EXPECT_EQ(picturesNamed(dump, "help_arms_close").size(), 1u) << "no close button of the game's panels";
    std::optional<Box> best, last;
    std::vector<Box> bestValues, lastValues, all;
    for (const auto& t : dump["texts"]) {
        const Box b = boxOf(t);
        if (!b.overlaps(panels[0])) continue;
        all.push_back(b);
        if (t["text"] == "Best") best = b;
        if (t["text"] == "Last") last = b;
    }
    ASSERT_TRUE(best && last);
    for (const Box& b : all) {
        EXPECT_TRUE(b.inside(panels[0], 4)) << "a line runs off the panel";
        const bool figure = b.x1 - b.x0 < 100;  // not one of the game's note lines under the boards
        if (figure && b.y0 > best->y1 && std::abs(b.x1 - best->x1) < 40) bestValues.push_back(b);
        if (figure && b.y0 > last->y1 && std::abs(b.x1 - last->x1) < 40) lastValues.push_back(b);
    }
    ASSERT_GE(bestValues.size(), 3u);
    ASSERT_GE(lastValues.size(), 3u);
    for (const Box& b : bestValues) EXPECT_NEAR(b.x1, best->x1, 1.5);
    for (const Box& b : lastValues) EXPECT_NEAR(b.x1, last->x1, 1.5);
}

}  // namespace
