// The progress database is backed up after every result and restored from that backup when it
// is found damaged; a write that fails is heard of, and nothing stored before is harmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"

namespace {

namespace fs = std::filesystem;
using persistence::Database;
using persistence::SqliteDb;

// Damage over the file's header, where it lies: SQLite no longer knows it.
void damage(const fs::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << std::string(100, '\x5a');
}

// No file of this process may grow past `bytes` while it lives: a disk that is full.
struct FullDisk {
    rlimit before{};
    explicit FullDisk(rlim_t bytes = 0) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit full = before;
        full.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before); }
};

class DatabaseBackupTest : public ::testing::Test {
protected:
    fs::path dir;
    engine::Log log{false};
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fortlink-dbbackup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.setCapture(true);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    engine::Files files() const { return engine::Files(dir, dir); }
    Database launch() {
        Database db(files(), log, [] { return std::string("20261225-000000"); });
        db.createTables();
        return db;
    }
};

TEST_F(DatabaseBackupTest, ADamagedDatabaseComesBackFromItsLastBackup) {
    {
        Database db = launch();
        db.updataappHelp("helpNum", 9);
        db.updatawinner(4, 1000);
        ASSERT_TRUE(db.backup());
        db.updataappHelp("helpNum", 11);  // after the backup: lost with the damaged file
    }
    damage(dir / Database::fileName);
    Database db = launch();
    EXPECT_EQ(db.openOutcome(), SqliteDb::Outcome::RestoredBackup);
    EXPECT_EQ(db.getappHelp("helpNum"), 9);
    ASSERT_TRUE(db.getwinner());
    EXPECT_EQ(db.getwinner()->level, 4);
    EXPECT_EQ(db.getwinner()->point, 1000);
    EXPECT_TRUE(fs::exists(db.movedAside())) << "the damaged file is kept for the player";
    EXPECT_TRUE(fs::exists(dir / Database::backupName)) << "the backup stays a backup";
}

// A file that is gone or empty beside a sound backup is progress lost since the backup, not a
// first start: the backup comes back, and a fresh file never gets the chance to replace it.
TEST_F(DatabaseBackupTest, AMissingOrEmptyDatabaseComesBackFromItsBackup) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        {
            Database db = launch();
            db.updatawinner(4, 1000);
            ASSERT_TRUE(db.backup());
        }
        fs::remove(dir / Database::fileName);
        if (empty) std::ofstream(dir / Database::fileName).flush();
        Database db = launch();
        EXPECT_EQ(db.openOutcome(), SqliteDb::Outcome::RestoredBackup);
        ASSERT_TRUE(db.getwinner());
        EXPECT_EQ(db.getwinner()->point, 1000);
        EXPECT_TRUE(db.restoredBackupTime().has_value());
        EXPECT_EQ(fs::exists(db.movedAside()), empty) << "an empty file is kept aside, like any damaged one";
    }
}

// The backup is looked at on every start; one that cannot be read is named in the log.
TEST_F(DatabaseBackupTest, ABackupThatCannotBeReadIsReported) {
    { launch().backup(); }
    damage(dir / Database::backupName);
    Database db = launch();
    EXPECT_EQ(db.openOutcome(), SqliteDb::Outcome::Opened);
    EXPECT_TRUE(log.contains("has a backup that cannot be read"));
    EXPECT_TRUE(db.backup()) << "the next good save replaces it";
    EXPECT_EQ(SqliteDb(dir / Database::backupName, SqliteDb::Access::ReadOnly).quickCheck(),
              SqliteDb::Check::Ok);
}

// SQLite rolls a whole transaction back on some errors (a full disk, an I/O error, a trigger's
// ROLLBACK stands in for them here); the writes after it must not then run on their own.
TEST_F(DatabaseBackupTest, AWriteThatFailsInsideAResultRollsAllOfItBackAndStoresNothingAfter) {
    Database db = launch();
    int failures = 0;
    db.setWriteFailureHandler([&failures] { ++failures; });
    {
        SqliteDb raw(dir / Database::fileName);
        ASSERT_TRUE(
            raw.exec("CREATE TRIGGER fail AFTER UPDATE ON winner BEGIN SELECT RAISE(ROLLBACK, 'full'); END"));
    }
    {
        Database::Transaction result = db.transaction();
        db.updataappHelp("all", 1);
        db.updatawinner(1, 212);
        db.updataappHelp("allWin", 1);
        db.updatavectory({1});
        db.addLuckTotals({3, 2, 1.5});
        db.queuePost(1, 1);
        EXPECT_FALSE(result.commit());
    }
    EXPECT_EQ(failures, 1) << "the player is told once";
    EXPECT_EQ(db.getappHelp("all"), 0);
    EXPECT_EQ(db.getappHelp("allWin"), 0);
    EXPECT_EQ(db.getvectory().at(0), 0);
    EXPECT_EQ(db.getLuckTotals()->attacks, 0);
    EXPECT_TRUE(db.pendingPosts().empty());
    // Once the transaction has ended, writes run again.
    db.updataappHelp("all", 2);
    EXPECT_EQ(db.getappHelp("all"), 2);
}

TEST_F(DatabaseBackupTest, WithoutASoundBackupADamagedDatabaseStartsFresh) {
    {
        Database db = launch();
        db.updataappHelp("helpNum", 9);
        ASSERT_TRUE(db.backup());
    }
    damage(dir / Database::fileName);
    damage(dir / Database::backupName);
    Database db = launch();
    EXPECT_EQ(db.openOutcome(), SqliteDb::Outcome::ReplacedDamaged);
    EXPECT_EQ(db.getappHelp("helpNum"), 5);
}

TEST_F(DatabaseBackupTest, AFailedWriteIsReportedAndLeavesWhatWasStored) {
    Database db = launch();
    int failures = 0;
    db.setWriteFailureHandler([&failures] { ++failures; });
    db.updataappHelp("helpNum", 8);
    ASSERT_EQ(failures, 0);
    {
        FullDisk full;
        db.updataappHelp("helpNum", 7);
        EXPECT_EQ(failures, 1);
        // A result on a full disk: none of it lands, and it is reported.
        Database::Transaction result = db.transaction();
        db.updataappHelp("all", 1);
        db.updatawinner(2, 400);
        EXPECT_FALSE(result.commit());
        EXPECT_GE(failures, 2);
    }
    EXPECT_EQ(db.getappHelp("helpNum"), 8);
    EXPECT_EQ(db.getappHelp("all"), 0);
    EXPECT_EQ(db.getwinner()->point, 200);
    // The disk has room again: the next write goes through.
    const int before = failures;
    db.updataappHelp("helpNum", 7);
    EXPECT_EQ(db.getappHelp("helpNum"), 7);
    EXPECT_EQ(failures, before);
}

// The window's own all-or-nothing write joins the result's transaction instead of failing to
// open a second one inside it.
TEST_F(DatabaseBackupTest, TheWindowIsStoredWithTheRestOfAResult) {
    Database db = launch();
    int failures = 0;
    db.setWriteFailureHandler([&failures] { ++failures; });
    Database::Transaction result = db.transaction();
    db.updataappHelp("all", 1);
    db.updataappHelp("nosuchname", 1);  // matches no row: not a failure
    db.updatavectory({1, 2, 1});
    db.updatawinner(1, 212);
    ASSERT_TRUE(result.commit());
    EXPECT_EQ(db.getappHelp("all"), 1);
    EXPECT_EQ(db.getvectory().at(2), 1);
    EXPECT_EQ(db.getwinner()->point, 212);
    EXPECT_EQ(failures, 0);
}

}  // namespace
