#pragma once
// What every service test builds around the module under test: a fresh documents folder, a
// capturing log, the headless alert queue, lifecycle events, the manual clock and the real
// notification store and HTTP client.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/EpochTime.h"
#include "engine/Files.h"
#include "engine/HttpRequest.h"
#include "engine/LocalNotifications.h"
#include "engine/Log.h"
#include "engine/System.h"

namespace testsupport {

inline std::filesystem::path freshDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("fortlink-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct TestPlatform {
    // 2026-12-01 00:00:00 UTC; a fixed start so stored moments are predictable.
    static constexpr int64_t startEpoch = 1796083200;

    std::filesystem::path docs = freshDir("services");
    engine::Files files{FORTLINK_TEST_FIXTURES "/services", docs};
    engine::Log log{false};
    engine::Alerts alerts;
    engine::AppEvents events;
    engine::System system;
    int64_t clockMs = 0;
    engine::EpochTime epoch{[this] { return clockMs; }, startEpoch};
    engine::LocalNotifications notifications{docs / "notifications.json", epoch, log};
    engine::HttpRequest http;

    TestPlatform() { log.setCapture(true); }
    ~TestPlatform() {
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    // Runs the event loop's network step until every transfer has answered (bounded, so a
    // broken transfer fails the test instead of hanging it).
    void pumpNetwork() {
        for (int i = 0; i < 400 && http.busy(); ++i) http.poll(25);
        ASSERT_FALSE(http.busy()) << "a request never finished";
    }
    void advanceSeconds(int64_t s) { clockMs += s * 1000; }
    std::vector<std::string> linesWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log.captured())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace testsupport
