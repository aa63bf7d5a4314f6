#include "services/PlatformServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/BuildInfo.h"

namespace services {

namespace {

// The platform's version text: the device facts' (--app-version), else the build's own.
std::string runningVersionText(const engine::DeviceInfo& device) {
    return device.appVersion.empty() ? buildVersion() : device.appVersion;
}

// How often the web requests are moved on, and how long one step may wait for the network while
// a request is out: a millisecond a frame keeps a headless run's answers arriving within a few
// scripted frames and costs a window nothing noticeable, and only while a request is out.
constexpr int pollEveryMs = 16;
constexpr int pollWaitMs = 1;

}  // namespace

PlatformServices::PlatformServices(Needs n)
    : epoch([&clock = n.runtime.clock] { return clock.now(); }, n.wallClockAtStart),
      notifications(n.runtime.files.documentsPath("notifications.json"), epoch, n.runtime.log),
      ratePopup(n.runtime.system, n.settings.get("makerStorePage")),
      leaderboards(n.runtime.files.documentsPath("leaderboards.db"), n.runtime.log, epoch,
                   boards(n.settings, n.RE)),
      leaderboardScreen(n.runtime.display, n.runtime.input),
      analytics(n.runtime.files.documentsPath("analytics.log"), n.runtime.appEvents, epoch, n.runtime.log),
      versionControl({n.runtime.log, n.runtime.alerts, n.runtime.appEvents, n.runtime.system, notifications,
                      http, n.runtime.files},
                     {n.RE.isIOS, runningVersionText(n.runtime.device), n.settings.get("lookupUrl"),
                      n.settings.get("makerStorePage")}),
      reviews({n.runtime.log, n.runtime.alerts, n.runtime.system, ratePopup, epoch, n.runtime.files},
              {n.RE.isIOS, n.RE.isNook, n.settings.get("storeWebHost"), n.settings.get("targetStore")}),
      gameNetwork({n.runtime.log, n.runtime.alerts, n.records, &leaderboards}, {n.RE.isIOS, n.RE.isGoogle}),
      settings(n.settings) {
    leaderboards.setScreenOpener([this](const std::vector<LocalLeaderboards::Standing>& standings) {
        std::vector<engine::LeaderboardScreen::Row> rows;
        for (const auto& s : standings) rows.push_back({s.board.title, s.best, s.last});
        leaderboardScreen.open(rows, leaderboardNotes ? leaderboardNotes() : std::vector<std::string>{});
    });
    hookIntoRuntime(n.runtime);
}

void PlatformServices::versionControlCheck(const std::string& storeAppId,
                                           const std::vector<std::string>& launchArgs) {
    std::optional<engine::Notification> launch;
    if (std::find(launchArgs.begin(), launchArgs.end(), "--notification") != launchArgs.end())
        launch = notifications.takeDue();
    versionControl.check(storeAppId, launch);
}

bool PlatformServices::reviewsInit(int firstAt, int every, int reminderDays, const std::string& storeAppId) {
    std::optional<std::string> nook;
    if (!settings.get("nookProductNumber").empty()) nook = settings.get("nookProductNumber");
    return reviews.init(firstAt, every, reminderDays, storeAppId, nook);
}

// The leaderboard screen is the platform's, drawn over any scene: it takes touches below the
// alert box and above the scenes while it is up (its touch root is null otherwise).
void PlatformServices::hookIntoRuntime(engine::Runtime& rt) {
    rt.timers.performWithDelay(pollEveryMs,
                               lifetime.guard([this](int) { http.poll(http.busy() ? pollWaitMs : 0); }), 0);
    rt.addTouchLayer(
        lifetime.guard([this]() -> engine::DisplayObject* { return leaderboardScreen.touchRoot(); }));
    rt.addDumpHook(lifetime.guard([this](nlohmann::json& out) {
        auto& s = out["services"];
        s["leaderboardsShowing"] = leaderboardScreen.isShowing();
        s["loggedToGC"] = gameNetwork.isLoggedToGC();
        s["pendingNotifications"] = notifications.pending().size();
        s["badge"] = notifications.badge();
    }));
}

std::vector<LocalLeaderboards::Board> PlatformServices::boards(const engine::Settings& settings,
                                                               const RuntimeEnvironment& RE) {
    static const char* titles[] = {"Level", "Total wins", "Points"};
    std::vector<LocalLeaderboards::Board> out;
    for (int i = 1; i <= 3; ++i) {
        auto ids = gameCenter::leaderboard(i, settings);
        out.push_back({RE.isGoogle ? ids[2] : ids[1], titles[i - 1]});
    }
    return out;
}

}  // namespace services
