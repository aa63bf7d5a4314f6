// The desktop's own platform services: local leaderboards and the local analytics file.
#include <gtest/gtest.h>

#include <fstream>

#include "TestPlatform.h"
#include "engine/AnalyticsService.h"
#include "services/LocalLeaderboards.h"

namespace {

using services::LocalLeaderboards;

// standings() reports the boards in this order, and the tests index into it.
std::vector<LocalLeaderboards::Board> boards() {
    return {{"kv001.leaderboard.001", "Level"},
            {"kv001.leaderboard.002", "Total wins"},
            {"kv001.leaderboard.003", "Points"}};
}

TEST(LocalLeaderboards, KeepsBestLastAndDatePerLeaderboardAcrossLaunches) {
    testsupport::TestPlatform t;
    {
        // The inner block ends this instance before the next one opens the same file, as a second
        // launch would.
        LocalLeaderboards lb(t.docs / "leaderboards.db", t.log, t.epoch, boards());
        lb.submitScore("kv001.leaderboard.001", 4);
        t.advanceSeconds(60);
        lb.submitScore("kv001.leaderboard.001", 3);  // a lower level later: best stays, last moves
        // Not one of the three boards, and its id holds a quote and SQL text. It must be handled
        // as plain data: board 003 stays without a score, and the table still takes the 250
        // submitted further down.
        lb.submitScore("kv001.leaderboard.003'); DROP TABLE scores; --", 1);
    }
    LocalLeaderboards lb(t.docs / "leaderboards.db", t.log, t.epoch, boards());
    auto s = lb.standings();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].best, 4);
    EXPECT_EQ(s[0].last, 3);
    // The date belongs to the last score, sent after 60 seconds, and not to the best one, sent at
    // the start.
    EXPECT_EQ(s[0].date, testsupport::TestPlatform::startEpoch + 60);
    EXPECT_EQ(s[1].best, std::nullopt);
    EXPECT_EQ(s[2].best, std::nullopt);
    lb.submitScore("kv001.leaderboard.003", 250);
    EXPECT_EQ(lb.standings()[2].best, 250);
}

TEST(LocalLeaderboards, LoginAnswersAtOnceAndShowOpensTheScreen) {
    testsupport::TestPlatform t;
    LocalLeaderboards lb(t.docs / "leaderboards.db", t.log, t.epoch, boards());
    std::optional<engine::LeaderboardService::Answer> answer;
    lb.init(engine::LeaderboardService::Provider::GameCenter, [&](const auto& a) { answer = a; });
    // Nothing runs between init() and this check, so the answer must come before init() returns.
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isError);
    EXPECT_FALSE(answer->data.empty());

    std::vector<LocalLeaderboards::Standing> shown;
    // Stands in for the real screen and keeps the standings it is handed. It must be set before
    // showScreen() is called.
    lb.setScreenOpener([&](const auto& s) { shown = s; });
    lb.submitScore("kv001.leaderboard.002", 7);
    lb.showScreen("leaderboards");
    // Boards without a score are passed on too: one was posted to, and three arrive.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].board.title, "Total wins");
    EXPECT_EQ(shown[1].best, 7);
}

TEST(AnalyticsService, RecordsSessionsLocallyWithTheKeyShortened) {
    testsupport::TestPlatform t;
    const std::string key = "ABCDEFGHIJ0123456789";
    {
        // Suspend and exit end a session, and resume starts a new one with its own length. The
        // first runs 90 s, the 10 s in the background count for neither, and the second runs from
        // 00:01:40 to 00:01:45. The repeated Exit finds no open session and adds no line.
        engine::AnalyticsService a(t.docs / "analytics.log", t.events, t.epoch, t.log);
        a.startSession(key);
        t.advanceSeconds(90);
        t.events.emit(engine::AppEvents::Kind::Suspend);
        t.advanceSeconds(10);
        t.events.emit(engine::AppEvents::Kind::Resume);
        t.advanceSeconds(5);
        t.events.emit(engine::AppEvents::Kind::Exit);
        t.events.emit(engine::AppEvents::Kind::Exit);
    }
    auto text = engine::Files::readAll(t.docs / "analytics.log");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "session start 2026-12-01T00:00:00Z key ABC...(20 chars)\n"
              "session end 2026-12-01T00:01:30Z after 90 s\n"
              "session start 2026-12-01T00:01:40Z key ABC...(20 chars)\n"
              "session end 2026-12-01T00:01:45Z after 5 s\n");
    // The log may hold the key's first three characters and its length, but not the key itself.
    EXPECT_EQ(text->find(key), std::string::npos);
}

}  // namespace

namespace {

TEST(LocalNotifications, ReminderOutlivesTheProcessAndIsTakenOnceDue) {
    testsupport::TestPlatform t;
    engine::Notification n;
    n.alert = "There's a minor upgrade, you can upgrade now!";
    n.badge = 1;
    n.custom["url"] = "https://store.test/app";
    // The delay is in seconds while the clock below counts milliseconds, so the reminder falls due
    // when nextClock reaches 1000.
    t.notifications.schedule(1, n);
    t.notifications.setBadge(1);

    // The next launch: a new store over the same file, on a clock that starts again from 0.
    int64_t nextClock = 0;
    // The lambda reads nextClock by reference, so setting the variable moves this store's time on.
    // Both launches count from the same start epoch, which lets the due time in the file keep its
    // meaning.
    engine::EpochTime later([&] { return nextClock; }, testsupport::TestPlatform::startEpoch);
    engine::LocalNotifications next(t.docs / "notifications.json", later, t.log);
    EXPECT_FALSE(next.takeDue()) << "not due yet";
    nextClock = 1000;
    auto due = next.takeDue();
    ASSERT_TRUE(due);
    EXPECT_EQ(due->custom.at("url"), "https://store.test/app");
    // The badge came through the file as well, and taking the reminder does not clear it.
    EXPECT_EQ(next.badge(), 1);
    EXPECT_FALSE(next.takeDue()) << "taken once";
}

TEST(LocalNotifications, DamagedFileMeansNothingPending) {
    testsupport::TestPlatform t;
    // The JSON breaks off in the middle, and what is there has entries of the wrong type. Reading
    // it must give an empty list, not an error.
    ASSERT_TRUE(engine::Files::writeAtomically(t.docs / "notifications.json",
                                               "{\"pending\": [1, {\"fireAt\": \"x\""));
    EXPECT_TRUE(t.notifications.pending().empty());
    EXPECT_FALSE(t.notifications.takeDue());
    // Scheduling still works afterwards and leaves just the new entry.
    t.notifications.schedule(0, {});
    EXPECT_EQ(t.notifications.pending().size(), 1u);
}

}  // namespace

// The scores are the player's too: every post leaves a backup, and a damaged file comes back
// from it at the next start.
TEST(LocalLeaderboards, ADamagedFileComesBackFromTheBackupOfTheLastPost) {
    testsupport::TestPlatform t;
    const auto file = t.docs / "leaderboards.db";
    {
        LocalLeaderboards lb(file, t.log, t.epoch, boards());
        lb.submitScore("kv001.leaderboard.003", 640);
    }
    {
        // Opening for both reading and writing keeps the file's length and starts at byte 0, so
        // only the first 100 bytes are overwritten. That is the whole SQLite header, without which
        // the file is no longer a database.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(100, 'x');
    }
    LocalLeaderboards lb(file, t.log, t.epoch, boards());
    // The outcome tells a restored backup from a newly created, empty database.
    EXPECT_EQ(lb.openOutcome(), persistence::SqliteDb::Outcome::RestoredBackup);
    EXPECT_EQ(lb.standings()[2].best, 640);
}
