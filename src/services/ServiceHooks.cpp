/*
 * Builds the platform services on first use and passes the calls of start-up and the screens on to
 * them. The forwarding hooks go through services(), which makes the record store, then
 * PlatformServices on top of it, and hands back that same object from then on. The setters for
 * notes, catch-up and look keep their value here and also pass it on when the services exist, so
 * they may be called before or after the first hook.
 */
#include "services/ServiceHooks.h"

#include "engine/EpochTime.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "persistence/RecordStore.h"
#include "services/PlatformServices.h"

namespace services {

ServiceHooks::ServiceHooks(engine::Runtime& rt, engine::Settings& settings, const RuntimeEnvironment& RE)
    : rt(rt), settings(settings), RE(RE) {}

// The services go first: they use the record store. The context (and with it these hooks) is
// destroyed while the runtime is still there, so the store unregisters from its events.
ServiceHooks::~ServiceHooks() { platform.reset(); }

void ServiceHooks::setLeaderboardNotes(std::function<std::vector<std::string>()> notes) {
    leaderboardNotes = std::move(notes);
    if (platform) platform->setLeaderboardNotes(leaderboardNotes);
}

void ServiceHooks::setScoreCatchUp(std::function<void()> postHeldScores) {
    scoreCatchUp = std::move(postHeldScores);
    if (platform) platform->gameNetwork.setCatchUp(scoreCatchUp);
}

void ServiceHooks::setLeaderboardLook(engine::LeaderboardScreen::Look look) {
    leaderboardLook = std::move(look);
    // The optional was filled on the line above, so it can be dereferenced here.
    if (platform) platform->leaderboardScreen.setLook(*leaderboardLook);
}

PlatformServices& ServiceHooks::services() {
    if (!platform) {
        // The record "GPGS" is read during start-up, before any board reader turns the store's
        // developer mode on, so its integrity is checked.
        records =
            std::make_unique<persistence::RecordStore>(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents);
        // The handler is read at this moment: one set after the first hook does not reach the
        // store already made.
        if (onWriteFailure) records->setWriteFailureHandler(onWriteFailure);
        // The wall clock is read when the first hook runs, not when this object is constructed.
        platform = std::make_unique<PlatformServices>(
            PlatformServices::Needs{rt, settings, RE, *records, engine::EpochTime::wallClockSeconds()});
        // Hands over what the setters kept while there were no services yet.
        if (leaderboardNotes) platform->setLeaderboardNotes(leaderboardNotes);
        if (scoreCatchUp) platform->gameNetwork.setCatchUp(scoreCatchUp);
        if (leaderboardLook) platform->leaderboardScreen.setLook(*leaderboardLook);
    }
    return *platform;
}

void ServiceHooks::versionControlCheck(const std::string& storeAppId,
                                       const std::vector<std::string>& launchArgs) {
    services().versionControlCheck(storeAppId, launchArgs);
}

void ServiceHooks::reviewsInit(int firstAt, int every, int reminderDays, const std::string& storeAppId) {
    services().reviewsInit(firstAt, every, reminderDays, storeAppId);
}

void ServiceHooks::analyticsStart(const std::string& applicationKey) {
    services().analyticsStart(applicationKey);
}

void ServiceHooks::gameNetworkInit() { services().gameNetworkInit(); }

void ServiceHooks::gameNetworkShow(const std::string& what) { services().gameNetworkShow(what); }

void ServiceHooks::gameNetworkPost(int leaderboard, double value) {
    // The number becomes the platforms' identifiers at the time of the post: 2 gives
    // "kv001.leaderboard.002" and the setting "gpgsLeaderboard2".
    services().gameNetwork.request("setHighScore", gameCenter::leaderboard(leaderboard, settings), value);
}

bool ServiceHooks::gameNetworkPostOnce(int leaderboard, double value, const std::string& postKey) {
    // True also covers a post dropped because nobody is logged in, so it is no proof that the
    // score arrived.
    return services().gameNetwork.postScore(gameCenter::leaderboard(leaderboard, settings), value, postKey);
}

void ServiceHooks::reviewsRun(std::function<void()> callback) { services().reviews.run(std::move(callback)); }

}  // namespace services
