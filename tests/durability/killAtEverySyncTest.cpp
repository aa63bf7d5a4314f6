// Nothing a player did is lost, whatever kills the game: the real binary, headless, runs a path
// of play once with the sync-point shim counting every fsync, fdatasync and rename, and then
// once more for every one of those points, killed there with SIGKILL. After each kill the game
// is started once more (to the menu and out, as the player's next start), and the files must
// then hold one of the two whole states, in everything a result changes: the one before the
// path (the match still resumable) or the one after it.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "durability/PlayerState.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/SqliteDb.h"
#include "persistence/database.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace durability;
using nlohmann::json;

struct PathRun {
    bool killed = false;
    long points = 0;  // sync points counted after the arm
    std::string failure;
};

// One run of the game: `before` brings it to the start of the path (not counted unless
// armAtStart), then the shim is armed and `path` is played, then the game is left to end.
struct Path {
    std::vector<std::string> launchArgs;
    std::vector<std::string> before;
    std::vector<std::string> path;
    bool armAtStart = false;
};

PathRun runPath(const Path& p, const fs::path& documents, long killAt, const fs::path& atArm = {}) {
    const fs::path arm = documents.string() + ".arm";
    const fs::path log = documents.string() + ".syncs";
    std::error_code ec;
    fs::remove(arm, ec);
    fs::remove(log, ec);
    if (p.armAtStart) touch(arm);
    PathRun run;
    {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, p.launchArgs,
                         {{"LD_PRELOAD", FORTLINK_SYNC_SHIM},
                          {"ASAN_OPTIONS", durability::asanOptionsWithShim()},
                          {"FORTLINK_SYNC_ARM", arm.string()},
                          {"FORTLINK_SYNC_LOG", log.string()},
                          {"FORTLINK_SYNC_KILL_AT", std::to_string(killAt)}});
        for (const std::string& command : p.before) {
            std::string answer = game.send(command);
            if (answer != "ok" && command.rfind("try ", 0) != 0) {
                run.failure = "'" + command + "' before the path: " + answer;
                break;
            }
        }
        if (!atArm.empty()) copyTree(documents, atArm);
        touch(arm);
        for (const std::string& command : p.path) {
            std::string answer = game.send(command);
            if (answer == "<no answer>") break;
            if (answer != "ok" && run.failure.empty()) run.failure = "'" + command + "': " + answer;
        }
        run.killed = game.endedBySignal();
    }
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) ++run.points;
    return run;
}

class KillAtEverySyncTest : public ::testing::Test {
protected:
    fs::path root = freshDir();
    fs::path templateDocs = root / "template";

    ~KillAtEverySyncTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void makeSavedMatch(bool consent) { makeWinnableMatch(templateDocs, consent); }

    static Path resumeThen(std::vector<std::string> path) {
        Path p;
        p.before = {"wait-for SceneMenu 3000",
                    "try alert 2",
                    "wait 600",
                    "tap 480 200",
                    "wait-for SceneloadingGame 1000",
                    "tap @btn_resume",
                    "wait-for SceneGame 3000",
                    "wait 300"};
        p.path = std::move(path);
        return p;
    }

    static Path wonMatch() {
        auto [strong, weak] = attackPair();
        return resumeThen({"tap fort " + std::to_string(strong), "wait 300",
                           "tap fort " + std::to_string(weak), "wait-for SceneResult 6000", "wait 1500",
                           "exit"});
    }

    static Path lostMatch() {
        return resumeThen({"tap @btn_pause", "wait-for ScenePause 1000", "wait 600", "tap @btn_restart",
                           "alert 1", "wait-for SceneResult 1000", "wait 1500", "exit"});
    }

    // How the kills of one path came out: the states each next start found.
    struct Tally {
        long points = 0, before = 0, after = 0, half = 0;
        std::string text() const {
            return std::to_string(points) + " sync points: " + std::to_string(before) + " before, " +
                   std::to_string(after) + " after, " + std::to_string(half) + " half";
        }
    };
    enum class Found { Before, After, Half };

