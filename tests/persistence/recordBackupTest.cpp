// A record's backup is a copy of its own, and a record whose content cannot be read is brought
// back from that copy or kept aside for the player; it is never saved over.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "persistence/RecordStore.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using persistence::RecordMap;
using persistence::RecordStore;
using persistence::RecordValue;

// Damage written into a file where it lies, as a bad sector or a stray write would: the same
// inode, its first bytes replaced.
void damageInPlace(const fs::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << "\x01garbage";
}

class RecordBackupTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<Files> files;
    engine::Log log{false};
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    std::unique_ptr<RecordStore> store;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fortlink-backup-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        files = std::make_unique<Files>(dir / "res", dir / "docs");
        log.setCapture(true);
    }
    void TearDown() override {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A new run of the game over the same files; the saved match is read in developer mode.
    persistence::Record& openGame() {
        store.reset();
        store = std::make_unique<RecordStore>(*files, log, alerts, system, events);
        store->setStamp([] { return std::string("20261225-101500"); });
        return store->DeveloperMode().create("Game").record;
    }
    fs::path doc(const std::string& name) const { return files->documentsDir() / name; }
    void saveMatch() {
        persistence::Record& game = openGame();
        game["game"] = RecordValue(RecordMap{{2, RecordValue(1)}, {3, RecordValue(7)}});
        game["turn"] = RecordValue(12);
        ASSERT_TRUE(game.save());
    }
};

TEST_F(RecordBackupTest, TheBackupIsARealCopyThatDamageInPlaceDoesNotReach) {
    saveMatch();
    const std::string saved = Files::readAll(doc("Game.json")).value();
    ASSERT_TRUE(fs::exists(doc("Game.json.bak")));
    EXPECT_FALSE(fs::equivalent(doc("Game.json"), doc("Game.json.bak")));
    EXPECT_EQ(fs::hard_link_count(doc("Game.json")), 1u);
    damageInPlace(doc("Game.json"));
    EXPECT_EQ(Files::readAll(doc("Game.json.bak")), saved);
    EXPECT_EQ(Files::readAll(doc("Game.hash.bak")), Files::readAll(doc("Game.hash")));
}

TEST_F(RecordBackupTest, ADamagedRecordComesBackFromItsBackupAndTheExitSaveKeepsIt) {
    saveMatch();
    const std::string saved = Files::readAll(doc("Game.json")).value();
    damageInPlace(doc("Game.json"));
    persistence::Record& game = openGame();
    ASSERT_NE(game.find("turn"), nullptr);
    EXPECT_EQ(*game.find("turn")->number(), 12);
    store->saveAll();  // the automatic save at exit
    EXPECT_EQ(Files::readAll(doc("Game.json.bak")), saved);
    EXPECT_EQ(Files::readAll(doc("Game.json")), saved);
    ASSERT_EQ(alerts.pending().size(), 1u) << "one alert says what was restored";
    EXPECT_NE(alerts.pending().front().message.find("Game.json"), std::string::npos);
    EXPECT_NE(alerts.pending().front().message.find("restored from its last backup"), std::string::npos);
}

// The live pair is whole but its copy is not (or is gone): said in the log, and the next save
// writes the copy again although the record itself has not changed.
TEST_F(RecordBackupTest, ABackupThatCannotBeReadIsLoggedAndWrittenAgainAtTheNextSave) {
    saveMatch();
    const std::string saved = Files::readAll(doc("Game.json")).value();
    damageInPlace(doc("Game.json.bak"));
    persistence::Record& game = openGame();
    EXPECT_TRUE(log.contains("the backup of " + doc("Game.json").string() + " cannot be read"));
    EXPECT_TRUE(alerts.pending().empty());
    ASSERT_TRUE(game.save());
    EXPECT_EQ(Files::readAll(doc("Game.json.bak")), saved);
    fs::remove(doc("Game.hash.bak"));
    ASSERT_TRUE(openGame().save());
    EXPECT_EQ(Files::readAll(doc("Game.hash.bak")), Files::readAll(doc("Game.hash")));
}

TEST_F(RecordBackupTest, ARecordThatCannotBeRestoredIsKeptAsideAndThePlayerToldOnce) {
    saveMatch();
    damageInPlace(doc("Game.json"));
    damageInPlace(doc("Game.json.bak"));
    const std::string damaged = Files::readAll(doc("Game.json")).value();
    persistence::Record& game = openGame();
    EXPECT_TRUE(game.fields().empty());
    ASSERT_EQ(alerts.pending().size(), 1u);
    EXPECT_NE(alerts.pending().front().message.find("Game.damaged-20261225-101500.json"), std::string::npos)
        << alerts.pending().front().message;
    store->saveAll();
    EXPECT_EQ(Files::readAll(doc("Game.damaged-20261225-101500.json")), damaged);
    EXPECT_TRUE(fs::exists(doc("Game.damaged-20261225-101500.json.bak")));
    // The next run finds an empty record, not the damaged one, and says nothing more.
    alerts.answer(1);
    openGame();
    EXPECT_TRUE(alerts.pending().empty());
}

TEST_F(RecordBackupTest, ASaveOnAFullDiskIsReportedAndLeavesTheLastSaveWhole) {
    saveMatch();
    const std::string saved = Files::readAll(doc("Game.json")).value();
    persistence::Record& game = openGame();
    int failures = 0;
    store->setWriteFailureHandler([&failures] { ++failures; });
    game["turn"] = RecordValue(13);
    {
        signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit full = before;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
        EXPECT_FALSE(game.save());
        setrlimit(RLIMIT_FSIZE, &before);
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Files::readAll(doc("Game.json")), saved);
    EXPECT_TRUE(game.save());  // room again: the next save goes through
    EXPECT_EQ(failures, 1);
}

}  // namespace
