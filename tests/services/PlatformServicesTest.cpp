// The services as start-up builds them over a headless runtime: the network answer arrives
// through the runtime's frames, the leaderboard screen takes touches through the runtime's input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestPlatform.h"
#include "services/PlatformServices.h"
#include "support/LoopbackServer.h"

namespace {

using services::PlatformServices;

// Members depend on those declared above them: the runtime takes the platform, assets and audio,
// and the records take parts of the runtime. The services need all of these plus filled settings
// and device facts, so they are created last, in the constructor body, and are destroyed first.
struct Game {
    testsupport::TestPlatform t;  // for its documents folder and fixture files
    engine::FixedAssets assets;
    engine::SilentAudioDevice audio;
    engine::Runtime rt;
    engine::Settings settings;
    services::RuntimeEnvironment RE;
    persistence::RecordStore records{t.files, t.log, rt.alerts, rt.system, rt.appEvents};
    std::unique_ptr<PlatformServices> services;

    // The profile name must be one that DeviceProfiles knows, since the result of find is
    // dereferenced unchecked.
    explicit Game(const std::string& profile, const std::string& lookupUrl = "")
        : rt(t.log, t.files, assets, audio, {*engine::DeviceProfiles::find(profile), 1}) {
        settings.loadText(R"({"storeAppId":"12345","makerStorePage":"https://store.test/maker",
            "storeWebHost":"store.test","gpgsLeaderboard1":"GPGS-LEVEL","analyticsKeyIOS":"IOSKEY0123456789ABCD",
            "analyticsKeyOther":"OTHERKEY0123456789AB","nookProductNumber":"","targetStore":""})");
        settings.set("lookupUrl", lookupUrl);
        // Must be set before the services are built. Against a store answer of 2.0 this version
        // makes a major upgrade.
        rt.device.appVersion = "1.2";
        const auto& d = rt.device;
        RE = services::RuntimeEnvironment::fromFacts({d.environment, d.platformName, d.model, d.targetStore});
        services = std::make_unique<PlatformServices>(
            PlatformServices::Needs{rt, settings, RE, records, testsupport::TestPlatform::startEpoch});
    }
    // Gives up after 500 frames, so an answer that never arrives fails the caller's assertion
    // instead of hanging the test. The condition is evaluated once more at the end to report the
    // outcome.
    bool framesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) rt.frame(16);
        return done();
    }
};

TEST(PlatformServices, LookupAnswerArrivesThroughTheRuntimeFrames) {
    testsupport::LoopbackServer store(
        R"({"results":[{"version":"2.0","trackViewUrl":"https://store.test/app"}]})");
    Game g("iPhone", store.url());
    ASSERT_TRUE(g.RE.isIOS);
    // This only starts the lookup; the alert appears during the frames that follow.
    g.services->versionControlCheck("12345", {});
    ASSERT_TRUE(g.framesUntil([&] { return !g.rt.alerts.pending().empty(); }));
    EXPECT_EQ(g.rt.alerts.pending()[0].title, "Upgrade");
    g.rt.suspend();
    g.rt.resume();
    // Resuming raises the upgrade alert again only when it is no longer up, so there is still just
    // one.
    EXPECT_EQ(g.rt.alerts.pending().size(), 1u);
}

TEST(PlatformServices, DesktopPostsToLocalLeaderboardsAndShowsThem) {
    Game g("Desktop");
    // The desktop profile counts as a Google device, which decides the services it gets.
    ASSERT_TRUE(g.RE.isGoogle);
    g.services->gameNetworkInit();
    ASSERT_EQ(g.rt.alerts.pending().size(), 1u);  // the consent question, first start
    ASSERT_TRUE(g.rt.alerts.answer(1));
    g.services->gameNetwork.request("setHighScore", services::gameCenter::leaderboard(1, g.settings), 4);
    g.services->gameNetworkShow("leaderboards");
    ASSERT_TRUE(g.services->leaderboardScreen.isShowing());
    // Boards are numbered from 1 but standings are indexed from 0, so the score posted to board 1
    // is found in entry 0.
    EXPECT_EQ(g.services->leaderboards.standings()[0].best, 4);
    EXPECT_EQ(g.rt.dump()["services"]["leaderboardsShowing"], true);

    auto close = g.services->leaderboardScreen.closeButtonCenter();
    ASSERT_TRUE(close);
    g.rt.input.tap(close->x, close->y);
    EXPECT_FALSE(g.services->leaderboardScreen.isShowing());
}

TEST(PlatformServices, LaunchWithNotificationOpensTheStoredReminder) {
    testsupport::LoopbackServer store(R"({"results":[{"version":"2.0"}]})");
    // The store offers 2.0 against the running 1.2, so a lookup would have had an upgrade to
    // report.
    Game g("iPhone", store.url());
    engine::Notification n;
    n.custom["url"] = "https://store.test/app";
    g.services->notifications.schedule(1, n);
    g.rt.frame(1000);
    g.services->versionControlCheck("12345", {"--notification"});
    // The launch argument carries no address, so the page opened here can only come from the
    // stored reminder. Opening it also uses the reminder up, as the last check shows.
    EXPECT_EQ(g.rt.system.openedAddresses(), std::vector<std::string>{"https://store.test/app"});
    EXPECT_FALSE(g.services->http.busy()) << "no lookup on a launch from a reminder";
    EXPECT_TRUE(g.services->notifications.pending().empty());
}

}  // namespace
