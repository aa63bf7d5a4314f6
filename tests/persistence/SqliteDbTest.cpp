/*
 * Checks the SQLite wrapper against real database files: failed statements must refuse to run,
 * read-only access must not change or create anything, and damage must be told apart from a locked
 * file. Each test starts from one table holding one row, made by a connection that is closed again
 * before the test opens its own. Results are confirmed through a further read-only connection, so
 * they reflect what reached the file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "persistence/SqliteDb.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using persistence::SqliteDb;
using persistence::Statement;

class SqliteDbTest : public ::testing::Test {
public:
    void SetUp() override {
        SqliteDb db(file());
        ASSERT_TRUE(db.exec("CREATE TABLE t (k text, v integer); INSERT INTO t VALUES ('a', 1);"));
    }
    fs::path file() const { return dir / "t.db"; }
    // Counts through its own connection, so only stored rows are seen. It gives -1 when the count
    // cannot be read, which no real count can equal.
    int rows() const {
        SqliteDb db(file(), SqliteDb::Access::ReadOnly);
        Statement count = db.prepare("SELECT count(*) FROM t");
        return count.next() ? count.columnInt(0) : -1;
    }

    // Declared before dir, which is a reference into it.
    support::TempDir scratch{"fortlink-sqlite"};
    const fs::path& dir = scratch.path;
};

// A value that did not bind must not run as NULL: the row would be written with a hole in it.
TEST_F(SqliteDbTest, StatementWithAFailedBindDoesNotRun) {
    SqliteDb db(file());
    Statement insert = db.prepare("INSERT INTO t VALUES (?1, ?2)");
    // The statement has two parameters, so index 3 cannot bind. The good first bind does not hide
    // that: ok() stays false.
    insert.bind(1, "b").bind(3, 2);
    EXPECT_FALSE(insert.ok());
    EXPECT_FALSE(insert.run());
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqliteDbTest, StatementThatFailedToPrepareReadsNothing) {
    SqliteDb db(file());
    Statement bad = db.prepare("SELECT nothing FROM nowhere");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.bind(1, 5).next());
    // next() is also false when the rows are used up; failed() tells an error from that.
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(db.errorCode(), SQLITE_ERROR);
}

TEST_F(SqliteDbTest, ReadOnlyConnectionReadsRowsAndRefusesWrites) {
    SqliteDb db(file(), SqliteDb::Access::ReadOnly);
    EXPECT_FALSE(db.prepare("INSERT INTO t VALUES ('c', 3)").run());
    EXPECT_EQ(db.errorCode(), SQLITE_READONLY);
    EXPECT_FALSE(db.exec("DELETE FROM t"));
    Statement read = db.prepare("SELECT k, v FROM t");
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.columnText(0), "a");
    EXPECT_EQ(read.columnInt(1), 1);
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqliteDbTest, ReadOnlyOpenOfAMissingFileCreatesNothing) {
    SqliteDb db(dir / "absent.db", SqliteDb::Access::ReadOnly);
    EXPECT_FALSE(db.isOpen());
    // Read-only access does not create the file, so opening fails instead of leaving an empty
    // database behind.
    EXPECT_EQ(db.errorCode(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.prepare("SELECT 1").next());
    EXPECT_FALSE(fs::exists(dir / "absent.db"));
}

TEST_F(SqliteDbTest, QuickCheckTellsDamageFromAFileOutOfReach) {
    struct Case {
        const char* name;
        const char* contents;  // null: the sound database SetUp made
        SqliteDb::Check expected;
    };
    // SQLite takes a file of zero bytes for a valid empty database, so that case is Ok.
    const Case cases[] = {
        {"sound database", nullptr, SqliteDb::Check::Ok},
        {"empty file", "", SqliteDb::Check::Ok},
        {"text file", "not a database, only text that is long enough to hold a header",
         SqliteDb::Check::Damaged},
    };
    for (const Case& c : cases) {
        fs::path target = file();
        if (c.contents) {
            target = dir / "other.db";
            FILE* f = std::fopen(target.c_str(), "wb");
            std::fputs(c.contents, f);
            std::fclose(f);
        }
        EXPECT_EQ(SqliteDb(target).quickCheck(), c.expected) << c.name;
    }
    SqliteDb holder(file());
    // The exclusive lock keeps the second connection from reading. That must be reported as
    // Unavailable, since the file itself is sound.
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    EXPECT_EQ(SqliteDb(file()).quickCheck(), SqliteDb::Check::Unavailable);
}

}  // namespace