    // The player's next start after a kill: to the menu (where a restored file is reported and
    // queued posts are sent) and out again.
    static void nextStart(const fs::path& documents) {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, {});
        game.send("wait-for SceneMenu 3000");
        game.send("exit");
        game.endedBySignal();
    }

    // Runs the path whole once (its points counted, its end state kept), then killed at each
    // point in turn, each kill followed by a next start; `judge` classifies every state left.
    Tally killAtEveryPoint(const Path& path, const fs::path& start,
                           const std::function<Found(long k, const fs::path& left, const fs::path& atArm,
                                                     const fs::path& end)>& judge) {
        const fs::path end = root / "end", atArm = root / "at-arm", docs = root / "run";
        copyTree(start, end);
        PathRun full = runPath(path, end, 0, atArm);
        EXPECT_TRUE(full.failure.empty()) << full.failure;
        EXPECT_FALSE(full.killed);
        EXPECT_GT(full.points, 0);
        if (std::getenv("FORTLINK_SYNC_VERBOSE"))
            std::cout << engine::Files::readAll(end.string() + ".syncs").value_or("") << std::flush;
        Tally tally;
        tally.points = full.points;
        for (long k = 1; k <= full.points; ++k) {
            copyTree(start, docs);
            PathRun run = runPath(path, docs, k);
            EXPECT_TRUE(run.killed) << "point " << k << " of " << full.points
                                    << " was never reached: the path did not repeat itself";
            if (!run.killed) break;
            nextStart(docs);
            switch (judge(k, docs, atArm, end)) {
                case Found::Before:
                    ++tally.before;
                    break;
                case Found::After:
                    ++tally.after;
                    break;
                case Found::Half:
                    ++tally.half;
                    break;
            }
            if (::testing::Test::HasFailure()) break;
        }
        return tally;
    }

    // A kill during a result leaves the match resumable as it was, or the result whole: ranking,
    // counters, window, flags, luck totals and leaderboard scores, with nothing left queued.
    Found resultIsWholeOrAbsent(long k, const fs::path& left, const fs::path& atArm, const fs::path& end) {
        const Progress got = readProgress(left), before = readProgress(atArm), after = readProgress(end);
        EXPECT_NE(before, after) << "the path changed nothing";
        EXPECT_EQ(after.outbox, 0) << "the whole path left posts unsent";
        EXPECT_TRUE(got.backupSound) << "kill at point " << k << ": the database backup is damaged";
        if (got == after) return Found::After;
        if (got == before && savedMatch(left) == savedMatch(atArm)) return Found::Before;
        ADD_FAILURE() << "kill at point " << k << " left a state that is neither before nor after:\n  got    "
                      << got.text() << "\n  before " << before.text() << "\n  after  " << after.text();
        return Found::Half;
    }

    Tally everyKillOfAResult(const Path& path) {
        return killAtEveryPoint(path, templateDocs,
                                [this](long k, const fs::path& l, const fs::path& a, const fs::path& e) {
                                    return resultIsWholeOrAbsent(k, l, a, e);
                                });
    }
};

TEST_F(KillAtEverySyncTest, AWonMatchKilledAtAnySyncIsStillResumableOrRankedWhole) {
    makeSavedMatch(true);
    if (HasFatalFailure()) return;
    const Tally tally = everyKillOfAResult(wonMatch());
    const Progress after = readProgress(root / "end");
    EXPECT_EQ(after.isgameover, "true");
    EXPECT_EQ(after.allWin, 1);
    EXPECT_EQ(after.history, 1) << "the match is kept in the history with its result";
    EXPECT_EQ(after.luck.rfind("1/1/", 0), 0u) << after.luck;  // the winning attack joined the totals
    EXPECT_EQ(after.scores,
              "GPGS-LEADERBOARD-LEVEL:1/1 GPGS-LEADERBOARD-POINTS:212/212 GPGS-LEADERBOARD-WINS:1/1 posts:3")
        << "level, wins and points each posted once";
    EXPECT_GT(tally.before, 0);
    EXPECT_GT(tally.after, 0);
    // The backup made after the result holds the result.
    const fs::path backupOnly = root / "backup-only";
    fs::create_directories(backupOnly);
    fs::copy_file(root / "end" / persistence::Database::backupName,
                  backupOnly / persistence::Database::fileName);
    fs::copy_file(root / "end" / "leaderboards.db", backupOnly / "leaderboards.db");
    EXPECT_EQ(readProgress(backupOnly), after);
    std::cout << "[durability] won match, consent yes: " << tally.text() << "\n";
}

