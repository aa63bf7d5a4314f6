/*
 * Checks how login, the consent question, posting and screen opening behave on devices that differ
 * in the two flags of their Config. Each test owns one TestPlatform and builds Launch objects over
 * it, so alerts, log and documents carry over from one launch to the next while the objects inside
 * a Launch start anew. Calling init either logs in or raises the question; a test answers that by
 * button number, then reads the login state, the number of screens opened and the best value on a
 * board.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestPlatform.h"
#include "persistence/RecordStore.h"
#include "services/LocalLeaderboards.h"
#include "services/gameCenter.h"

namespace {

using services::gameCenter;

// Compared with the alert's whole text, so it has to change together with the wording the service
// shows.
const std::string consentQuestion =
    "Do you want to login to the Google Play Game Services for leaderboards "
    "and achievements?";

// One launch of the game over a documents folder that outlives it.
struct Launch {
    // Members are built in declaration order, which puts store and leaderboards before gc, since
    // gc is handed both.
    Launch(testsupport::TestPlatform &t, gameCenter::Config device)
        : store(t.files, t.log, t.alerts, t.system, t.events),
          leaderboards(t.docs / "leaderboards.db", t.log, t.epoch,
                       {{"kv001.leaderboard.001", "Level"}, {"GPGS-LEVEL", "Level"}}),
          gc({t.log, t.alerts, store, &leaderboards}, device) {
        // The callback captures this, so a Launch has to stay at the address where it was built.
        leaderboards.setScreenOpener([this](const auto &) { ++screensOpened; });
        settings.set("gpgsLeaderboard1", "GPGS-LEVEL");
    }
    void postLevel(double level) { gc.request("setHighScore", gameCenter::leaderboard(1, settings), level); }
    // The index follows the order of the identifiers given to leaderboards: 0 is
    // kv001.leaderboard.001 and 1 is GPGS-LEVEL. The result is empty while nothing has been posted
    // there.
    std::optional<double> best(size_t board) const { return leaderboards.standings()[board].best; }

    persistence::RecordStore store;
    services::LocalLeaderboards leaderboards;
    gameCenter gc;
    engine::Settings settings;
    int screensOpened = 0;
};

bool consentAsked(const engine::Alerts &alerts) {
    for (const auto &a : alerts.pending())
        if (a.message == consentQuestion) return true;
    return false;
}

constexpr gameCenter::Config google{false, true};
constexpr gameCenter::Config iOS{true, false};

TEST(gameCenter, DeclinedConsentIsNotAskedAtStartButAgainFromTheButton) {
    // Declared outside the inner block so that the first launch is destroyed while its documents
    // stay for the second.
    testsupport::TestPlatform t;
    {
        Launch first(t, google);
        first.gc.init(true, true);
        ASSERT_TRUE(consentAsked(t.alerts));
        ASSERT_EQ(t.alerts.pending().size(), 1u);
        EXPECT_EQ(t.alerts.pending()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
        // Buttons are counted from 1, so 2 is No and 1 is Yes.
        ASSERT_TRUE(t.alerts.answer(2));
        EXPECT_FALSE(first.gc.isLoggedToGC());
    }
    Launch second(t, google);
    second.gc.init(true, true);
    EXPECT_TRUE(t.alerts.pending().empty()) << "a player who declined is not asked at start";
    EXPECT_FALSE(second.gc.isLoggedToGC());

    int caughtUp = 0;
    // The expectation inside runs at the moment of the callback, which is how the order of
    // catching up and opening is checked.
    second.gc.setCatchUp([&] {
        EXPECT_EQ(second.screensOpened, 0) << "posted before the board opens";
        ++caughtUp;
    });
    second.gc.show("leaderboards");
    second.gc.show("leaderboards");  // a second press while the question is up adds nothing
    ASSERT_EQ(t.alerts.pending().size(), 1u);
    ASSERT_TRUE(t.alerts.answer(1));
    EXPECT_TRUE(second.gc.isLoggedToGC());
    EXPECT_EQ(caughtUp, 1) << "what the player holds is posted once the late login succeeds";
    EXPECT_EQ(second.screensOpened, 1) << "the press that logs in opens the board then";
    second.gc.show("leaderboards");
    EXPECT_EQ(second.screensOpened, 2);
    EXPECT_EQ(caughtUp, 1) << "a press while logged in posts nothing more";

    // No alert is answered in this launch, so its login can come only from the Yes recorded during
    // the second one.
    Launch third(t, google);
    third.gc.init(true, true);
    EXPECT_TRUE(t.alerts.pending().empty());
    EXPECT_TRUE(third.gc.isLoggedToGC()) << "consent is kept in the record";
}

TEST(gameCenter, PostWhileLoggedOutIsDroppedNotQueued) {
    struct Case {
        gameCenter::Config device;
        size_t board;  // where this device's identifier is kept
    } cases[] = {{iOS, 0}, {google, 1}};
    for (const auto &c : cases) {
        testsupport::TestPlatform t;
        Launch l(t, c.device);
        // Posted before init and so before login. Had it been queued, the board would show 3 at
        // the first check below.
        l.postLevel(3);
        l.gc.init(true, true);
        // The iOS case is logged in by init alone; the Google case waits for Yes.
        if (c.device.isGoogle) {
            ASSERT_TRUE(t.alerts.answer(1));
        }
        ASSERT_TRUE(l.gc.isLoggedToGC());
        EXPECT_EQ(l.best(c.board), std::nullopt) << "the early post was dropped";
        l.postLevel(5);
        EXPECT_EQ(l.best(c.board), 5);
        // 1 - board picks the other of the two boards, 0 for 1 and 1 for 0.
        EXPECT_EQ(l.best(1 - c.board), std::nullopt) << "only this device's identifier is posted";
    }
}

TEST(gameCenter, DamagedConsentRecordLogsInWithoutAsking) {
    testsupport::TestPlatform t;
    // Both files are planted before the Launch exists, so its store meets them as if an earlier
    // run had left them.
    ASSERT_TRUE(engine::Files::writeAtomically(t.docs / "GPGS.json", R"({"isInited":true,"GGC":false})"));
    ASSERT_TRUE(engine::Files::writeAtomically(t.docs / "GPGS.hash", "{}"));
    Launch l(t, google);
    l.gc.init(true, true);
    EXPECT_FALSE(consentAsked(t.alerts));
    EXPECT_TRUE(l.gc.isLoggedToGC());
    EXPECT_EQ(engine::Files::readAll(t.docs / "GPGS.json"), R"({"isInited":true,"GGC":false})")
        << "the stand-in is never saved";
}

TEST(gameCenter, AmazonAndNookDevicesDoNothing) {
    testsupport::TestPlatform t;
    // With both flags false the device is neither of the two kinds, and the zero and empty results
    // below must hold although init, show and a post were each tried.
    Launch l(t, {false, false});
    l.gc.init(true, true);
    l.gc.show("leaderboards");
    l.postLevel(4);
    EXPECT_TRUE(t.alerts.pending().empty());
    EXPECT_FALSE(l.gc.isLoggedToGC());
    EXPECT_EQ(l.screensOpened, 0);
    EXPECT_EQ(l.best(0), std::nullopt);
    EXPECT_EQ(l.best(1), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(t.docs / "GPGS.json"));
}

TEST(gameCenter, UnknownScreenNameIsLoggedOnly) {
    testsupport::TestPlatform t;
    Launch l(t, iOS);
    l.gc.init(true, true);
    l.gc.show("friends");
    EXPECT_TRUE(t.log.contains("error, unknown game center request."));
    EXPECT_EQ(l.screensOpened, 0);
    // A known name still opens a screen, which shows that the zero above came from the name and
    // not from a failed login.
    l.gc.show("leaderboards");
    EXPECT_EQ(l.screensOpened, 1);
}

}  // namespace
