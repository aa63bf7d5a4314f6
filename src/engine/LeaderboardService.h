#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The platform's leaderboard service as the game's `gameCenter` module sees it: initialise for
// one provider, log in, submit a score, report an achievement, show the service's own screens.
// Answers arrive through callbacks on the event thread. A desktop uses services::LocalLeaderboards for
// either provider; a phone backend would bind the real service here.
class LeaderboardService {
public:
    enum class Provider { GameCenter, GooglePlay };
    struct Answer {
        bool isError = false;
        std::string data;  // what the service said; a Game Center login that succeeded carries data
    };
    using Callback = std::function<void(const Answer&)>;

    virtual ~LeaderboardService() = default;
    virtual void init(Provider provider, Callback onAnswer) = 0;
    virtual void login(bool userInitiated, Callback onAnswer) = 0;
    virtual void submitScore(const std::string& leaderboard, double value) = 0;
    // A score the game may hand over more than once (queued, and sent again after a crash cut the
    // sending short): the key names this one post. A service that keeps best scores takes a repeat
    // as the same score, so by default it is a plain submit; one that keeps more remembers keys.
    // False when the service could not take it now (it is to be handed over again later).
    virtual bool submitScoreOnce(const std::string& leaderboard, double value, const std::string& postKey) {
        (void)postKey;
        submitScore(leaderboard, value);
        return true;
    }
    virtual void unlockAchievement(const std::string& achievement, std::optional<double> percentComplete,
                                   bool showsCompletionBanner, Callback onAnswer) = 0;
    // "leaderboards", "achievements" or "friendRequest".
    virtual void showScreen(const std::string& name) = 0;
};

}  // namespace engine
