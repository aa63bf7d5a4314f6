#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/Alerts.h"
#include "engine/LeaderboardService.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "persistence/RecordStore.h"

namespace services {

// The leaderboard module (`gameNetwork`): logs the player in to the platform's
// leaderboard service -- Game Center on iOS, Google Play game services on
// Google devices, only after the player agreed -- posts scores after matches
// and opens the service's own leaderboard screen. Elsewhere (Amazon, Nook) it
// does nothing. Nothing is queued: a score posted while not logged in is
// dropped.
//
// Login consent lives in the record "GPGS" (`isInited`, `GGC`). Per install on
// a Google device:
//   first start   -> asks; "Yes" consents, "No" declines
//   consented     -> logs in at every start
//   declined      -> no login at start; asks again whenever the leaderboards
//   are opened
// A damaged record is replaced, for the run, by one that says both (never
// saved), so the game logs in without asking rather than nag a player whose
// file broke.
class gameCenter {
public:
    struct Platform {
        engine::Log &log;
        engine::Alerts &alerts;
        persistence::RecordStore &records;
        engine::LeaderboardService *service;  // the device's service; null when it has none
    };
    struct Config {
        bool isIOS = false;
        bool isGoogle = false;
    };
    // A third service's id (never used, empty), the Game Center id, the Google
    // id.
    using Identifiers = std::array<std::string, 3>;
    using Callback = std::function<void(const engine::LeaderboardService::Answer &)>;

    gameCenter(Platform platform, Config config);

    void init(bool gameCenterEnabled, bool googleEnabled);
    // "setHighScore" (value: the score) or "unlockAchievement" (value: percent
    // complete on iOS).
    void request(const std::string &name, const Identifiers &ids, std::optional<double> value = std::nullopt,
                 Callback callback = {});
    // "setHighScore" for a post that may come again (the game's outbox): the key names it, so the
    // service counts it once. Dropped, as every post, while not logged in. False only when the
    // service could not take it now.
    bool postScore(const Identifiers &ids, double value, const std::string &postKey);
    // "leaderboards", "achievements" or "friendRequest". Not logged in, the press logs in; once
    // that login succeeds (the player said "Yes" to the question it asked), the scores earned
    // meanwhile are posted through the catch-up and the screen opens at once.
    void show(const std::string &name);
    // Posts what the player holds now (level, points, wins): scores earned while not logged in
    // were dropped, as every post is then.
    void setCatchUp(std::function<void()> postHeldScores) { catchUp = std::move(postHeldScores); }
    bool isLoggedToGC() const { return loggedIn; }

    // The identifiers of leaderboard 1 (level), 2 (total wins) or 3 (points); the
    // Google ids are build settings.
    static Identifiers leaderboard(int number, const engine::Settings &settings);

private:
    bool consent(const char *member) const;
    void giveConsent(const char *member);
    void loginGameCenter();
    void loginGoogle();
    void initGoogle();
    bool serviceEnabled() const;
    void loggedInNow();

    Platform p;
    Config config;
    persistence::Record *record = nullptr;  // null when the stored record was damaged
    persistence::RecordMap damagedStandIn;
    bool gameCenterEnabled = false;
    bool googleEnabled = false;
    bool loggedIn = false;
    int consentQuestion = 0;     // the consent alert on screen, 0 when none
    std::string showAfterLogin;  // the screen a press asked for while not logged in
    std::function<void()> catchUp;
    engine::Lifetime lifetime;
};

}  // namespace services
