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

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/SqliteDb.h"
#include "persistence/database.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using durability::GameProcess;
using nlohmann::json;

fs::path freshDir() {
    std::string pattern = (fs::temp_directory_path() / "fortlink-durability-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
}

void touch(const fs::path& file) { std::ofstream(file) << ""; }

// What the progress database holds, read the way the next start reads it (a hot journal left
// by the kill is rolled back first).
struct Progress {
    std::string isgameover, isMultiplayer;
    int all = -1, allWin = -1, winnerNum = -1, helpNum = -1, isHelp = -1, level = -1, point = -1;
    std::vector<int> window;
    std::string luck;         // the luck totals row, as text
    std::string scores;       // every leaderboard's best and last value, as text
    int outbox = 0;           // posts not yet handed to the leaderboards
    int history = 0;          // matches kept in the history, each with its record
    bool backupSound = true;  // no backup, or one that passes quick_check

    bool sameCounters(const Progress& o) const {
        return all == o.all && allWin == o.allWin && winnerNum == o.winnerNum && helpNum == o.helpNum &&
               isHelp == o.isHelp && level == o.level && point == o.point && window == o.window;
    }
    bool operator==(const Progress& o) const {
        return sameCounters(o) && isgameover == o.isgameover && isMultiplayer == o.isMultiplayer &&
               luck == o.luck && scores == o.scores && outbox == o.outbox && history == o.history;
    }
    std::string text() const {
        std::ostringstream out;
        out << "isgameover=" << isgameover << " isMultiplayer=" << isMultiplayer << " all=" << all
            << " allWin=" << allWin << " winnerNum=" << winnerNum << " helpNum=" << helpNum
            << " isHelp=" << isHelp << " level=" << level << " point=" << point << " window=";
        for (int v : window) out << v;
        out << " luck=" << luck << " scores=" << scores << " outbox=" << outbox << " history=" << history;
        return out.str();
    }
};

std::string leaderboardScores(const fs::path& documents) {
    std::string text;
    if (!fs::exists(documents / "leaderboards.db")) return "none";
    persistence::SqliteDb board(documents / "leaderboards.db", persistence::SqliteDb::Access::ReadOnly);
    auto rows = board.prepare("SELECT leaderboard, best, last FROM scores ORDER BY leaderboard");
    while (rows.next())
        text += rows.columnText(0) + ":" + std::to_string(rows.columnInt(1)) + "/" +
                std::to_string(rows.columnInt(2)) + " ";
    auto keys = board.prepare("SELECT count(*) FROM deliveredPosts");
    if (keys.next()) text += "posts:" + std::to_string(keys.columnInt(0));
    return text;
}

Progress readProgress(const fs::path& documents) {
    engine::Log log(false);
    log.setCapture(true);
    engine::Files files(documents, documents);
    Progress p;
    {
        persistence::Database db(files, log, [] { return std::string("00000000-000000"); });
        p.isgameover = db.getisover("isgameover").value_or("?");
        p.isMultiplayer = db.getisover("isMultiplayer").value_or("?");
        p.all = db.getappHelp("all").value_or(-1);
        p.allWin = db.getappHelp("allWin").value_or(-1);
        p.winnerNum = db.getappHelp("winnerNum").value_or(-1);
        p.helpNum = db.getappHelp("helpNum").value_or(-1);
        p.isHelp = db.getappHelp("isHelp").value_or(-1);
        auto w = db.getwinner();
        p.level = w ? w->level : -1;
        p.point = w ? w->point : -1;
        p.window = db.getvectory();
        if (auto luck = db.getLuckTotals())
            p.luck = std::to_string(luck->attacks) + "/" + std::to_string(luck->captures) + "/" +
                     std::to_string(luck->expected);
        p.outbox = int(db.pendingPosts().size());
        p.history = int(db.historyList().size());
    }
    p.scores = leaderboardScores(documents);
    const fs::path backup = documents / persistence::Database::backupName;
    if (fs::exists(backup)) {
        persistence::SqliteDb copy(backup, persistence::SqliteDb::Access::ReadOnly);
        p.backupSound = copy.isOpen() && copy.quickCheck() == persistence::SqliteDb::Check::Ok;
    }
    return p;
}

// The saved match as the next start would decode it; null when it does not decode.
json savedMatch(const fs::path& documents) {
    auto text = engine::Files::readAll(documents / "Game.json");
    return text ? json::parse(*text, nullptr, false) : json();
}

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

// Fort 1 of map 7 and the first fort it links to.
std::pair<int, int> attackPair() {
    std::ifstream in(fs::path(FORTLINK_DEFAULT_RESOURCES) / "dat" / "maps.json");
    json maps = json::parse(in);
    return {1, maps["map_7"]["fort_1"]["road"][0].get<int>()};
}

class KillAtEverySyncTest : public ::testing::Test {
protected:
    fs::path root = freshDir();
    fs::path templateDocs = root / "template";

    ~KillAtEverySyncTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A real first match on map 7 against one computer, saved by the game at its first turn;
    // then the saved board is rewritten so that the player holds every fort but one, fort 1 has
    // ten troops and the fort linked to it is the computer's last, with one: one attack wins.
    void makeSavedMatch(bool consent = true) {
        {
            GameProcess game(templateDocs, FORTLINK_DEFAULT_RESOURCES,
                             {"--match", "7", "--slots", "computer,none,none,none,none", "--speed", "3"});
            ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
            // A fresh install first asks about the leaderboard login: yes, so results post scores too.
            game.send(consent ? "try alert 1" : "try alert 2");
            ASSERT_EQ(game.send("wait 300"), "ok");
            ASSERT_EQ(game.send("exit"), "ok");
            ASSERT_FALSE(game.endedBySignal());
        }
        json saved = savedMatch(templateDocs);
        ASSERT_TRUE(saved.is_object());
        auto [strong, weak] = attackPair();
        const std::size_t forts = saved["nodeTable"].size();
        json nodeTable = json::object();
        for (std::size_t no = 1; no <= forts; ++no) {
            const int n = int(no);
            nodeTable[std::to_string(no)] = {
                {"no", n}, {"flag", n == weak ? 2 : 1}, {"nodeNumber", n == strong ? 10 : 1}};
        }
        saved["nodeTable"] = nodeTable;
        saved["game"]["2"] = 1;
        std::ofstream(templateDocs / "Game.json") << saved.dump();
        ASSERT_EQ(readProgress(templateDocs).isgameover, "false");
    }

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
