#pragma once
#include <string>
#include <vector>

namespace app {

struct AppContext;

// Where start-up and the screens meet the platform services: the update check, the review
// prompt, the analytics session and the leaderboard service. Each hook does nothing yet; the
// services are built in their own modules and plugged in here, so no screen changes when they
// arrive. README, "Start-up hooks", lists what each one is for.
class ServiceHooks {
public:
    explicit ServiceHooks(AppContext& app) : app(app) {}

    // Start-up step: `check` of VersionControl with the store app id and the launch arguments.
    void versionControlCheck(const std::string& storeAppId, const std::vector<std::string>& launchArgs);
    // Start-up step: `init` of Reviews: first question after `firstAt` results, then every
    // `every` results, a reminder after `reminderDays` days.
    void reviewsInit(int firstAt, int every, int reminderDays, const std::string& storeAppId);
    // Start-up step: the analytics session with the key for this platform.
    void analyticsStart(const std::string& applicationKey);
    // Start-up step: `init` of gameCenter with Game Center and Google Play game services enabled.
    void gameNetworkInit();
    // The menu's leaderboard button: `show` with "leaderboards".
    void gameNetworkShow(const std::string& what);

private:
    AppContext& app;
};

}  // namespace app
