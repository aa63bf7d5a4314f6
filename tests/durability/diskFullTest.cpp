// A disk that fills up in the middle of a result: the real game, headless, wins a resumed match
// while the fault shim lets its writes into the documents folder add only so many bytes, for
// every budget from 1 KiB to 64 KiB. Whatever the budget, the next start (with room again) finds
// the result whole or not stored at all, the player was told once when a write failed, and a
// result that was not stored is credited exactly once when the match is won again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <iostream>
#include <thread>

#include "durability/PlayerState.h"
#include "support/GameProcess.h"

namespace {

using namespace durability;

constexpr int fullDiskStepBytes = 1024;
constexpr int fullDiskLargestBytes = 64 * 1024;

std::vector<std::string> resumeAndWin() {
    auto [strong, weak] = attackPair();
    return {"wait-for SceneMenu 3000",
            "try alert 2",
            "wait 600",
            "tap 480 200",
            "wait-for SceneloadingGame 1000",
            "tap @btn_resume",
            "wait-for SceneGame 3000",
            "wait 300",
            "arm",
            "tap fort " + std::to_string(strong),
            "wait 300",
            "tap fort " + std::to_string(weak),
            "wait-for SceneResult 6000",
            "wait 1500"};
}

struct FullRun {
    int toldFull = 0;  // alerts up at the end saying the progress cannot be saved
    bool writeRefused = false;
    std::string failure;
};

// Plays the win with `budget` bytes of room once armed (no limit when negative).
FullRun winWithRoom(const fs::path& documents, long budget) {
    const fs::path arm = documents.string() + ".arm", refusals = documents.string() + ".enospc";
    std::error_code ec;
    fs::remove(arm, ec);
    fs::remove(refusals, ec);
    std::map<std::string, std::string> env;
    if (budget >= 0)
        env = {{"LD_PRELOAD", FORTLINK_FAULT_SHIM},
               {"ASAN_OPTIONS", asanOptionsWithShim()},
               {"FORTLINK_FAULT_DIR", documents.string()},
               {"FORTLINK_FAULT_ARM", arm.string()},
               {"FORTLINK_FAULT_LOG", refusals.string()},
               {"FORTLINK_FAULT_WRITE_BUDGET", std::to_string(budget)}};
    FullRun run;
    GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, {}, env);
    for (const std::string& command : resumeAndWin()) {
        if (command == "arm") {
            touch(arm);
            continue;
        }
        const std::string answer = game.send(command);
        if (answer != "ok" && command.rfind("try ", 0) != 0 && run.failure.empty())
            run.failure = "'" + command + "': " + answer;
    }
    const json screen = game.dump();
    for (const auto& alert : screen.value("alerts", json::array()))
        if (alert.value("message", "").find("cannot be saved") != std::string::npos) ++run.toldFull;
    game.send("exit");
    game.endedBySignal();
    run.writeRefused = fs::exists(refusals);
    return run;
}

void nextStartWithRoom(const fs::path& documents) {
    GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, {});
    game.send("wait-for SceneMenu 3000");
    game.send("exit");
    game.endedBySignal();
}

class DiskFullTest : public ::testing::Test {
protected:
    fs::path root = freshDir();
    ~DiskFullTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

TEST_F(DiskFullTest, AResultOnAFillingDiskIsWholeOrAbsentAndNeverCreditedTwice) {
    const fs::path templateDocs = root / "template";
    makeWinnableMatch(templateDocs, true);
    if (HasFatalFailure()) return;
    const Progress before = readProgress(templateDocs);
    const fs::path unlimited = root / "unlimited";
    copyTree(templateDocs, unlimited);
    ASSERT_EQ(winWithRoom(unlimited, -1).failure, "");
    const Progress after = readProgress(unlimited);
    ASSERT_NE(before, after);

    // The budgets are independent runs of the game: a few at a time, each in its own folder.
    struct Outcome {
        long budget = 0;
        FullRun run;
        Progress got, again;
        bool offered = false;
    };
    std::vector<Outcome> outcomes;
    for (long budget = fullDiskStepBytes; budget <= fullDiskLargestBytes; budget += fullDiskStepBytes)
        outcomes.push_back({budget, {}, {}, {}, false});
    const unsigned lanes = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned lane = 0; lane < lanes; ++lane)
        workers.emplace_back([&, lane] {
            for (std::size_t i = lane; i < outcomes.size(); i += lanes) {
                Outcome& o = outcomes[i];
                const fs::path docs = root / ("budget-" + std::to_string(o.budget));
                copyTree(templateDocs, docs);
                o.run = winWithRoom(docs, o.budget);
                nextStartWithRoom(docs);
                o.got = readProgress(docs);
                o.offered = o.got.isgameover == "false";
                if (o.offered) {
                    // Not stored: the match is still there to win, and winning it counts once.
                    winWithRoom(docs, -1);
                    o.again = readProgress(docs);
                }
            }
        });
    for (auto& w : workers) w.join();

    int stored = 0, notStored = 0, refused = 0;
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE("room for " + std::to_string(o.budget) + " bytes");
        EXPECT_EQ(o.run.failure, "");
        if (o.run.writeRefused) ++refused;
        EXPECT_EQ(o.run.toldFull, o.run.writeRefused ? 1 : 0)
            << "the player is told once when a write failed";
        if (o.got == after) {
            ++stored;
            continue;
        }
        ++notStored;
        EXPECT_EQ(o.got, before) << "half a result:\n  got    " << o.got.text() << "\n  before "
                                 << before.text() << "\n  after  " << after.text();
        EXPECT_TRUE(o.offered);
        EXPECT_EQ(o.again, after) << "won again: " << o.again.text();
    }
    EXPECT_GT(notStored, 0) << "no budget was small enough to stop the result";
    EXPECT_GT(stored, 0) << "no budget was large enough for the result";
    std::cout << "[durability] full disk, " << outcomes.size() << " budgets from " << fullDiskStepBytes
              << " to " << fullDiskLargestBytes << " bytes in steps of " << fullDiskStepBytes << ": "
              << stored << " stored whole, " << notStored << " not stored, 0 half; writes refused in "
              << refused << "\n";
}

// A file-size limit (ulimit -f) is a full disk by another name: the write that crosses it fails,
// and the game must not be killed by the signal that comes with it half-way through a backup.
// A temporary file left by an earlier cut write is cleared at start.
TEST_F(DiskFullTest, AFileSizeLimitIsAFailedWriteAndLeavesNoTemporaryFile) {
    const fs::path docs = root / "limited";
    makeWinnableMatch(docs, true);
    if (HasFatalFailure()) return;
    const Progress before = readProgress(docs);
    std::ofstream(docs / "trelmdatabase.db.bak.tmp") << "left by a write that was cut short";
    bool killed = false;
    {
        // The limit is inherited by the game only: set for the fork, then put back at once.
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        rlimit small = was;
        small.rlim_cur = 40 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        GameProcess game(docs, FORTLINK_DEFAULT_RESOURCES, {});
        setrlimit(RLIMIT_FSIZE, &was);
        for (const std::string& command : resumeAndWin())
            if (command != "arm") game.send(command);
        game.send("exit");
        killed = game.endedBySignal();
    }
    EXPECT_FALSE(killed) << "the game died of the file-size limit";
    for (const auto& entry : fs::directory_iterator(docs))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    nextStartWithRoom(docs);
    const Progress got = readProgress(docs);
    EXPECT_TRUE(got == before || got.allWin == 1) << got.text();
    EXPECT_TRUE(got.backupSound);
}

}  // namespace
