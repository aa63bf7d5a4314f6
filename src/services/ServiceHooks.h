#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/LeaderboardScreen.h"
#include "services/RuntimeEnvironment.h"

namespace engine {
class Runtime;
class Settings;
}  // namespace engine
namespace persistence {
class RecordStore;
}

namespace services {

class PlatformServices;

// Where start-up and the screens meet the platform services: the update check, the review
// prompt, the analytics session and the leaderboard service. The services themselves are
// services::PlatformServices (the desktop's platform services under VersionControl, Reviews and
// gameCenter), built at the first hook, once start-up has worked out the device profile.
// README, "Start-up hooks", lists what each one is for.
class ServiceHooks {
public:
    ServiceHooks(engine::Runtime& rt, engine::Settings& settings, const RuntimeEnvironment& RE);
    ~ServiceHooks();
    ServiceHooks(const ServiceHooks&) = delete;
    ServiceHooks& operator=(const ServiceHooks&) = delete;

    // Start-up step: `check` of VersionControl with the store app id and the launch arguments.
    void versionControlCheck(const std::string& storeAppId, const std::vector<std::string>& launchArgs);
    // Start-up step: `init` of Reviews: first question after `firstAt` results, then every
    // `every` results, a reminder after `reminderDays` days.
    void reviewsInit(int firstAt, int every, int reminderDays, const std::string& storeAppId);
    // Start-up step: the analytics session with the key for this platform.
    void analyticsStart(const std::string& applicationKey);
    // Start-up step: `init` of gameCenter with Game Center and Google Play game services enabled.
    void gameNetworkInit();
    // The menu's and the result overlay's leaderboard button: `show` with "leaderboards".
    void gameNetworkShow(const std::string& what);
    // A score for leaderboard 1 (level), 2 (total wins) or 3 (points): `request` "setHighScore".
    void gameNetworkPost(int leaderboard, double value);
    // The same for a post of the game's outbox, which may be handed over again after a crash.
    // False when the service could not take it now.
    bool gameNetworkPostOnce(int leaderboard, double value, const std::string& postKey);
    // The result overlay, each time it comes on screen: `run` of Reviews.
    void reviewsRun(std::function<void()> callback = {});

    services::PlatformServices& services();
    // Handed to the record store of the services (the record "GPGS") when it is made: start-up
    // sets it before the first hook.
    void setWriteFailureHandler(std::function<void()> handler) { onWriteFailure = std::move(handler); }
    // What the game shows with the leaderboards (PlatformServices::setLeaderboardNotes).
    void setLeaderboardNotes(std::function<std::vector<std::string>()> notes);
    // What the player holds now, posted when a leaderboard press has just logged in
    // (gameCenter::setCatchUp).
    void setScoreCatchUp(std::function<void()> postHeldScores);
    // The game's panel, close button and font for the leaderboard screen (LeaderboardScreen::Look).
    void setLeaderboardLook(engine::LeaderboardScreen::Look look);

private:
    engine::Runtime& rt;
    engine::Settings& settings;
    const RuntimeEnvironment& RE;
    std::unique_ptr<persistence::RecordStore> records;
    std::function<std::vector<std::string>()> leaderboardNotes;
    std::function<void()> scoreCatchUp;
    std::optional<engine::LeaderboardScreen::Look> leaderboardLook;
    std::unique_ptr<services::PlatformServices> platform;
    std::function<void()> onWriteFailure;
};

}  // namespace services
