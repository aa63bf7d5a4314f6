#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ContentArea.h"
#include "engine/Device.h"

namespace engine {

// The launch options both modes share:
//   --headless            no window: virtual clock, software renderer on a surface
//   --script FILE|-       commands to run (headless); "-" reads them from standard input
//   --documents DIR       the player's data folder (default: Files::defaultDocumentsDir)
//   --resources DIR       the game's resources (default: the build's resource folder)
//   --seed S              random seed (default: the clock's whole seconds)
//   --device MODEL        a device profile (DeviceProfiles::names)
//   --app-version TEXT    the version the device reports for the app (default: the build's)
//   --notification        started from a local notification (the desktop's way of tapping one)
//   --fullscreen          window mode only
//   --window WxH          the window's size in pixels; headless: the size of the screen surface
//   --fit stretch|one-scale  how the content area meets the window (default: the device's)
//   --setting KEY=VALUE   build-setting override (may repeat)
//   --server URL          the same as --setting server=URL (the online match server)
//   --version             print the version and exit
//   --check-data          read every shipped data file as the game does, report each fault, exit
//   --help
struct LaunchOptions {
    bool headless = false;
    std::string script;
    std::string documents;
    std::string resources;
    std::optional<uint64_t> seed;
    std::string device;
    std::string appVersion;
    bool notification = false;
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  // 0: the content area's size (fitted to the desktop)
    std::optional<ContentArea::Fit> fit;
    bool help = false;
    bool version = false;
    bool checkData = false;
    std::vector<std::string> settings;

    // False with error set for an unknown option or a missing/bad value.
    static bool parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
    static std::string helpText();

    // The device facts of this run: the --device profile (the desktop's without one) with the
    // facts given at launch in place of the profile's or the build's, and the build's target
    // store in place of the profile's when the build names one.
    DeviceInfo deviceFacts(const std::string& buildVersion, const std::string& buildTargetStore = "") const;
};

}  // namespace engine
