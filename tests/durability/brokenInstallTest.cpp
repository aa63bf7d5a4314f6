// A broken install is not the player's fault: with the board document gone or damaged, the
// saved match cannot be opened, but it stays saved and offered, the player is told why, and once
// the document is back the same match resumes. The real game, headless, over three resource
// folders: the built one, one without dat/maps.json and one with a damaged copy.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using durability::GameProcess;

std::string isgameover(const fs::path& documents) {
    engine::Log log(false);
    engine::Files files(documents, documents);
    persistence::Database db(files, log);
    return db.getisover("isgameover").value_or("?");
}

// The built resources with dat/maps.json missing (empty text) or replaced by `maps`.
fs::path resourcesWith(const fs::path& root, const std::string& name, const std::string& maps) {
    const fs::path dir = root / name;
    fs::create_directories(dir / "dat");
    for (const auto& entry : fs::directory_iterator(FORTLINK_DEFAULT_RESOURCES))
        if (entry.path().filename() != "dat")
            fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    fs::copy_file(fs::path(FORTLINK_DEFAULT_RESOURCES) / "dat" / "battle.json", dir / "dat" / "battle.json");
    if (!maps.empty()) std::ofstream(dir / "dat" / "maps.json") << maps;
    return dir;
}

// Menu, resume prompt, resume; answers the dump taken after it.
nlohmann::json resumeWith(const fs::path& documents, const fs::path& resources) {
    GameProcess game(documents, resources, {});
    EXPECT_EQ(game.send("wait-for SceneMenu 3000"), "ok");
    EXPECT_EQ(game.send("wait 600"), "ok");
    EXPECT_EQ(game.send("tap 480 200"), "ok");
    EXPECT_EQ(game.send("wait-for SceneloadingGame 1000"), "ok");
    EXPECT_EQ(game.send("tap @btn_resume"), "ok");
    EXPECT_EQ(game.send("wait 2500"), "ok");
    std::string text;
    EXPECT_EQ(game.send("dump", &text), "ok");
    game.send("exit");
    return nlohmann::json::parse(text, nullptr, false);
}

TEST(BrokenInstallTest, ASavedMatchWaitsForTheBoardFilesToBeRepaired) {
    std::string pattern = (fs::temp_directory_path() / "fortlink-install-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const fs::path documents = root / "documents";
    {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES,
                         {"--match", "7", "--slots", "computer,none,none,none,none"});
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        game.send("try alert 2");
        ASSERT_EQ(game.send("exit"), "ok");
    }
    ASSERT_EQ(isgameover(documents), "false");
    for (const auto& [name, maps] :
         {std::pair<std::string, std::string>{"missing", ""}, {"damaged", "{\"map_7\": {\"fort_1"}}) {
        SCOPED_TRACE(name);
        nlohmann::json shown = resumeWith(documents, resourcesWith(root, name, maps));
        bool told = false;
        for (const auto& alert : shown["alerts"])
            told = told || alert.dump().find("The game's files are damaged") != std::string::npos;
        EXPECT_TRUE(told) << shown["alerts"].dump();
        EXPECT_EQ(isgameover(documents), "false");
    }
    nlohmann::json resumed = resumeWith(documents, FORTLINK_DEFAULT_RESOURCES);
    EXPECT_EQ(resumed["scene"], "SceneGame");
    EXPECT_EQ(resumed["match"]["map"], 7);
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
