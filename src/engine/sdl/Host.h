#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/LaunchOptions.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine::sdl {

// The engine's entry for the app: sets SDL up for the mode asked (a resizable window with a
// hardware renderer, software as fallback; or headless with the dummy drivers and a software
// renderer on a surface of the content area), builds the Runtime, calls start(runtime) so the
// game can register its scenes and go to the first one, then runs the window loop (fixed 16 ms
// steps, at most 4 per frame) or the script, exits the runtime and calls stop(runtime). Returns
// the process exit code.
//
//     int main(int argc, char** argv) {
//         engine::LaunchOptions opts; std::string err;
//         if (!engine::LaunchOptions::parse({argv + 1, argv + argc}, opts, err)) { ...; return 2; }
//         engine::Log log;
//         engine::sdl::HostConfig cfg{opts, FORTLINK_DEFAULT_RESOURCES, FORTLINK_VERSION};
//         std::unique_ptr<Game> game;
//         return engine::sdl::runHost(cfg, log,
//             [&](engine::Runtime& rt) { game = std::make_unique<Game>(rt); },  // registers its scenes
//             [&](engine::Runtime&) { game.reset(); });
//     }
struct HostConfig {
    LaunchOptions options;
    std::filesystem::path defaultResources;
    std::string appVersion;
    std::string targetStore;  // the store the build is made for; empty: the device profile's
    std::string windowTitle = "Fortlink";
    std::filesystem::path windowIcon;  // a PNG; none: the desktop's default icon
    // Font name -> file (absolute or under resources); the first found system font is the fallback.
    std::map<std::string, std::string> fonts;
};

using StartFn = std::function<void(Runtime&)>;
// Called once the runtime has exited (exit events sent, scenes shut down) and before it is
// destroyed: the game tears down what it built over the runtime while the runtime is still there.
using StopFn = std::function<void(Runtime&)>;
int runHost(const HostConfig& config, Log& log, const StartFn& start, const StopFn& stop = {});

}  // namespace engine::sdl
