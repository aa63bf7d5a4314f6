// A whole single-player match end to end: the real binary, headless, started straight into map 7
// at speed 3 and played by a recorded script to its result; the database must show the win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"

namespace {

namespace fs = std::filesystem;

TEST(MatchScript, AScriptedMatchOnMapSevenEndsRankedInTheDatabase) {
    std::string pattern = (fs::temp_directory_path() / "fortlink-script-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path out = root / "out.txt";
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
        std::string(FORTLINK_BINARY) + "' --headless --documents '" + (root / "docs").string() +
        "' --seed 2 --match 7 --slots computer,none,none,none,none --speed 3 --difficulty 1" + " --script '" +
        FORTLINK_TEST_SCRIPTS + "/match_map7_speed3.txt' > '" + out.string() + "' 2> '" +
        (root / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << engine::Files::readAll(root / "err.txt").value_or("");

    // The last line is the dump taken on the result overlay.
    std::istringstream lines(engine::Files::readAll(out).value_or(""));
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] == '{') last = line;
    const nlohmann::json dump = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["overlay"], "SceneResult");
    EXPECT_EQ(dump["result"]["layout"], "single");
    EXPECT_EQ(dump["result"]["title"], "victory");
    EXPECT_EQ(dump["result"]["change"], 12);
    EXPECT_EQ(dump["result"]["points"], "212");

    engine::Log log(false);
    persistence::Database db(engine::Files(root, root / "docs"), log);
    EXPECT_EQ(db.getwinner()->point, 212);
    EXPECT_EQ(db.getvectory().front(), 1);
    EXPECT_EQ(db.getappHelp("all"), 1);
    EXPECT_EQ(db.getappHelp("allWin"), 1);
    EXPECT_EQ(db.getisover("isgameover"), "true");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
