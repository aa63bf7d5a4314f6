#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/HttpRequest.h"
#include "engine/Lifetime.h"
#include "engine/LocalNotifications.h"
#include "engine/Log.h"
#include "engine/System.h"

namespace services {

// The update check, run once per launch on iOS: asks the store's lookup service for the newest
// published version and compares it with the running one. A newer major version blocks the game
// behind an upgrade alert, shown again on every return to the foreground; a newer minor or
// revision version leaves a reminder notification when the player next leaves the game.
// Everything after check() happens on later events: the lookup answer (HttpRequest::poll),
// suspend/resume (AppEvents) and notifications (LocalNotifications).
class VersionControl {
public:
    // A version is up to three whole numbers (major, minor, revision), more are kept but ignored.
    using Version = std::vector<int>;

    struct Platform {
        engine::Log& log;
        engine::Alerts& alerts;
        engine::AppEvents& events;
        engine::System& system;
        engine::LocalNotifications& notifications;
        engine::HttpRequest& http;
        const engine::Files& files;  // the resource directory holds "Info.plist" on iOS builds
    };
    struct Config {
        bool isIOS = false;
        std::string appVersion;      // the platform's version text (the build's, or --app-version)
        std::string lookupUrl;       // full address of the lookup service, "/lookup" included
        std::string makerStorePage;  // opened when the store gives no usable page of the game
    };

    VersionControl(Platform platform, Config config);
    VersionControl(const VersionControl&) = delete;
    VersionControl& operator=(const VersionControl&) = delete;

    // launchNotification: the notification the game was started from, if any.
    void check(const std::string& storeAppId, const std::optional<engine::Notification>& launchNotification);

    // The notification handler: takes a reminder (custom data with a "url") and opens its page.
    bool onNotification(const engine::Notification& n);

    // The running version text: the platform's, else on iOS "CFBundleVersion" of "Info.plist".
    std::optional<std::string> runningVersion() const;

    static Version parseVersion(const std::string& text);
    static std::optional<std::string> bundleVersionFromPlist(const std::string& xml);

private:
    void onLookupAnswer(const std::string& running, const engine::HttpRequest::Response& r);
    void startForcedUpgrade(const std::string& storePage);
    void showUpgradeAlert();
    void waitForBackground(const std::string& storePage);
    void scheduleReminder();
    void openStorePage(const std::string& page);

    Platform p;
    Config config;
    std::string storePage;
    int resumeListener = 0;
    int suspendListener = 0;
    int notificationListener = 0;
    int upgradeAlert = 0;  // the upgrade alert on screen, 0 when none
    engine::Lifetime lifetime;
};

}  // namespace services
