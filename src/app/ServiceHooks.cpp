#include "app/ServiceHooks.h"

#include "app/AppContext.h"
#include "persistence/RecordStore.h"
#include "services/PlatformServices.h"

namespace app {

ServiceHooks::ServiceHooks(AppContext& app) : app(app) {}

// The services go first: they use the record store. The context (and with it these hooks) is
// destroyed while the runtime is still there, so the store unregisters from its events.
ServiceHooks::~ServiceHooks() { platform.reset(); }

services::PlatformServices& ServiceHooks::services() {
    if (!platform) {
        auto& rt = app.rt;
        // The record "GPGS" is read during start-up, before any board reader turns the store's
        // developer mode on, so its integrity is checked.
        records =
            std::make_unique<persistence::RecordStore>(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents);
        AppContext& ctx = app;
        records->setWriteFailureHandler([&ctx] {
            if (ctx.writeFailures) ctx.writeFailures->report();
        });
        platform = std::make_unique<services::PlatformServices>(services::PlatformServices::Needs{
            rt, app.settings, app.RE, *records, engine::EpochTime::wallClockSeconds()});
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
