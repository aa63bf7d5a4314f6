/*
 * Keeps a fixed table of device descriptions and looks them up by profile name. all() owns the
 * table and the other functions read it. Its order matters: the first entry is the desktop
 * default, and names() lists entries as they stand.
 */
#include "engine/Device.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
// The app version is left empty here, since it does not depend on the profile.
DeviceInfo profile(const char* name, const char* env, const char* platform, const char* model,
                   const char* store, int w, int h) {
    DeviceInfo d;
    d.profile = name;
    d.environment = env;
    d.platformName = platform;
    d.model = model;
    d.targetStore = store;
    d.pixelWidth = w;
    d.pixelHeight = h;
    return d;
}

// The parameter is unsigned char because tolower is undefined for negative char values.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid.
const std::vector<DeviceInfo>& DeviceProfiles::all() {
    // Screens in portrait pixels, as the platform reports them. Simulators name no target store.
    static const std::vector<DeviceInfo> list = {
        profile("Desktop", "device", "Linux", "Desktop", "", 640, 960),
        profile("iPad", "device", "iPhone OS", "iPad", "apple", 1536, 2048),
        profile("iPad Simulator", "simulator", "iPhone OS", "iPad Simulator", "", 768, 1024),
        profile("iPhone", "device", "iPhone OS", "iPhone", "apple", 640, 1136),
        profile("iPhone 4", "device", "iPhone OS", "iPhone", "apple", 640, 960),
        profile("iPod touch", "device", "iPhone OS", "iPod touch", "apple", 640, 1136),
        profile("iPhone Simulator", "simulator", "iPhone OS", "iPhone Simulator", "", 640, 1136),
        profile("Kindle Fire", "device", "Android", "Kindle Fire", "amazon", 600, 1024),
        profile("Kindle Fire HDX", "device", "Android", "KFTHWI", "amazon", 1200, 1920),
        profile("Nook HD", "device", "Android", "BNTV400", "nook", 900, 1440),
        profile("Nexus 7", "device", "Android", "Nexus 7", "google", 800, 1280),
        profile("Galaxy S3", "device", "Android", "GT-I9300", "google", 720, 1280),
        profile("Android Simulator", "simulator", "Android", "Nexus One", "", 480, 800),
    };
    return list;
}

// Two passes let an exact match win over an earlier entry that differs only in case. "ipad" fails
// the first pass and finds "iPad" in the second.
std::optional<DeviceInfo> DeviceProfiles::find(const std::string& name) {
    for (const auto& d : all())
        if (d.profile == name) return d;
    for (const auto& d : all())
        if (lower(d.profile) == lower(name)) return d;
    return std::nullopt;
}

// ContentArea::defaultFit compares models with this entry, so putting another one first would also
// change which device keeps one scale.
DeviceInfo DeviceProfiles::desktopDefault() { return all().front(); }

std::string DeviceProfiles::names() {
    std::string out;
    for (const auto& d : all()) {
        if (!out.empty()) out += ", ";
        out += "\"" + d.profile + "\"";
    }
    return out;
}

}  // namespace engine
