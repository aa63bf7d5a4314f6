#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The facts the platform reports about the device, from the launch settings (--device), so any
// device profile can be run on a desktop: environment ("device" or "simulator"), platform name
// ("iPhone OS", "Android", ...), model ("iPad", "iPhone", "Kindle Fire", ...), the build's target
// store ("apple", "google", "amazon", "nook"; empty = none named), app version, screen pixels.
struct DeviceInfo {
    std::string profile;  // the --device name that chose these facts
    std::string environment = "device";
    std::string platformName;
    std::string model;
    std::string targetStore;
    std::string appVersion;
    int pixelWidth = 0;  // portrait terms, as the platform reports
    int pixelHeight = 0;
};

// Known profiles. Names are matched exactly, then case-insensitively. Some profiles report the
// same model with different screens ("iPhone" is a tall one of 1136 pixels, "iPhone 4" a 960
// one), which is what the content-area rule looks at.
class DeviceProfiles {
public:
    static const std::vector<DeviceInfo>& all();
    static std::optional<DeviceInfo> find(const std::string& profile);
    static DeviceInfo desktopDefault();  // what a plain desktop run reports
    static std::string names();          // for --help
};

}  // namespace engine
