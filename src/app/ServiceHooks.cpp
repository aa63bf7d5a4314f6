#include "app/ServiceHooks.h"

#include "app/AppContext.h"
#include "persistence/RecordStore.h"
#include "services/PlatformServices.h"

namespace app {

ServiceHooks::ServiceHooks(AppContext& app) : app(app) {}

// Today the host destroys the runtime before the context. The services never reach into the
// runtime from their destructors, but the record store unregisters from the runtime's events and
// alerts; when the runtime is already gone (its exit save has run) the store is left to the end
// of the process instead of being destroyed against freed memory. Destroying the context before
// the runtime (a stop hook of the host, after its exit) makes this a plain destruction.
ServiceHooks::~ServiceHooks() {
    platform.reset();
    if (runtimeStage.expired()) (void)records.release();
}

services::PlatformServices& ServiceHooks::services() {
    if (!platform) {
        auto& rt = app.rt;
        // The record "GPGS" is read during start-up, before any board reader turns the store's
        // developer mode on, so its integrity is checked.
        records =
            std::make_unique<persistence::RecordStore>(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents);
        platform = std::make_unique<services::PlatformServices>(services::PlatformServices::Needs{
            rt, app.settings, app.RE, *records, engine::EpochTime::wallClockSeconds()});
        runtimeStage = rt.display.stage().refAs<engine::Group>();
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
    services().gameNetwork.request("setHighScore",
                                   services::gameCenter::leaderboard(leaderboard, app.settings), value);
}

void ServiceHooks::reviewsRun(std::function<void()> callback) { services().reviews.run(std::move(callback)); }

}  // namespace app
