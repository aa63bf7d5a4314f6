/*
 * Runs the progress database against real files, covering table creation, default rows, updates,
 * reads, and files that are damaged or out of reach. Tests go through Database for the behaviour
 * under test and through separate raw SQLite connections to see or prepare the stored rows.
 * launch() stands for a game start, opening the file and then creating the tables, while open()
 * leaves the creation out. Raw access comes after a launch, since the tables have to exist by
 * then. The constant time stamp makes the names of files moved aside predictable.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"

namespace {

namespace fs = std::filesystem;
using persistence::Database;
using persistence::SqliteDb;
using persistence::Statement;

// A table that is not listed here is left out of snapshot() and of the test that drops tables one
// by one.
const char* const allTables[] = {"saveMsgTable", "gameMessageTable", "playerMsgTable", "raceTable",
                                 "appHelp",      "winner",           "victory",        "isover",
                                 "battleFinish", "extraSettings",    "luckTotals",     "matchHistory",
                                 "historyTotals"};

// The same stamp for each call makes file names predictable and lets a test force two rescues into
// one name.
std::string fixedStamp() { return "20261223-000000"; }

// A fresh documents folder per test, removed afterwards.
class DatabaseTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fortlink-db-XXXXXX").string();
        // mkdtemp replaces the X letters in place, so it needs a writable buffer, and dir can be
        // set only after it has run.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.setCapture(true);
    }
    void TearDown() override {
        // With an error code, a removal that fails does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dbFile() const { return dir / Database::fileName; }
    // Resources and documents share one folder here.
    engine::Files files() const { return engine::Files(dir, dir); }
    Database open() { return Database(files(), log, fixedStamp); }
    Database launch() {
        Database db = open();
        db.createTables();
        return db;
    }

    // Rows as text, columns joined by "|", texts quoted so a number stored as text shows.
    std::vector<std::string> dump(const std::string& sql) const {
        // Read-only, so that looking at the rows cannot change what a test compares later. The
        // connection closes when the rows have been collected.
        SqliteDb raw(dbFile(), SqliteDb::Access::ReadOnly);
        Statement query = raw.prepare(sql);
        std::vector<std::string> rows;
        while (query.next()) {
            std::string row;
            // A number 5 comes out as 5, the text "5" as '5' in quotes, and a null as NULL, so a
            // value stored with the wrong type does not pass as equal.
            for (int c = 0; c < query.columnCount(); ++c) {
                if (c) row += "|";
                if (query.isNull(c))
                    row += "NULL";
                else if (query.columnType(c) == SQLITE_TEXT)
                    row += "'" + query.columnText(c) + "'";
                else
                    row += query.columnText(c);
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> table(const std::string& name) const {
        // Ordering by rowid makes the result stable and, for rows that are only appended, the
        // order of insertion.
        return dump("SELECT * FROM " + name + " ORDER BY rowid");
    }
    std::map<std::string, std::vector<std::string>> snapshot() const {
        std::map<std::string, std::vector<std::string>> all;
        for (const char* t : allTables) all[t] = table(t);
        return all;
    }
    std::vector<std::string> columns(const std::string& name) const {
        SqliteDb raw(dbFile(), SqliteDb::Access::ReadOnly);
        Statement query =
            raw.prepare("SELECT name || ' ' || lower(type) FROM pragma_table_info(?1) ORDER BY cid");
        query.bind(1, name);
        std::vector<std::string> names;
        while (query.next()) names.push_back(query.columnText(0));
        return names;
    }
    void rawExec(const char* sql) const {
        // Goes around Database, so rows can be added or tables dropped that its own methods would
        // not touch.
        SqliteDb raw(dbFile());
        ASSERT_TRUE(raw.exec(sql)) << raw.errorMessage();
    }

    fs::path dir;
    engine::Log log{false};
};

// Builds rows with ids from 1: a count of 3 and the value "0" give "1|0", "2|0" and "3|0".
std::vector<std::string> numbered(int count, const std::string& value) {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(std::to_string(i) + "|" + value);
    return rows;
}

TEST_F(DatabaseTest, FirstLaunchMakesEveryTableWithItsColumnsAndDefaultRows) {
    // The returned database is a temporary that is gone at the end of this line, so the file is
    // closed before it is read.
    launch();
    struct Case {
        const char* table;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
    };
    // Many names are texts in a column declared integer. SQLite keeps a text it cannot convert to
    // a number as text, which is why they show in quotes.
    const Case cases[] = {
        {"saveMsgTable", {"name integer", "nodeID integer", "flag integer", "nodeNumber integer"}, {}},
        {"gameMessageTable",
         {"name integer", "nowTurn integer", "sceneNumber integer", "day text", "gameType text",
          "bool integer", "player1num integer", "player2num integer", "player3num integer",
          "player4num integer", "player5num integer", "player6num integer"},
         {}},
        {"playerMsgTable", {"name integer", "playerType text", "playerNumber integer"}, {}},
        {"raceTable", {"name integer", "flag integer", "race integer"}, {}},
        {"appHelp",
         {"name integer", "value "},
         {"'helpNum'|5", "'winnerNum'|0", "'allWin'|0", "'all'|0", "'speed'|1", "'isHelp'|0", "'ishard'|1"}},
        {"winner", {"name integer", "level integer", "point integer"}, {"'level'|1|200"}},
        {"victory", {"id integer", "value integer"}, numbered(20, "0")},
        {"isover", {"name integer", "value "}, {"'isgameover'|'true'", "'isMultiplayer'|'false'"}},
        {"battleFinish", {"name integer", "condition text"}, numbered(40, "'false'")},
        {"extraSettings", {"name integer", "value "}, {"'odds'|1"}},
        {"luckTotals",
         {"name integer", "attacks integer", "captures integer", "expected real"},
         {"'player'|0|0|0.0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columns(c.table), c.columns) << c.table;
        EXPECT_EQ(table(c.table), c.rows) << c.table;
    }
}

TEST_F(DatabaseTest, FreshDatabaseAnswersTheDefaults) {
    Database db = launch();
    EXPECT_EQ(db.getappHelp("helpNum"), 5);
    EXPECT_EQ(db.getappHelp("speed"), 1);
    EXPECT_EQ(db.getappHelp("ishard"), 1);
    ASSERT_TRUE(db.getwinner().has_value());
    EXPECT_EQ(db.getwinner()->level, 1);
    EXPECT_EQ(db.getwinner()->point, 200);
    // The untouched window has all its 20 rows with 0, not an empty list.
    EXPECT_EQ(db.getvectory(), std::vector<int>(20, 0));
    EXPECT_EQ(db.getisover("isgameover"), "true");
    EXPECT_EQ(db.getisover("isMultiplayer"), "false");
    EXPECT_EQ(db.getBattleSelect(), std::vector<std::string>(40, "false"));
    EXPECT_TRUE(db.getRaceTable(1).empty());
    EXPECT_TRUE(db.getInfo().empty());
    // A name without a row answers nothing at all, which differs from a stored 0 or "false".
    EXPECT_EQ(db.getappHelp("nothing"), std::nullopt);
    EXPECT_EQ(db.getisover("nothing"), std::nullopt);
    EXPECT_TRUE(db.movedAside().empty());
}

TEST_F(DatabaseTest, SecondLaunchKeepsStoredValuesAndAddsNoDefaultRows) {
    {
        Database db = launch();
        db.updataappHelp("helpNum", 9);
        db.updatawinner(3, 600);
        db.updateisover("isgameover", "false");
    }
    // Taken after the first database has closed, when its values are in the file.
    auto before = snapshot();
    Database db = launch();
    // Comparing whole tables catches both a value set back to its default and a default row added
    // a second time.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(db.getappHelp("helpNum"), 9);
    EXPECT_EQ(db.getwinner()->point, 600);
    EXPECT_EQ(db.getisover("isgameover"), "false");
}

TEST_F(DatabaseTest, DatabaseLackingOneTableGetsThatTableAloneWithItsDefaults) {
    launch();
    // Taken from an unchanged first launch, so it shows what a rebuilt table must contain.
    const auto defaults = snapshot();
    for (const char* missing : allTables) {
        SCOPED_TRACE(missing);
        {
            Database db = open();
            // Gives three tables contents that differ from the defaults, so a table filled again
            // without need would show. Repeating it in each round restores them after one was
            // dropped.
            db.updataappHelp("helpNum", 9);
            db.updateBattleSelect(6);
            db.saveRaceTable(3, {4});
        }
        // Taken anew in each round, because race rows pile up and earlier rounds leave rebuilt
        // tables behind.
        auto stored = snapshot();
        rawExec((std::string("DROP TABLE ") + missing).c_str());
        launch();
        // The name dropped must be back at its defaults and the others as stored. Both pointers
        // come from the same array, so comparing them compares the entries.
        for (const char* t : allTables)
            EXPECT_EQ(table(t), t == missing ? defaults.at(t) : stored.at(t)) << t;
    }
}

TEST_F(DatabaseTest, UpdatavectoryWritesRowByPositionWithinTheTwentyRows) {
    struct Case {
        const char* name;
        std::vector<int> values;
        std::vector<int> expected;
    };
    std::vector<int> alternating21;
    // Gives 1, 2, 1, 2 and so on; the element at index 20 has no row to go to.
    for (int i = 0; i < 21; ++i) alternating21.push_back(i % 2 + 1);
    std::vector<int> first20(alternating21.begin(), alternating21.begin() + 20);
    std::vector<int> threeThenLosses(20, 2);
    // Three values write rows 1 to 3 and leave the 2 in rows 4 to 20.
    threeThenLosses[0] = threeThenLosses[1] = threeThenLosses[2] = 1;
    const Case cases[] = {
        {"21 elements: the last is dropped", alternating21, first20},
        {"3 elements: rows 4 to 20 stay", {1, 1, 1}, threeThenLosses},
        {"no elements: nothing changes", {}, std::vector<int>(20, 2)},
    };
    Database db = launch();
    for (const Case& c : cases) {
        // Sets all 20 rows to 2 first, so a row the case did not write is easy to see.
        db.updatavectory(std::vector<int>(20, 2));
        db.updatavectory(c.values);
        EXPECT_EQ(db.getvectory(), c.expected) << c.name;
        // The 21st value must not have added a row.
        EXPECT_EQ(table("victory").size(), 20u) << c.name;
    }
}

TEST_F(DatabaseTest, WritesThatMatchNoRowChangeNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*write)(Database&);
    };
    // Battle ids run from 1 to 40, so 0 and 41 lie just outside. The last name has to be treated
    // as a value: read as part of the statement, its condition would hold for each row and set
    // them all to 0.
    const Case cases[] = {
        {"appHelp name without a row", [](Database& db) { db.updataappHelp("nothing", 3); }},
        {"isover name without a row", [](Database& db) { db.updateisover("nothing", "false"); }},
        {"battle 41", [](Database& db) { db.updateBattleSelect(41); }},
        {"battle 0", [](Database& db) { db.updateBattleSelect(0); }},
        {"name that looks like SQL", [](Database& db) { db.updataappHelp("x' OR '1'='1", 0); }},
    };
    Database db = launch();
    const auto before = snapshot();
    for (const Case& c : cases) {
        c.write(db);
        // The whole database is compared after each write, so a change in an unrelated table is
        // noticed too.
        EXPECT_EQ(snapshot(), before) << c.name;
    }
}

TEST_F(DatabaseTest, UpdatesChangeOnlyTheirRow) {
    Database db = launch();
    db.updateBattleSelect(6);
    db.updataappHelp("speed", 3);
    std::vector<std::string> battles(40, "false");
    // Ids start at 1 and the vector at 0, so battle 6 is element 5.
    battles[5] = "true";
    EXPECT_EQ(db.getBattleSelect(), battles);
    EXPECT_EQ(table("appHelp"),
              (std::vector<std::string>{"'helpNum'|5", "'winnerNum'|0", "'allWin'|0", "'all'|0", "'speed'|3",
                                        "'isHelp'|0", "'ishard'|1"}));
}

TEST_F(DatabaseTest, LastRowReadWinsWhenAKeyHasTwoRows) {
    launch();
    // The inserts succeed because the name columns are not unique. The added rows come after the
    // default ones, so 8 is read after 5 and is the answer.
    rawExec(
        "INSERT INTO appHelp VALUES ('helpNum', 8);"
        "INSERT INTO winner VALUES ('level', 4, 900);"
        "INSERT INTO isover VALUES ('isgameover', 'false');");
    Database db = open();
    EXPECT_EQ(db.getappHelp("helpNum"), 8);
    EXPECT_EQ(db.getwinner()->level, 4);
    EXPECT_EQ(db.getwinner()->point, 900);
    EXPECT_EQ(db.getisover("isgameover"), "false");
}

TEST_F(DatabaseTest, SaveRaceTableAppendsAndKeepsEarlierRowsOfTheName) {
    Database db = launch();
    db.saveRaceTable(3, {4, 5});
    // Numbering starts at 1 again with each call, so 6 is stored as "3|1|6" beside "3|1|4".
    // Reading returns the values in the order they were added.
    db.saveRaceTable(3, {6});
    db.saveRaceTable(7, {1});
    EXPECT_EQ(db.getRaceTable(3), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(table("raceTable"), (std::vector<std::string>{"3|1|4", "3|2|5", "3|1|6", "7|1|1"}));
    EXPECT_TRUE(db.getRaceTable(2).empty());
}

TEST_F(DatabaseTest, GetInfoReadsEveryGameMessageRow) {
    launch();
    // The columns not named here are NULL, and such rows must still be returned.
    rawExec(
        "INSERT INTO gameMessageTable (name, sceneNumber, day) VALUES ('a', 7, 'monday');"
        "INSERT INTO gameMessageTable (name, sceneNumber, day) VALUES ('b', 2, 'tuesday');");
    Database db = open();
    auto info = db.getInfo();
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[1].name, "b");
    EXPECT_EQ(info[1].sceneNumber, 2);
    EXPECT_EQ(info[1].day, "tuesday");
}

// --- files that are not a usable database ---

std::string readBytes(const fs::path& file) { return engine::Files::readAll(file).value_or("<missing>"); }

void writeBytes(const fs::path& file, const std::string& bytes) {
    // Truncating matters: without it the tail of a longer old file would remain behind the new
    // bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(DatabaseTest, DamagedFileIsKeptUnderADatedNameAndReplaced) {
    struct Case {
        // Works on the fixture itself, since one of the cases needs a real database before it can
        // break it.
        const char* name;
        void (*damage)(DatabaseTest&);
    };
    const Case cases[] = {
        {"not a database", [](DatabaseTest& t) { writeBytes(t.dbFile(), std::string(3000, 'x')); }},
        {"database with a broken page",
         [](DatabaseTest& t) {
             t.launch();
             // The hex text is 12000 characters long, so the file grows over several pages.
             t.rawExec("CREATE TABLE filler (t text); INSERT INTO filler VALUES (hex(randomblob(6000)));");
             std::fstream f(t.dbFile(), std::ios::binary | std::ios::in | std::ios::out);
             // With pages of 4096 bytes this overwrites the whole second page. The header on the
             // first page stays intact, so the file still looks like a database and the damage has
             // to be found by checking it.
             f.seekp(4096);
             f << std::string(4096, '\xff');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied because a file kept by the previous case would take the expected
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.clearCaptured();
        c.damage(*this);
        // Read before the launch, so that the kept file can be compared byte for byte.
        const std::string damaged = readBytes(dbFile());

        Database db = launch();
        const fs::path kept = dir / "trelmdatabase.damaged-20261223-000000.db";
        EXPECT_EQ(db.movedAside(), kept);
        EXPECT_EQ(readBytes(kept), damaged);
        EXPECT_TRUE(log.contains("trelmdatabase.damaged-20261223-000000.db"));
        // The default value shows that a new file is in place, and the update after it shows that
        // it can be written.
        EXPECT_EQ(db.getappHelp("helpNum"), 5);
        db.updataappHelp("helpNum", 2);
        EXPECT_EQ(db.getappHelp("helpNum"), 2);
    }
}

TEST_F(DatabaseTest, SecondRescueInTheSameSecondDoesNotOverwriteTheFirst) {
    writeBytes(dbFile(), "first damaged file, not a database at all");
    // This open moves the first file aside and closes at once, which leaves a fresh database for
    // the next line to overwrite.
    open();
    writeBytes(dbFile(), "second damaged file, not a database either");
    Database db = open();
    EXPECT_EQ(readBytes(dir / "trelmdatabase.damaged-20261223-000000.db"),
              "first damaged file, not a database at all");
    // The stamp is the same as before, so the second file gets the ending "-2" and the first keeps
    // its contents.
    EXPECT_EQ(db.movedAside(), dir / "trelmdatabase.damaged-20261223-000000-2.db");
    EXPECT_EQ(readBytes(db.movedAside()), "second damaged file, not a database either");
}

// Whatever keeps the file out of reach, the game goes on with the missing-row answers and the
// player's file is left where it was.
void expectMissingRowAnswers(Database& db) {
    // All the writes come first and must pass quietly; the reads then have to answer as if no row
    // existed.
    db.createTables();
    db.updataappHelp("helpNum", 9);
    db.updatawinner(2, 400);
    db.updatavectory({1, 2, 1});
    db.updateisover("isgameover", "false");
    db.updateBattleSelect(6);
    db.saveRaceTable(1, {2});
    EXPECT_EQ(db.getappHelp("helpNum"), std::nullopt);
    EXPECT_EQ(db.getwinner().has_value(), false);
    EXPECT_TRUE(db.getvectory().empty());
    EXPECT_EQ(db.getisover("isgameover"), std::nullopt);
    EXPECT_TRUE(db.getBattleSelect().empty());
    EXPECT_TRUE(db.getRaceTable(1).empty());
    EXPECT_TRUE(db.getInfo().empty());
    // Being out of reach is not damage, so nothing may have been renamed.
    EXPECT_TRUE(db.movedAside().empty());
}

// A folder holds nothing of the player's: it is kept aside with what it holds, and the game
// keeps what is played from now on in a fresh file.
TEST_F(DatabaseTest, DirectoryWhereTheFileShouldBeIsKeptAsideAndAFreshFileStarts) {
    // The folder inside makes it non-empty, and finding it again at the end shows that the
    // contents moved along.
    fs::create_directories(dbFile() / "inside");
    Database db = open();
    db.createTables();
    EXPECT_EQ(db.getappHelp("helpNum"), 5);
    EXPECT_EQ(db.openOutcome(), SqliteDb::Outcome::ReplacedDamaged);
    EXPECT_TRUE(fs::is_directory(dir / "trelmdatabase.damaged-20261223-000000.db" / "inside"));
}

TEST_F(DatabaseTest, DocumentsFolderThatCannotBeMadeAnswersMissingRows) {
    writeBytes(dir / "plainfile", "a file, not a folder");
    // A path below a regular file can never become a folder, so there is no place for the
    // database.
    engine::Files blocked(dir, dir / "plainfile" / "documents");
    Database db(blocked, log, fixedStamp);
    expectMissingRowAnswers(db);
    EXPECT_EQ(readBytes(dir / "plainfile"), "a file, not a folder");
}

TEST_F(DatabaseTest, FileLockedByAnotherProgramIsLeftAloneAndKeepsItsValues) {
    launch();
    {
        SqliteDb other(dbFile());
        // The exclusive lock stops the other connection from reading at all, though the file is
        // sound.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        Database db = open();
        expectMissingRowAnswers(db);
        EXPECT_TRUE(log.contains("cannot be read now"));
        // Releases the lock before the file is opened again below.
        other.exec("ROLLBACK");
    }
    Database db = open();
    // Still 5: the 9 written while the file was locked was dropped, not stored later.
    EXPECT_EQ(db.getappHelp("helpNum"), 5);
    EXPECT_EQ(db.getwinner()->point, 200);
    EXPECT_FALSE(fs::exists(dir / "trelmdatabase.damaged-20261223-000000.db"));
}

TEST_F(DatabaseTest, ClosedDatabaseAnswersMissingRows) {
    Database db = launch();
    db.close();
    // After close() the writes are dropped and the reads answer with nothing, the same as for a
    // file out of reach.
    expectMissingRowAnswers(db);
    // A new connection finds the default 5, so the update to 9 made after closing did not reach
    // the file.
    EXPECT_EQ(Database(open()).getappHelp("helpNum"), 5);
}

}  // namespace

TEST_F(DatabaseTest, LuckTotalsAddUpMatchByMatchAndTheOddsSettingStaysAcrossLaunches) {
    {
        Database db = launch();
        ASSERT_TRUE(db.getLuckTotals().has_value());
        EXPECT_EQ(db.getLuckTotals()->attacks, 0);
        EXPECT_EQ(db.getExtraSetting("odds"), 1);
        // The two matches add up to 12 + 3 = 15 attacks, 7 + 0 = 7 captures and 6.25 + 1.5 = 7.75
        // expected.
        db.addLuckTotals({12, 7, 6.25});
        db.addLuckTotals({3, 0, 1.5});
        db.updateExtraSetting("odds", 0);
        // No row has this name, so nothing is stored and the table still has its single row at the
        // end.
        db.updateExtraSetting("nothing", 4);
    }
    Database db = launch();
    const auto totals = db.getLuckTotals();
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->attacks, 15);
    EXPECT_EQ(totals->captures, 7);
    EXPECT_DOUBLE_EQ(totals->expected, 7.75);
    EXPECT_EQ(db.getExtraSetting("odds"), 0);
    EXPECT_EQ(db.getExtraSetting("nothing"), std::nullopt);
    EXPECT_EQ(table("extraSettings"), std::vector<std::string>{"'odds'|0"});

    // A damaged row answers absent instead of a made-up total, and adding to it changes nothing.
    rawExec("UPDATE luckTotals SET attacks = 'many'");
    // SQLite keeps 'many' as text even in an integer column, so reading has to notice the type
    // instead of taking it for 0.
    EXPECT_FALSE(db.getLuckTotals().has_value());
    db.addLuckTotals({1, 1, 0.5});
    EXPECT_FALSE(db.getLuckTotals().has_value());
}
