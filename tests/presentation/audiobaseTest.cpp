/*
 * Checks how Audiobase keeps volume levels from 0 to 10 in an SQLite file and applies them to the
 * engine's audio as tenths. Each test changes levels through Audiobase, then looks both at the
 * channel volumes and at the rows on disk. Opening a second Audiobase over the same world stands
 * for the next launch, which has to take its levels from the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "AudioFixture.h"
#include "presentation/audiobase.h"

namespace {

using presentation::Audiobase;

// Reads the row over a separate connection, so it shows what reached the file and not what
// Audiobase holds in memory. A missing row gives "<no row>".
std::string storedValue(const std::filesystem::path& db, const std::string& name) {
    sqlite3* h = nullptr;
    sqlite3_open(db.string().c_str(), &h);
    sqlite3_stmt* st = nullptr;
    std::string out = "<no row>";
    sqlite3_prepare_v2(h, "SELECT value FROM audios WHERE name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The column text lives only until the statement is finalized, so it is copied into out first.
    // An unfinalized statement would also make sqlite3_close refuse.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

struct AudiobaseTest : ::testing::Test {
    testaudio::AudioWorld world;
    // Built from world.files, so it must stay declared after world.
    std::filesystem::path dbFile = world.files.documentsPath("audiobase.db");
    std::unique_ptr<Audiobase> open() {
        return std::make_unique<Audiobase>(world.audio, world.events, world.files, world.log);
    }
};

TEST_F(AudiobaseTest, FreshInstallStartsEveryKindAtTen) {
    auto a = open();
    EXPECT_EQ(storedValue(dbFile, "master"), "10");
    EXPECT_EQ(storedValue(dbFile, "music"), "10");
    EXPECT_EQ(storedValue(dbFile, "sound"), "10");
    EXPECT_TRUE(a->state().music);
    EXPECT_DOUBLE_EQ(world.audio.getVolume(1), 1.0);
}

TEST_F(AudiobaseTest, MusicSwitchedOffStaysOffAcrossLaunchesAndComesBackAtItsLevel) {
    {
        auto a = open();
        a->adjust("music", 7.0);
        a->off("music");
        EXPECT_FALSE(a->state().music);
        EXPECT_DOUBLE_EQ(world.audio.getVolume(1), 0.0);
        EXPECT_DOUBLE_EQ(world.audio.getVolume(2), 0.0);
        EXPECT_DOUBLE_EQ(world.audio.getVolume(6), 1.0);  // sound is not music
    }
    // Off is stored as the level with its sign turned, which is how 7 is still known at the next
    // launch.
    EXPECT_EQ(storedValue(dbFile, "music"), "-7");
    // The audio outlives the first Audiobase, so its volume is set afresh here; the zero on
    // channel 2 below then comes from the second launch applying the stored -7.
    world.audio.setVolume(1.0, 0);
    auto again = open();
    EXPECT_FALSE(again->state().music);
    EXPECT_DOUBLE_EQ(world.audio.getVolume(2), 0.0);
    again->on("music");
    EXPECT_EQ(again->level("music"), 7);
    EXPECT_DOUBLE_EQ(world.audio.getVolume(1), 0.7);
    EXPECT_EQ(storedValue(dbFile, "music"), "7");
}

TEST_F(AudiobaseTest, SoundGovernsEveryChannelButTheMusicOnes) {
    auto a = open();
    a->off("sound");
    for (int ch = 3; ch <= 32; ++ch) EXPECT_DOUBLE_EQ(world.audio.getVolume(ch), 0.0) << ch;
    EXPECT_DOUBLE_EQ(world.audio.getVolume(1), 1.0);
    a->adjust("master", 3.0);
    EXPECT_DOUBLE_EQ(world.audio.masterVolume(), 0.3);
}

TEST_F(AudiobaseTest, AdjustMovesWithinItsRangeAndTurnsUnusableValuesIntoSilence) {
    auto a = open();
    struct Case {
        std::function<void()> act;
        int level;
    };
    // The cases run in order on one Audiobase, each starting from the level the last one left. 6.6
    // is rounded to 7, but 11 and -1 are not pulled to the nearest end: they give 0, as an unknown
    // word does. The returns to 4 make sure the next bad value has something to silence.
    const Case cases[] = {
        {[&] { a->adjust("sound", "up"); }, 10},  // at 10 stays 10
        {[&] { a->adjust("sound", 6.6); }, 7},
        {[&] { a->adjust("sound", "down"); }, 6},
        {[&] { a->adjust("sound", 0.0); }, 0},
        {[&] { a->adjust("sound", "down"); }, 0},  // at 0 stays 0
        {[&] { a->on("sound"); }, 0},              // on at 0 stays silent
        {[&] { a->adjust("sound", 11.0); }, 0},
        {[&] { a->adjust("sound", 4.0); }, 4},
        {[&] { a->adjust("sound", -1.0); }, 0},
        {[&] { a->adjust("sound", 4.0); }, 4},
        {[&] { a->adjust("sound", "sideways"); }, 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(a->level("sound"), c.level) << "case " << i;
        EXPECT_EQ(storedValue(dbFile, "sound"), std::to_string(c.level)) << "case " << i;
        ++i;
    }
    EXPECT_FALSE(a->state().sound);
}

TEST_F(AudiobaseTest, ADamagedLevelIsReadWithinRangeAndAMissingRowAsTen) {
    { auto a = open(); }
    sqlite3* h = nullptr;
    sqlite3_open(dbFile.string().c_str(), &h);
    sqlite3_exec(
        h, "UPDATE audios SET value = '55' WHERE name = 'music'; DELETE FROM audios WHERE name = 'sound';",
        nullptr, nullptr, nullptr);
    sqlite3_close(h);
    // A stored 55 is brought down to 10, unlike an 11 passed to adjust, which silences.
    auto a = open();
    EXPECT_EQ(a->level("music"), 10);
    EXPECT_EQ(a->level("sound"), 10);
}

TEST_F(AudiobaseTest, AFileThatIsNoDatabaseIsKeptAsideAndLevelsWorkAgain) {
    // The fixture makes only the root folder; without this the stream below would fail silently
    // and no bad file would exist.
    std::filesystem::create_directories(dbFile.parent_path());
    { std::ofstream(dbFile) << "this is not a database, just some words that fill a page"; }
    auto a = open();
    a->off("music");
    EXPECT_EQ(storedValue(dbFile, "music"), "-10");
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dbFile.parent_path()))
        if (e.path().filename().string().rfind("audiobase.damaged-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(AudiobaseTest, SuspendPausesAllAudioAndResumeResumesIt) {
    auto a = open();
    world.events.emit(engine::AppEvents::Kind::Suspend);
    EXPECT_TRUE(world.audio.isPaused());
    world.events.emit(engine::AppEvents::Kind::Resume);
    EXPECT_FALSE(world.audio.isPaused());
}

}  // namespace
