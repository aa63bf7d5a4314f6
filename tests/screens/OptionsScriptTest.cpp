// The options overlay end to end: the real binary, headless, driven by scripts, with its own
// documents folder; the setting must survive into the next launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;

struct OptionsScriptTest : ::testing::Test {
    fs::path root = gameworld::freshDir();
    fs::path documents = root / "documents";
    fs::path resources = root / "resources";

    OptionsScriptTest() {
        // The shipped settings and a frame table naming the menu's and the options' frames, so
        // the flow does not depend on how far the artwork has got.
        fs::create_directories(resources / "config");
        fs::copy_file(fs::path(FORTLINK_DEFAULT_RESOURCES) / "config" / "settings.json",
                      resources / "config" / "settings.json");
        gameworld::writeFrameTable(resources / "image" / "ui.json");
    }
    ~OptionsScriptTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int run(const std::string& script) {
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                          std::string(FORTLINK_BINARY) + "' --headless --script '" + FORTLINK_TEST_SCRIPTS +
                          "/" + script + "' --documents '" + documents.string() + "' --resources '" +
                          resources.string() + "' > '" + (root / (script + ".log")).string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string musicLevel() {
        sqlite3* db = nullptr;
        std::string value = "<none>";
        if (sqlite3_open_v2((documents / "audiobase.db").string().c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM audios WHERE name = 'music'", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
};

TEST_F(OptionsScriptTest, MusicSwitchedOffIsStoredAndShownOffAtTheNextStart) {
    // A fresh start does not show the off look, so the second script's check means something.
    ASSERT_NE(run("options_music_still_off.txt"), 0);
    EXPECT_EQ(musicLevel(), "10");

    ASSERT_EQ(run("options_music_off.txt"), 0);
    EXPECT_EQ(musicLevel(), "-10");
    EXPECT_EQ(run("options_music_still_off.txt"), 0);
}

}  // namespace
