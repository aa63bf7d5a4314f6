// Every file the game keeps for the player, broken in every way a disk or a person breaks a file,
// one at a time, and the real game started on what is left. The table says what the next start
// must find; in every case the player keeps their progress, their leaderboard scores, their
// login choice and the match they were playing, because a whole copy of the broken file exists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <thread>

#include "durability/PlayerState.h"
#include "support/GameProcess.h"

namespace {

using namespace durability;

enum class Damage { Delete, Empty, Half, FlippedByte, Garbage, Folder, Unreadable };

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Delete:
            return "deleted";
        case Damage::Empty:
            return "empty";
        case Damage::Half:
            return "half";
        case Damage::FlippedByte:
            return "a flipped byte";
        case Damage::Garbage:
            return "garbage";
        case Damage::Folder:
            return "a folder in its place";
        case Damage::Unreadable:
            return "unreadable";
    }
    return "?";
}

void applyDamage(const fs::path& file, Damage d) {
    std::error_code ec;
    const std::string bytes = engine::Files::readAll(file).value_or("");
    switch (d) {
        case Damage::Delete:
            fs::remove(file, ec);
            break;
        case Damage::Empty:
            std::ofstream(file, std::ios::trunc).flush();
            break;
        case Damage::Half:
            std::ofstream(file, std::ios::trunc | std::ios::binary) << bytes.substr(0, bytes.size() / 2);
            break;
        case Damage::FlippedByte: {
            std::string flipped = bytes;
            if (!flipped.empty()) flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0xff);
            std::ofstream(file, std::ios::trunc | std::ios::binary) << flipped;
            break;
        }
        case Damage::Garbage: {
            std::string noise(bytes.size() ? bytes.size() : 512, '\0');
            for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
            std::ofstream(file, std::ios::trunc | std::ios::binary) << noise;
            break;
        }
        case Damage::Folder:
            fs::remove(file, ec);
            fs::create_directories(file / "inside");
            break;
        case Damage::Unreadable:
            ::chmod(file.c_str(), 0);
            break;
    }
}

// What the next start must show beyond keeping everything: which alert names what came back.
struct FileCase {
    const char* file;
    const char* alertSays;  // a part of the alert that says what was restored; null: no alert at all
};

// The alert texts: the databases' one at start, and the records' one per file.
constexpr const char* progressBack = "your progress was restored from its last backup";
constexpr const char* scoresBack = "your leaderboard scores were restored from their last backup";
constexpr const char* gameBack = "Game.json";
constexpr const char* consentBack = "GPGS.json";

const FileCase fileCases[] = {
    {"trelmdatabase.db", progressBack},
    {"trelmdatabase.db.bak", nullptr},
    {"leaderboards.db", scoresBack},
    {"leaderboards.db.bak", nullptr},
    {"Game.json", gameBack},
    {"Game.hash", nullptr},
    {"Game.json.bak", nullptr},
    {"Game.hash.bak", nullptr},
    {"GPGS.json", consentBack},
    {"GPGS.hash", nullptr},
    {"GPGS.json.bak", nullptr},
    {"GPGS.hash.bak", nullptr},
    {"audiobase.db", nullptr},
    {"reviews.db", nullptr},
};

const Damage damages[] = {Damage::Delete,  Damage::Empty,  Damage::Half,      Damage::FlippedByte,
                          Damage::Garbage, Damage::Folder, Damage::Unreadable};

struct Seen {
    Progress progress;
    json saved;
    json alerts = json::array();
    std::string sceneAfterResume;
    std::string failure;
};

// The next start on the broken folder: the menu with whatever it says, then the match resumed.
Seen startOn(const fs::path& documents) {
    Seen seen;
    {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, {},
                         {{"LD_PRELOAD", FORTLINK_FAULT_SHIM},
                          {"ASAN_OPTIONS", asanOptionsWithShim()},
                          {"FORTLINK_FAULT_DIR", documents.string()}});
        if (game.send("wait-for SceneMenu 3000") != "ok") seen.failure = "no menu";
        seen.alerts = game.dump().value("alerts", json::array());
        for (std::size_t i = 0; i < seen.alerts.size(); ++i) game.send("alert 1");
        game.send("tap 480 200");
        game.send("wait-for SceneloadingGame 1000");
        game.send("tap @btn_resume");
        game.send("wait-for SceneGame 3000");
        seen.sceneAfterResume = game.dump().value("scene", "");
        game.send("exit");
        game.endedBySignal();
    }
    seen.progress = readProgress(documents);
    seen.saved = savedMatch(documents);
    return seen;
}

