#pragma once
#include <string>

namespace services {

// The four facts the device profile is worked out from. `targetStore` is the store the build was
// made for; empty when the build names none.
struct DeviceFacts {
    std::string environment;  // "device" or "simulator"
    std::string platformName;
    std::string model;
    std::string targetStore;
};

// The device profile (`RE`): platform flags fixed once at start-up. The menu and result screens
// pick their leaderboard pictures by `isAndroid`; the services gate themselves on the others.
// All name tests are case-sensitive substring tests, as the stores and models spell themselves.
struct RuntimeEnvironment {
    bool isIOS = false;
    bool isAndroid = false;
    bool isGoogle = false;
    bool isAmazon = false;
    bool isNook = false;
    bool isSimulator = false;

    static RuntimeEnvironment fromFacts(const DeviceFacts& facts);
};

}  // namespace services
