// The log lines the game writes as its overlays come and go, read from the real binary's output.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Log.h"
#include "persistence/database.h"
#include "support/ShotRun.h"

namespace {

using shotrun::ShotRun;

bool has(const std::string& log, const std::string& line) {
    return log.find(line + "\n") != std::string::npos;
}

TEST(LogLines, EveryOverlayLogsItsShowingAndRemoval) {
    ShotRun r;
    // Pause and back, then leave the match mid-turn; the menu then offers it and it is given up.
    ASSERT_TRUE(r.run("--match 7 --slots computer,computer,none,none,none --seed 3",
                      "wait-for SceneGame 5000\ntry alert 2\nwait 800\ntap @btn_pause\nwait 800\n"
                      "tap @btn_resume\nwait 800\nexit\n"))
        << r.log();
    std::string first = r.log();
    EXPECT_TRUE(has(first, "Showing overlay: ScenePause")) << first;
    EXPECT_TRUE(has(first, "Overlay removed: ScenePause")) << first;
    ASSERT_TRUE(r.run("",
                      "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 480 200\n"
                      "wait-for SceneloadingGame 1000\nwait 400\ntap @btn_restart\nwait 600\nexit\n"))
        << r.log();
    std::string second = r.log();
    EXPECT_TRUE(has(second, "Showing overlay: SceneloadingGame")) << second;
    EXPECT_TRUE(has(second, "Overlay removed: SceneloadingGame")) << second;
}

TEST(LogLines, AResultThatRaisesTheLevelLogsNextLevel) {
    ShotRun r;
    {
        // Ten points short of level 2 (350): the scripted win crosses it.
        std::filesystem::create_directories(r.root / "documents");
        engine::Log quiet(false);
        persistence::Database db(engine::Files(r.root, r.root / "documents"), quiet);
        db.createTables();
        db.updatawinner(1, 340);
    }
    const std::string script =
        engine::Files::readAll(std::string(FORTLINK_TEST_SCRIPTS) + "/match_map7_speed3.txt").value_or("");
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(
        r.run("--seed 2 --match 7 --slots computer,none,none,none,none --speed 3 --difficulty 1", script))
        << r.log();
    const std::string out = r.log();
    EXPECT_TRUE(has(out, "Showing overlay: SceneResult")) << out;
    EXPECT_TRUE(has(out, "next level")) << out;
}

}  // namespace

namespace {

// A resume that cannot be rebuilt (here the record's file and its backup went missing) tells the
// player in one alert, and the menu is back.
TEST(ResumeFailure, TheMenuComesBackBehindOneAlert) {
    ShotRun r;
    ASSERT_TRUE(r.run("--match 7 --slots computer,computer,none,none,none --seed 3",
                      "wait-for SceneGame 5000\ntry alert 2\nwait 800\nexit\n"))
        << r.log();
    ASSERT_TRUE(std::filesystem::remove(r.root / "documents" / "Game.json"));
    ASSERT_TRUE(std::filesystem::remove(r.root / "documents" / "Game.json.bak"));
    ASSERT_TRUE(
        r.run("",
              "wait-for SceneMenu 3000\ntry alert 2\nwait 600\ntap 480 200\n"
              "wait-for SceneloadingGame 1000\nwait 400\ntap @btn_resume\nwait 2500\ndump after.json\n"))
        << r.log();
    const auto after = r.dump("after.json");
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["scene"], "SceneMenu");
    ASSERT_EQ(after["alerts"].size(), 1u) << after["alerts"];
    EXPECT_EQ(after["alerts"][0]["message"], "The unfinished game could not be restored.");
    EXPECT_EQ(after["alerts"][0]["buttons"], nlohmann::json::array({"OK"}));
}

}  // namespace
