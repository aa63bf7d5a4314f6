/*
 * Runs the update check against a loopback server that plays the store's lookup service, then
 * reads the effects from the log, alerts, notifications and opened addresses. The size of the
 * version difference decides the outcome: a major upgrade raises an alert that returns on resume,
 * a smaller one leaves a reminder when the player leaves, and an equal, lower or unreadable
 * version does neither. Since those later effects are triggered by app events, the tests emit the
 * events themselves while the harness keeps the checker alive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestPlatform.h"
#include "services/VersionControl.h"
#include "support/LoopbackServer.h"

namespace {

using services::VersionControl;
using testsupport::LoopbackServer;

// The maker page is the configured fallback and the track page comes from the store's answer. They
// differ so that a test can tell which of the two was opened.
const std::string makerPage = "https://store.test/maker";
const std::string trackPage = "https://store.test/app/fortlink";

// Both arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes.
std::string storeAnswer(const std::string& version, const std::string& page = trackPage) {
    return R"({"resultCount":1,"results":[{"version":")" + version + R"(","trackViewUrl":")" + page +
           R"("}]})";
}

// The checker is a member of the derived struct, so it is destroyed before the alerts, events and
// notifications of the base that it works with.
struct VersionCheckHarness : testsupport::TestPlatform {
    std::unique_ptr<VersionControl> vc;

    // The defaults describe the usual case, an iOS start that did not come from a notification.
    void start(const std::string& running, const std::string& lookupUrl, bool isIOS = true,
               const std::optional<engine::Notification>& launch = std::nullopt) {
        vc = std::make_unique<VersionControl>(
            VersionControl::Platform{log, alerts, events, system, notifications, http, files},
            VersionControl::Config{isIOS, running, lookupUrl, makerPage});
        vc->check("12345", launch);
        // The check returns before the answer is in. Pumping until the client is idle means that
        // callers can look at the results as soon as start returns.
        pumpNetwork();
    }
    // Only the checker's own lines are kept, so tests can compare the whole list without other log
    // output getting in the way.
    std::vector<std::string> vcLines() const { return linesWith("[VersionControl]"); }
};

TEST(VersionControl, ParsesVersionTexts) {
    // Parts that are not plain numbers are dropped, not read as zero, and the rest move up:
    // "1.x.3" gives 1, 3 and "-1.2" gives just 2. The result is then padded to three parts, while
    // a fourth is kept. Text without any number gives an empty version, which is not the same as
    // 0.0.0.
    struct Case {
        std::string text;
        VersionControl::Version want;
    } cases[] = {
        {"1.2", {1, 2, 0}}, {"1.2.0.5", {1, 2, 0, 5}}, {"2", {2, 0, 0}},    {"1.x.3", {1, 3, 0}}, {"", {}},
        {"beta", {}},       {"10.04.7", {10, 4, 7}},   {"1..2", {1, 2, 0}}, {"-1.2", {2, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionControl::parseVersion(c.text), c.want) << c.text;
}

TEST(VersionControl, ReadsBundleVersionFromPlistSkippingNestedValues) {
    auto xml = engine::Files::readAll(FORTLINK_TEST_FIXTURES "/services/Info.plist");
    ASSERT_TRUE(xml);
    EXPECT_EQ(VersionControl::bundleVersionFromPlist(*xml), "7.4.1");
    // A string outside a key's value is not taken for the version, and neither is the value of
    // CFBundleVersion in the next check.
    EXPECT_EQ(VersionControl::bundleVersionFromPlist("<plist><array><string>1.0</string></array></plist>"),
              std::nullopt);
    EXPECT_EQ(
        VersionControl::bundleVersionFromPlist("<dict><key>CFBundleVersion</key><string>1</string></dict>"),
        std::nullopt);
}

TEST(VersionControl, RunningVersionFallsBackToInfoPlistOnIOSOnly) {
    testsupport::TestPlatform t;
    VersionControl::Platform p{t.log, t.alerts, t.events, t.system, t.notifications, t.http, t.files};
    // A version supplied by the platform wins. Only when it is empty, and only on iOS, is the
    // plist read; elsewhere the running version stays unknown.
    EXPECT_EQ(VersionControl(p, {true, "", "", makerPage}).runningVersion(), "7.4.1");
    EXPECT_EQ(VersionControl(p, {true, "3.1", "", makerPage}).runningVersion(), "3.1");
    EXPECT_EQ(VersionControl(p, {false, "", "", makerPage}).runningVersion(), std::nullopt);
}

TEST(VersionControl, PostsTheAppIdAsTheLookupQuery) {
    // The id is joined with "?" or, if the address already has a query, with "&". It is
    // percent-encoded, so the "&" inside "12 345&x" becomes %26 and cannot begin a parameter of
    // its own.
    struct Case {
        std::string path, appId, requestLine;
    } cases[] = {
        {"/lookup", "12345", "POST /lookup?id=12345 HTTP/1.1"},
        {"/lookup?country=gb", "12 345&x", "POST /lookup?country=gb&id=12%20345%26x HTTP/1.1"},
    };
    for (const auto& c : cases) {
        LoopbackServer store(storeAnswer("1.0"));
        VersionCheckHarness h;
        // Built by hand because start() always checks the id 12345.
        h.vc = std::make_unique<VersionControl>(
            VersionControl::Platform{h.log, h.alerts, h.events, h.system, h.notifications, h.http, h.files},
            VersionControl::Config{true, "1.0", store.url(c.path), makerPage});
        h.vc->check(c.appId, std::nullopt);
        h.pumpNetwork();
        auto seen = store.seen();
        ASSERT_EQ(seen.size(), 1u) << c.path;
        EXPECT_EQ(seen[0].requestLine, c.requestLine);
        // The request is a POST, but the id travels in the query alone.
        EXPECT_EQ(seen[0].body, "");
    }
}

TEST(VersionControl, MajorUpgradeForcesAlertAgainOnEveryResume) {
    LoopbackServer store(storeAnswer("2.0"));
    VersionCheckHarness h;
    h.start("1.2", store.url());
    EXPECT_EQ(h.vcLines(), std::vector<std::string>{"[VersionControl]: [1.2][2.0] Major Upgrade!"});
    ASSERT_EQ(h.alerts.pending().size(), 1u);
    EXPECT_EQ(h.alerts.pending()[0].title, "Upgrade");
    EXPECT_EQ(h.alerts.pending()[0].message, "There's a major upgrade, you must upgrade now!");
    EXPECT_EQ(h.alerts.pending()[0].buttons, std::vector<std::string>{"OK"});

    // Buttons count from 1, so this presses the only one, "OK".
    ASSERT_TRUE(h.alerts.answer(1));
    EXPECT_EQ(h.system.openedAddresses(), std::vector<std::string>{trackPage});
    // Two rounds show that the alert comes back each time and not just after the first resume.
    for (int round = 0; round < 2; ++round) {
        h.events.emit(engine::AppEvents::Kind::Suspend);
        EXPECT_TRUE(h.alerts.pending().empty());
        h.events.emit(engine::AppEvents::Kind::Resume);
        ASSERT_EQ(h.alerts.pending().size(), 1u) << "round " << round;
        h.events.emit(engine::AppEvents::Kind::Resume);  // still up: no second copy behind it
        EXPECT_EQ(h.alerts.pending().size(), 1u);
        ASSERT_TRUE(h.alerts.answer(1));
    }
    // One address from the first answer and one from each of the two rounds.
    EXPECT_EQ(h.system.openedAddresses().size(), 3u);
    // The forced path uses alerts only and leaves no reminder.
    EXPECT_TRUE(h.notifications.pending().empty());
}

// The running 1.2 reads as 1.2.0, so 1.3 differs in the second part and 1.2.1 in the third. The
// log tells the two apart, but the reminder has the same wording for both.
TEST(VersionControl, MinorOrRevisionUpgradeLeavesReminderWhenLeaving) {
    for (std::string storeVersion : {"1.3", "1.2.1"}) {
        LoopbackServer store(storeAnswer(storeVersion));
        VersionCheckHarness h;
        h.start("1.2", store.url());
        std::string part = storeVersion == "1.3" ? "Minor" : "Revision";
        EXPECT_EQ(h.vcLines(), std::vector<std::string>{"[VersionControl]: [1.2][" + storeVersion + "] " +
                                                        part + " Upgrade!"});
        EXPECT_TRUE(h.alerts.pending().empty());
        EXPECT_TRUE(h.notifications.pending().empty()) << "nothing before the game goes to the background";

        // Moving the clock first shows that the reminder is timed from the departure and not from
        // the check: 30 seconds plus 1 gives the start plus 31.
        h.advanceSeconds(30);
        h.events.emit(engine::AppEvents::Kind::Suspend);
        auto pending = h.notifications.pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].alert, "There's a minor upgrade, you can upgrade now!");
        EXPECT_EQ(pending[0].badge, 1);
        EXPECT_EQ(pending[0].custom.at("url"), trackPage);
        EXPECT_EQ(pending[0].fireAt, testsupport::TestPlatform::startEpoch + 31);
        h.events.emit(engine::AppEvents::Kind::Resume);
        h.events.emit(engine::AppEvents::Kind::Suspend);  // only the first departure schedules
        EXPECT_EQ(h.notifications.pending().size(), 1u);

        // Sets the badge by hand so that the 0 expected below proves that delivery clears it.
        h.notifications.setBadge(1);
        // Brings the clock to second 31, the moment at which the reminder falls due.
        h.advanceSeconds(1);
        auto due = h.notifications.takeDue();
        ASSERT_TRUE(due);
        EXPECT_TRUE(h.notifications.deliver(*due));
        EXPECT_EQ(h.system.openedAddresses(), std::vector<std::string>{trackPage});
        EXPECT_EQ(h.notifications.badge(), 0);
        EXPECT_TRUE(h.notifications.pending().empty());
        EXPECT_FALSE(h.notifications.deliver(*due)) << "the handler removed itself";
    }
}

TEST(VersionControl, ClosingTheGameWithoutGoingToTheBackgroundAlsoLeavesTheReminder) {
    LoopbackServer store(storeAnswer("1.3"));
    VersionCheckHarness h;
    h.start("1.2", store.url());
    // No Suspend comes first here, so Exit alone must schedule the reminder. The clock has not
    // moved, hence the start plus 1.
    h.events.emit(engine::AppEvents::Kind::Exit);
    auto pending = h.notifications.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].custom.at("url"), trackPage);
    EXPECT_EQ(pending[0].fireAt, testsupport::TestPlatform::startEpoch + 1);
}

TEST(VersionControl, EqualOrLowerStoreVersionChangesNothing) {
    struct Case {
        std::string running, store, log;
    } cases[] = {
        {"1.2", "1.2", ""},
        {"1.2", "1.2.0", ""},
        {"1.2.0.5", "1.2.0", ""},
        {"1.3", "1.2", "[VersionControl]: [1.3][1.2] Minor Downgrade?"},
        {"2.0.1", "2.0.0", "[VersionControl]: [2.0.1][2.0.0] Revision Downgrade?"},
    };
    for (const auto& c : cases) {
        LoopbackServer store(storeAnswer(c.store));
        VersionCheckHarness h;
        h.start(c.running, store.url());
        // Proves that the lookup did take place, so an empty log means equal versions and not a
        // skipped check.
        EXPECT_EQ(store.seen().size(), 1u);
        std::vector<std::string> want;
        if (!c.log.empty()) want.push_back(c.log);
        EXPECT_EQ(h.vcLines(), want) << c.running << " vs " << c.store;
        // Leaving and returning are the moments when a reminder or a repeated alert would show up.
        h.events.emit(engine::AppEvents::Kind::Suspend);
        h.events.emit(engine::AppEvents::Kind::Resume);
        EXPECT_TRUE(h.alerts.pending().empty());
        EXPECT_TRUE(h.notifications.pending().empty());
    }
}

TEST(VersionControl, UnusableAnswersEndTheCheckQuietly) {
    // In turn: not JSON, an empty result list, no list, an array at the top level, a version
    // without numbers, and a result without a version.
    std::string bodies[] = {
        "<html>Service unavailable</html>",
        R"({"resultCount":0,"results":[]})",
        R"({"resultCount":1})",
        R"([{"version":"9.0"}])",
        R"({"results":[{"version":"beta"}]})",
        R"({"results":[{"trackViewUrl":"https://store.test/x"}]})",
    };
    for (const auto& body : bodies) {
        LoopbackServer store(body);
        VersionCheckHarness h;
        h.start("1.2", store.url());
        EXPECT_EQ(store.seen().size(), 1u) << body;
        EXPECT_TRUE(h.vcLines().empty()) << body;
        EXPECT_TRUE(h.alerts.pending().empty()) << body;
    }
    VersionCheckHarness h;
    // Covers a lookup that gets no connection at all, which must end as quietly as a bad answer.
    h.start("1.2", LoopbackServer::closedPortUrl());
    EXPECT_TRUE(h.vcLines().empty());
    EXPECT_TRUE(h.alerts.pending().empty());
}

// A refused page does not cancel the upgrade: the alert still appears, and its button opens the
// configured maker page in place of the address from the answer.
TEST(VersionControl, OpensOnlyHttpsStorePagesFromTheAnswer) {
    for (std::string page :
         {"http://store.test/app", "javascript:alert(1)", "file:///etc/passwd", "; rm -rf ~"}) {
        LoopbackServer store(storeAnswer("2.0", page));
        VersionCheckHarness h;
        h.start("1.2", store.url());
        ASSERT_TRUE(h.alerts.answer(1)) << page;
        EXPECT_EQ(h.system.openedAddresses(), std::vector<std::string>{makerPage}) << page;
    }
}

TEST(VersionControl, ChecksOnlyOnIOSWithAConfiguredSecureLookup) {
    // Offers a major upgrade, so a check that went ahead by mistake would raise an alert.
    LoopbackServer store(storeAnswer("2.0"));
    struct Case {
        bool isIOS;
        std::string url, log;
    } cases[] = {
        {false, store.url(), "[VersionControl]: Just for iOS."},
        {true, "", "[VersionControl]: No lookup service configured; the update check is skipped."},
        {true, "http://store.test/lookup",
         "[VersionControl]: The lookup address is refused: https only (plain http to this machine)."},
    };
    for (const auto& c : cases) {
        VersionCheckHarness h;
        h.start("1.2", c.url, c.isIOS);
        EXPECT_EQ(h.vcLines(), std::vector<std::string>{c.log});
        EXPECT_TRUE(h.alerts.pending().empty());
    }
    // Checked after all the cases: none of them sent a request.
    EXPECT_TRUE(store.seen().empty());
}

TEST(VersionControl, LaunchFromReminderOpensStorePageInsteadOfChecking) {
    LoopbackServer store(storeAnswer("2.0"));
    VersionCheckHarness h;
    h.notifications.setBadge(1);
    engine::Notification reminder;
    reminder.custom["url"] = trackPage;
    h.start("1.2", store.url(), true, reminder);
    // The store has 2.0 to offer, yet it is never asked: the address in the reminder is opened
    // directly and the badge is cleared.
    EXPECT_TRUE(store.seen().empty());
    EXPECT_EQ(h.system.openedAddresses(), std::vector<std::string>{trackPage});
    EXPECT_EQ(h.notifications.badge(), 0);

    // A fresh harness keeps the opened address and badge of the first launch out of this one. The
    // server is shared, so the single request seen must come from this second start.
    VersionCheckHarness other;
    other.start("1.2", store.url(), true, engine::Notification{});  // no url: not ours, check goes on
    EXPECT_EQ(store.seen().size(), 1u);
}

}  // namespace
