#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/AnalyticsService.h"
#include "engine/EpochTime.h"
#include "engine/HttpRequest.h"
#include "engine/LeaderboardScreen.h"
#include "engine/Lifetime.h"
#include "engine/LocalNotifications.h"
#include "engine/RatePopup.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "persistence/RecordStore.h"
#include "services/LocalLeaderboards.h"
#include "services/Reviews.h"
#include "services/RuntimeEnvironment.h"
#include "services/VersionControl.h"
#include "services/gameCenter.h"

namespace services {

// The platform services and the game's three service modules, built once by start-up and kept
// for the run: the desktop's own services (web requests, reminders, local leaderboards and their
// screen, the rate-the-app page, analytics) under `VersionControl`, `Reviews` and `gameCenter`
// (`gameNetwork`). Start-up calls the steps below at their place in its sequence; the result
// overlay calls reviews.run(); the ranking and the result overlay post through
// gameNetwork.request("setHighScore", gameCenter::leaderboard(n, settings), value).
//
// Building it also hooks it into the runtime: a plain repeating timer moves the web requests on
// (so answers arrive on the event thread, between frames), the leaderboard screen takes touches
// while it is up, and the headless dump gains a "services" object.
class PlatformServices {
public:
    struct Needs {
        engine::Runtime& runtime;
        const engine::Settings& settings;
        const RuntimeEnvironment& RE;
        persistence::RecordStore& records;
        int64_t wallClockAtStart;  // engine::EpochTime::wallClockSeconds(), read once by start-up
    };

    explicit PlatformServices(Needs needs);
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // `check` of VersionControl; "--notification" among the launch arguments means the game was
    // started from a reminder, which is then taken from the stored notifications.
    void versionControlCheck(const std::string& storeAppId, const std::vector<std::string>& launchArgs);
    // `init` of Reviews; the Nook product number is the build setting (none when empty).
    bool reviewsInit(int firstAt, int every, int reminderDays, const std::string& storeAppId);
    void analyticsStart(const std::string& applicationKey) { analytics.startSession(applicationKey); }
    // `init` of gameCenter with Game Center and Google Play game services enabled.
    void gameNetworkInit() { gameNetwork.init(true, true); }
    void gameNetworkShow(const std::string& what) { gameNetwork.show(what); }
    // Lines the game shows with the leaderboards, asked for each time the screen opens.
    void setLeaderboardNotes(std::function<std::vector<std::string>()> notes) {
        leaderboardNotes = std::move(notes);
    }

    engine::HttpRequest http;
    engine::EpochTime epoch;
    engine::LocalNotifications notifications;
    engine::RatePopup ratePopup;
    LocalLeaderboards leaderboards;
    engine::LeaderboardScreen leaderboardScreen;
    engine::AnalyticsService analytics;
    VersionControl versionControl;
    Reviews reviews;
    gameCenter gameNetwork;

private:
    static std::vector<LocalLeaderboards::Board> boards(const engine::Settings& settings,
                                                        const RuntimeEnvironment& RE);
    void hookIntoRuntime(engine::Runtime& rt);

    const engine::Settings& settings;
    std::function<std::vector<std::string>()> leaderboardNotes;
    engine::Lifetime lifetime;
};

}  // namespace services
