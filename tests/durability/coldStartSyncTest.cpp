// A first start creates each small database with its tables and default rows in one
// transaction: the file itself is synced once, not once per table or row. Counted with the
// sync-point shim on the real game, from launch to the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

TEST(ColdStartSyncTest, EachDatabaseOfAFirstStartIsSyncedOnce) {
    std::string pattern = (fs::temp_directory_path() / "fortlink-coldstart-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const fs::path docs = root / "documents", log = root / "syncs";
    {
        durability::GameProcess game(docs, FORTLINK_DEFAULT_RESOURCES, {},
                                     {{"LD_PRELOAD", FORTLINK_SYNC_SHIM},
                                      {"ASAN_OPTIONS", durability::asanOptionsWithShim()},
                                      {"FORTLINK_SYNC_LOG", log.string()}});
        ASSERT_EQ(game.send("wait-for SceneMenu 3000"), "ok");
    }
    std::map<std::string, int> syncsOfFile;
    int total = 0;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line); ++total) {
        std::istringstream words(line);
        std::string n, call, path;
        words >> n >> call >> path;
        if (call != "rename") ++syncsOfFile[fs::path(path).filename().string()];
    }
    for (const char* db : {"trelmdatabase.db", "audiobase.db", "reviews.db", "leaderboards.db"}) {
        EXPECT_EQ(syncsOfFile[db], 1) << db;
    }
    std::cout << "[durability] cold start to the menu: " << total << " sync points\n";
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