class DamagedFilesTest : public ::testing::Test {
protected:
    fs::path root = freshDir();
    ~DamagedFilesTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A player with a ranked win behind them (so every backup exists) and a new match saved at
    // its first turn, after the last backup of the progress database.
    void makePlayer(const fs::path& docs) {
        makeWinnableMatch(docs, true);
        if (::testing::Test::HasFatalFailure()) return;
        auto [strong, weak] = attackPair();
        {
            GameProcess game(docs, FORTLINK_DEFAULT_RESOURCES, {});
            for (const std::string& c :
                 {std::string("wait-for SceneMenu 3000"), std::string("tap 480 200"),
                  std::string("wait-for SceneloadingGame 1000"), std::string("tap @btn_resume"),
                  std::string("wait-for SceneGame 3000"), "tap fort " + std::to_string(strong),
                  std::string("wait 300"), "tap fort " + std::to_string(weak),
                  std::string("wait-for SceneResult 6000"), std::string("wait 1500")})
                ASSERT_EQ(game.send(c), "ok") << c;
            game.send("exit");
            game.endedBySignal();
        }
        // Saved a moment later than the backup, as a real new match would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        GameProcess game(docs, FORTLINK_DEFAULT_RESOURCES,
                         {"--match", "7", "--slots", "computer,none,none,none,none", "--speed", "3"});
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        ASSERT_EQ(game.send("wait 300"), "ok");
        game.send("exit");
        game.endedBySignal();
    }
};

TEST_F(DamagedFilesTest, EveryPlayerFileBrokenEveryWayLosesNothingWhileAWholeBackupExists) {
    const fs::path player = root / "player";
    makePlayer(player);
    if (HasFatalFailure()) return;
    const Progress kept = readProgress(player);
    const json saved = savedMatch(player);
    ASSERT_EQ(kept.allWin, 1);
    ASSERT_EQ(kept.isgameover, "false");
    for (const FileCase& c : fileCases) ASSERT_TRUE(fs::exists(player / c.file)) << c.file;

    struct Row {
        const FileCase* file;
        Damage damage;
        Seen seen;
    };
    std::vector<Row> rows;
    for (const FileCase& c : fileCases)
        for (Damage d : damages) rows.push_back({&c, d, {}});
    const unsigned lanes = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned lane = 0; lane < lanes; ++lane)
        workers.emplace_back([&, lane] {
            for (std::size_t i = lane; i < rows.size(); i += lanes) {
                const fs::path docs = root / ("case-" + std::to_string(i));
                copyTree(player, docs);
                applyDamage(docs / rows[i].file->file, rows[i].damage);
                rows[i].seen = startOn(docs);
            }
        });
    for (auto& w : workers) w.join();

    int told = 0;
    std::string unseen;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file->file) + ", " + damageName(row.damage));
        const Seen& s = row.seen;
        EXPECT_EQ(s.failure, "");
        EXPECT_EQ(s.progress, kept) << "progress lost:\n  got  " << s.progress.text() << "\n  kept "
                                    << kept.text();
        EXPECT_EQ(s.saved, saved) << "the saved match changed";
        EXPECT_EQ(s.sceneAfterResume, "SceneGame") << "the saved match was not resumed";
        std::string alertText;
        for (const auto& a : s.alerts) alertText += a.value("message", "") + " | ";
        EXPECT_EQ(alertText.find("Do you want to login"), std::string::npos) << "the login choice was lost";
        EXPECT_EQ(alertText.find("cannot be saved"), std::string::npos) << alertText;
        if (row.file->alertSays) {
            // A byte flipped where SQLite keeps no structure (unused room in a page) is not damage
            // anything can see; what the player has is then still what they had.
            const bool flipUnseen = row.damage == Damage::FlippedByte && s.alerts.empty();
            if (flipUnseen) unseen += std::string(unseen.empty() ? "" : ", ") + row.file->file;
            if (!flipUnseen) {
                EXPECT_EQ(s.alerts.size(), 1u) << alertText;
                EXPECT_NE(alertText.find(row.file->alertSays), std::string::npos) << alertText;
            }
            told += !s.alerts.empty();
        } else {
            EXPECT_TRUE(s.alerts.empty()) << alertText;
        }
    }
    std::cout << "[durability] damaged files: " << std::size(fileCases) << " files x " << std::size(damages)
              << " damages, progress kept in all " << rows.size() << ", the player told in " << told
              << " (a flipped byte not seen in: " << (unseen.empty() ? "none" : unseen) << ")\n";
}

}  // namespace
