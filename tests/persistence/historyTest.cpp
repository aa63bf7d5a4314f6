/*
 * Checks the codec for match records and the database that stores them. The codec tests encode
 * JSON built here and compare what decodes, then damage the bytes and expect nothing back. The
 * database tests share a fixture that gives each its own temporary folder; opening the database
 * there twice stands for two runs of the game over one file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/HistoryCodec.h"
#include "persistence/database.h"

namespace {

namespace fs = std::filesystem;
using persistence::Database;
using persistence::HistoryEntry;
namespace codec = persistence::historyCodec;

class HistoryTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp replaces the X's in the string it is given, so the pattern must be writable and
        // names the real folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "fortlink-history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.setCapture(true);
        log.setEcho(false);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A second call finds the rows the first one left, so createTables also runs over tables that
    // already exist and must leave their rows alone.
    Database launch() {
        Database db(engine::Files(dir, dir), log);
        db.createTables();
        return db;
    }
    // Plants damage over a connection of its own, past the Database class. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void raw(const std::string& sql) {
        persistence::SqliteDb db(dir / Database::fileName);
        ASSERT_TRUE(db.exec(sql.c_str())) << sql << ": " << db.errorMessage();
    }

    fs::path dir;
    engine::Log log;
};

// A record shaped like a played match's: long lists of dice and draws beside a little set-up.
nlohmann::json sampleRecord(int seed) {
    nlohmann::json draws = nlohmann::json::array();
    // 7 and 13 both leave 1 when divided by 6, so each draw is 1 + (seed + i) % 6: seed 1 gives 2,
    // 3, 4, 5, 6, 1 and round again.
    for (int i = 0; i < 1500; ++i) draws.push_back(1 + (seed * 7 + i * 13) % 6);
    return {{"odd", {-3, 4000000, 0, 5, -2147483647}},
            {"setup", {{"map", 7}, {"owners", {1, 2, 3, 1, 2, 3}}, {"name", "seed"}}},
            {"moves", {{{"attack", {3, 4}}}, {{"endTurn", true}}, nlohmann::json::array({1, 2})}},
            {"draws", draws},
            {"seed", seed}};
}

// The seed goes into turns as 40 + seed, so 42 tells a test it has the match of seed 2. Any result
// but "won", "given up" included, sets the winner to 2.
HistoryEntry entry(const std::string& result, int difficulty, bool hotSeat = false, int seed = 1) {
    HistoryEntry e;
    e.summary.finished = "2027-01-01 12:00";
    e.summary.map = 7;
    e.summary.seats = {{{"colour", 1}, {"slot", 0}, {"kind", "player"}, {"image", "player_0"}},
                       {{"colour", 2}, {"slot", 1}, {"kind", "computer"}, {"image", "robot_1"}}};
    e.summary.difficulty = difficulty;
    e.summary.result = result;
    e.summary.hotSeat = hotSeat;
    e.summary.winner = result == "won" ? 1 : 2;
    e.summary.turns = 40 + seed;
    e.summary.attacks = 90;
    e.summary.dice = 700;
    e.record = sampleRecord(seed);
    return e;
}

TEST(HistoryCodecTest, RecordComesBackAsWrittenAndSmallerThanItsText) {
    const nlohmann::json record = sampleRecord(3);
    const std::string bytes = codec::encode(record);
    EXPECT_EQ(codec::decode(bytes), record);
    // Dice go four bits each: the 1500 draws take about 750 bytes, their text three thousand.
    EXPECT_LT(bytes.size(), 900u);
    EXPECT_GT(record.dump().size(), 3000u);
    EXPECT_EQ(codec::decode(codec::encode(nlohmann::json::array({1, 2, 3, -9, 70000}))),
              nlohmann::json::array({1, 2, 3, -9, 70000}));

    // Lists of like objects go by columns (keys a row lacks stay absent, words by their place),
    // hashes as their 64 bits; objects with a key of the codec's own marks go as they are.
    nlohmann::json moves = nlohmann::json::array(), hashes = nlohmann::json::array();
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 2)
            moves.push_back({{"colour", 1 + i % 6}, {"move", "endTurn"}});
        else
            moves.push_back(
                {{"colour", 1 + i % 6}, {"move", "attack"}, {"from", i % 40}, {"to", 1 + i % 37}});
        // Sixteen hex digits and the closing null. The zero padding keeps every string at full
        // width, and the unsigned product wraps past 64 bits.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      0x9e3779b97f4a7c15ull * static_cast<unsigned long long>(i + 1));
        hashes.push_back(hash);
    }
    const nlohmann::json played = {
        {"moves", moves},
        {"hashes", hashes},
        {"odd", {{{"~columns", 1}}, {{"~columns", 2}}, {{"a", 1}}, {{"a", nullptr}}}}};
    const std::string packed = codec::encode(played);
    EXPECT_EQ(codec::decode(packed), played);
    // The limit is 1200 + 2400 + 200 = 3800 bytes. As plain JSON strings the hashes alone would
    // take about 5700, at 19 characters each with quotes and comma.
    EXPECT_LT(packed.size(), 300u * 4 + 300u * 8 + 200) << "about three bytes a move and eight a hash";
}

TEST(HistoryCodecTest, DamagedBytesAreRefused) {
    const std::string bytes = codec::encode(sampleRecord(1));
    for (std::size_t at :
         {std::size_t{0}, std::size_t{5}, std::size_t{9}, bytes.size() / 2, bytes.size() - 1}) {
        std::string bad = bytes;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        EXPECT_FALSE(codec::decode(bad)) << "byte " << at;
    }
    EXPECT_FALSE(codec::decode(bytes.substr(0, bytes.size() - 3)));
    EXPECT_FALSE(codec::decode(""));
}

TEST_F(HistoryTest, MatchesListNewestFirstAndComeBackWhole) {
    Database db = launch();
    ASSERT_TRUE(db.addHistory(entry("won", 1, false, 1)));
    ASSERT_TRUE(db.addHistory(entry("lost", 2, false, 2)));
    HistoryEntry unstamped = entry("given up", 0, false, 3);
    // With no finished time given, the stored one comes from the clock. It cannot be known ahead,
    // so only its length is checked below.
    unstamped.summary.finished.clear();
    ASSERT_TRUE(db.addHistory(unstamped));

    const auto list = db.historyList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].result, "given up");
    EXPECT_EQ(list[1].result, "lost");
    EXPECT_EQ(list[2].result, "won");
    EXPECT_GT(list[0].id, list[1].id);
    EXPECT_EQ(list[0].finished.size(), std::string("2027-01-01 12:00").size()) << "the clock stamps it";
    EXPECT_EQ(list[1].seats, entry("lost", 2).summary.seats);

    auto whole = db.historyEntry(list[1].id);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->record, sampleRecord(2));
    EXPECT_EQ(whole->summary.turns, 42);
    EXPECT_EQ(whole->summary.difficulty, 2);
    EXPECT_FALSE(db.historyEntry(9999));
}

// The arrays are indexed by difficulty. The eight matches at 1 hold 2 + 3 + 1 = 6 wins; "lost" and
// "given up" each end a streak, and the win at 0 carries the last one from 1 to 2. The hot-seat
// loss stays out of matches[2], yet its dice count: ten matches make 7000.
TEST_F(HistoryTest, TotalsCountEveryMatchAndTheBestStreak) {
    Database db = launch();
    for (const char* r : {"won", "won", "lost", "won", "won", "won", "given up", "won"})
        db.addHistory(entry(r, 1));
    db.addHistory(entry("won", 0));
    db.addHistory(entry("lost", 2, true));
    const auto t = db.historyTotals();
    EXPECT_EQ(t.matches, (std::array<int, 4>{1, 8, 0, 0}));
    EXPECT_EQ(t.wins, (std::array<int, 4>{1, 6, 0, 0}));
    EXPECT_EQ(t.hotSeat, 1);
    EXPECT_EQ(t.bestStreak, 3);
    EXPECT_EQ(t.streak, 2) << "the easy win after the last normal one continues it; hot-seat leaves it";
    EXPECT_EQ(t.dice, 700 * 10);
}

TEST_F(HistoryTest, PastTheLimitTheOldestGo) {
    Database db = launch();
    {
        auto all = db.transaction();
        for (int i = 1; i <= Database::historyLimit + 3; ++i)
            ASSERT_TRUE(db.addHistory(entry("won", 1, false, i)));
        ASSERT_TRUE(all.commit());
    }
    const auto list = db.historyList();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(Database::historyLimit));
    EXPECT_EQ(list.front().turns, 40 + Database::historyLimit + 3);
    EXPECT_EQ(list.back().turns, 40 + 4) << "matches 1 to 3 went";
    EXPECT_EQ(db.historyTotals().matches[1], Database::historyLimit + 3) << "the totals keep them";
    // 500 matches of this size stay well under the few megabytes the history may take.
    EXPECT_LT(fs::file_size(dir / Database::fileName), 1u << 20);
}

TEST_F(HistoryTest, DamagedRowIsSkippedWithALogLine) {
    {
        Database db = launch();
        for (int i = 1; i <= 4; ++i) db.addHistory(entry("won", 1, false, i));
    }
    // Three kinds of damage: a record cut to its first 20 bytes, a word where a number belongs,
    // which SQLite stores unless the table is strict, and seats that are not JSON.
    raw("UPDATE matchHistory SET record = CAST(substr(record, 1, 20) AS BLOB) WHERE id = 2");
    raw("UPDATE matchHistory SET turns = 'many' WHERE id = 3");
    raw("UPDATE matchHistory SET seats = '{broken' WHERE id = 4");
    Database db = launch();
    const auto list = db.historyList();
    // Match 2 drops out of the list too, although only its record was cut and its summary columns
    // are untouched.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_TRUE(log.contains("[history] match 2 cannot be read"));
    EXPECT_TRUE(log.contains("[history] match 3 cannot be read"));
    EXPECT_FALSE(db.historyEntry(2));
    EXPECT_TRUE(db.historyEntry(1));
    // The next match is stored beside the damaged rows, which stay as they were.
    EXPECT_TRUE(db.addHistory(entry("lost", 1, false, 9)));
    EXPECT_EQ(db.historyList().size(), 2u);
}

}  // namespace
