#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Alerts.h"
#include "engine/EpochTime.h"
#include "engine/Files.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/RatePopup.h"
#include "engine/System.h"
#include "persistence/SqliteDb.h"

namespace services {

// The review prompt: counts results and, at fixed points, asks the player to rate the game.
// Its state is one row of "reviews.db" in the documents folder, so the count and the answer
// live across launches:
//
//   flag  0  ask by count     --Yes--> 1 (rated, final)   --Remind me later.--> -1
//   flag -1  remind after `days` --Yes--> 1   --No--> 0   --Remind me later.--> -1 (time = now)
//
// The result overlay calls run() each time it comes on screen; start-up calls init() once.
class Reviews {
public:
    struct Platform {
        engine::Log& log;
        engine::Alerts& alerts;
        engine::System& system;
        engine::RatePopup& ratePopup;
        const engine::EpochTime& time;
        const engine::Files& files;
    };
    struct Config {
        bool isIOS = false;
        bool isNook = false;
        std::string storeWebHost;  // the host of the store's user-review page (iOS)
        std::string targetStore;   // the build's store, handed to the rate-the-app popup
    };
    struct Row {
        int64_t flag = 0;
        int64_t time = 0;
        int64_t count = 0;
    };

    Reviews(Platform platform, Config config);
    Reviews(const Reviews&) = delete;
    Reviews& operator=(const Reviews&) = delete;

    // first, interval and days must be positive whole numbers; anything else counts as 1.
    // Returns whether the prompt can be shown on this device.
    bool init(double first, double interval, double days, std::optional<std::string> iOSAppId,
              std::optional<std::string> nookProductNumber);
    // The callback runs once the check is over: at once, or after the player's answer.
    void run(std::function<void()> callback = {});

    Row row() const;

private:
    bool isEnabled(const std::string& tag) const;
    bool isDue(const Row& r) const;
    void ask(std::function<void()> callback);
    void answer(int button, const std::function<void()>& callback);
    void rate(const std::function<void()>& callback);
    void store(int64_t flag, int64_t time);

    Platform p;
    Config config;
    persistence::SqliteDb db;
    int64_t first = 1, interval = 1, days = 1;
    std::string iOSAppId = "nil", nookProductNumber = "nil";
    int question = 0;  // the alert on screen, 0 when none
    engine::Lifetime lifetime;
};

}  // namespace services
