// The whole main flow through the real binary, headless, from a fresh documents folder: the
// tutorial (on a two-fort board, so its scripted attack wins), the result, the chooser with every
// map, the set-up, a match, its result, a second match left mid-turn, and that match resumed
// after the game is started again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"
#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;

const char* const twoFortBattle = R"({"battle_1": {
  "fort_1": {"born": {"nation": 1, "troops": 10}, "info": {"sign": 2, "x": 380, "y": 360, "yield": 2}, "nodeType": 5, "road": [2]},
  "fort_2": {"born": {"nation": 2, "troops": 1}, "info": {"sign": 2, "x": 600, "y": 220, "yield": 2}, "nodeType": 5, "road": [1]}
}})";

struct FlowScriptTest : ::testing::Test {
    fs::path root = gameworld::freshDir();
    fs::path documents = root / "documents";
    fs::path resources = root / "resources";

    FlowScriptTest() {
        // The built resources, with the tutorial's board replaced.
        fs::create_directories(resources / "dat");
        for (const auto& entry : fs::directory_iterator(FORTLINK_DEFAULT_RESOURCES))
            if (entry.path().filename() != "dat")
                fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
        fs::copy_file(fs::path(FORTLINK_DEFAULT_RESOURCES) / "dat" / "maps.json",
                      resources / "dat" / "maps.json");
        std::ofstream(resources / "dat" / "battle.json") << twoFortBattle;
    }
    ~FlowScriptTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int run(const std::string& script) {
        std::string cmd = "cd '" + root.string() +
                          "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                          FORTLINK_BINARY + "' --headless --seed 5 --script '" + FORTLINK_TEST_SCRIPTS + "/" +
                          script + "' --documents '" + documents.string() + "' --resources '" +
                          resources.string() + "' > '" + (root / (script + ".log")).string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json json(const std::string& file) {
        std::ifstream in(root / file);
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(FlowScriptTest, FromAFreshInstallThroughTheTutorialAndTwoMatchesToAResumedOne) {
    ASSERT_EQ(run("flow_first_run.txt"), 0)
        << engine::Files::readAll(root / "flow_first_run.txt.log").value_or("");
    ASSERT_EQ(run("flow_resume.txt"), 0) << engine::Files::readAll(root / "flow_resume.txt.log").value_or("");

    nlohmann::json saved = json("flow_saved.json")["match"];
    nlohmann::json resumed = json("flow_resumed.json")["match"];
    ASSERT_TRUE(resumed.is_object());
    EXPECT_EQ(resumed["map"], 7);
    EXPECT_EQ(resumed["current"], 1);
    ASSERT_EQ(resumed["forts"].size(), saved["forts"].size());
    for (size_t i = 0; i < saved["forts"].size(); ++i) {
        EXPECT_EQ(resumed["forts"][i]["flag"], saved["forts"][i]["flag"]) << i;
        EXPECT_EQ(resumed["forts"][i]["troops"], saved["forts"][i]["troops"]) << i;
    }

    engine::Log log(false);
    engine::Files files(resources, documents);
    persistence::Database db(files, log);
    EXPECT_EQ(db.getBattleSelect().at(5), "true");  // the tutorial was won
    EXPECT_EQ(db.getappHelp("isHelp"), 1);          // the result overlay opened every map
}

}  // namespace