TEST_F(KillAtEverySyncTest, ALostMatchKilledAtAnySyncIsStillResumableOrRankedWhole) {
    makeSavedMatch(true);
    if (HasFatalFailure()) return;
    const Tally tally = everyKillOfAResult(lostMatch());
    const Progress after = readProgress(root / "end");
    EXPECT_EQ(after.isgameover, "true");
    EXPECT_EQ(after.all, 1);
    EXPECT_EQ(after.allWin, 0);
    EXPECT_EQ(after.history, 1) << "the given-up match is kept in the history with its result";
    EXPECT_EQ(after.scores, "GPGS-LEADERBOARD-LEVEL:1/1 GPGS-LEADERBOARD-POINTS:197/197 posts:2")
        << "level and points each posted once";
    std::cout << "[durability] lost match, consent yes: " << tally.text() << "\n";
}

// Declined, the scores are not posted (nothing is logged in), and nothing waits for them either.
TEST_F(KillAtEverySyncTest, AWonMatchWithTheLoginDeclinedKilledAtAnySyncIsResumableOrRankedWhole) {
    makeSavedMatch(false);
    if (HasFatalFailure()) return;
    const Tally tally = everyKillOfAResult(wonMatch());
    const Progress after = readProgress(root / "end");
    EXPECT_EQ(after.allWin, 1);
    EXPECT_EQ(after.outbox, 0);
    std::cout << "[durability] won match, consent no: " << tally.text() << "\n";
}

// After a ranked match the record still holds that finished match. A new match killed at any
// point of its start and first save must never have the menu offer the finished one.
TEST_F(KillAtEverySyncTest, ANewMatchKilledAtItsFirstSaveNeverOffersTheFinishedOne) {
    makeSavedMatch(true);
    if (HasFatalFailure()) return;
    const fs::path ranked = root / "ranked";
    copyTree(templateDocs, ranked);
    PathRun won = runPath(wonMatch(), ranked, 0);
    ASSERT_TRUE(won.failure.empty()) << won.failure;
    ASSERT_EQ(readProgress(ranked).isgameover, "true");
    const json finished = savedMatch(ranked);

    Path newMatch;
    newMatch.launchArgs = {"--match", "3", "--slots", "computer,none,none,none,none"};
    newMatch.path = {"wait-for SceneGame 3000", "try alert 2", "wait 300", "exit"};
    newMatch.armAtStart = true;
    const Tally tally = killAtEveryPoint(
        newMatch, ranked, [&](long k, const fs::path& left, const fs::path&, const fs::path& end) {
            const Progress got = readProgress(left), before = readProgress(ranked), after = readProgress(end);
            EXPECT_EQ(after.isgameover, "false");
            EXPECT_TRUE(got.sameCounters(before)) << "kill at point " << k << ": " << got.text();
            if (got.isgameover != "false") return Found::Before;  // the new match had not been kept yet
            json offered = savedMatch(left);
            EXPECT_NE(offered, finished) << "kill at point " << k << ": the finished match is offered again";
            EXPECT_EQ(offered, savedMatch(end))
                << "kill at point " << k << ": the offered match is not the new one";
            return offered == savedMatch(end) ? Found::After : Found::Half;
        });
    std::cout << "[durability] new match's first save: " << tally.text() << "\n";
}

}  // namespace
