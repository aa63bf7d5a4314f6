// What the player is told about their saved data: once when it cannot be written, and once at
// start-up about what was restored from a backup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "persistence/WriteFailureNotice.h"
#include "persistence/database.h"
#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;

struct FullDisk {
    rlimit before{};
    FullDisk() {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit full = before;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before); }
};

int alertsSaying(engine::Runtime& rt, const std::string& text) {
    int n = 0;
    for (const auto& a : rt.alerts.pending()) n += a.message.find(text) != std::string::npos;
    return n;
}

TEST(SavedDataAlertsTest, AFullDiskIsToldOnceAndTheNextSaveTriesAgain) {
    gameworld::GameWorld world;
    world.start();
    auto& db = *world.app->database;
    db.updataappHelp("speed", 2);
    {
        FullDisk full;
        db.updataappHelp("speed", 3);
        db.updataappHelp("ishard", 2);
    }
    ASSERT_EQ(alertsSaying(*world.rt, persistence::WriteFailureNotice::message), 1);
    const auto& alert = world.rt->alerts.pending().back();
    EXPECT_EQ(alert.message, "Your progress cannot be saved: the disk is full or read-only.");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(db.getappHelp("speed"), 2);  // what was stored before is unharmed
    db.updataappHelp("speed", 3);
    EXPECT_EQ(db.getappHelp("speed"), 3);
    EXPECT_EQ(alertsSaying(*world.rt, persistence::WriteFailureNotice::message), 1);
}

// A documents folder nothing can be written in (here its path is taken by a plain file, which
// stops root as well as anyone): the session is played, and the player hears once that it is
// not kept.
TEST(SavedDataAlertsTest, ADocumentsFolderThatCannotBeWrittenIsToldOnceAtStart) {
    gameworld::GameWorld world;
    fs::create_directories(world.files.documentsDir().parent_path());
    std::ofstream(world.files.documentsDir()) << "not a folder";
    world.start();
    EXPECT_EQ(alertsSaying(*world.rt, persistence::WriteFailureNotice::message), 1);
    world.app->database->updataappHelp("speed", 2);
    EXPECT_EQ(alertsSaying(*world.rt, persistence::WriteFailureNotice::message), 1);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
}

TEST(SavedDataAlertsTest, ADamagedProgressDatabaseIsRestoredFromItsBackupWithOneAlert) {
    gameworld::GameWorld world;
    const fs::path docs = world.files.documentsDir();
    {
        engine::Log log(false);
        persistence::Database db(world.files, log);
        db.createTables();
        db.updatawinner(6, 1800);
        ASSERT_TRUE(db.backup());
    }
    {
        std::fstream f(docs / persistence::Database::fileName,
                       std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(100, 'x');
    }
    world.start();
    EXPECT_EQ(world.app->database->getwinner()->level, 6);
    EXPECT_EQ(alertsSaying(*world.rt, "your progress was restored from its last backup"), 1);
}

}  // namespace
