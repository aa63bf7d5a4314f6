// Entry point: parses the launch options and hands over to the engine host, which runs the
// window or the headless script. The game's start-up registers its scenes in the start callback.
#include <cstdio>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "engine/LaunchOptions.h"
#include "engine/Log.h"
#include "engine/sdl/Host.h"

namespace {

void printHelp() {
    std::printf(
        "fortlink %s - a turn-based territory war game\n"
        "\n"
        "Usage: fortlink [options]\n"
        "\n"
        "%s",
        app::buildVersion().c_str(), engine::LaunchOptions::helpText().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine::LaunchOptions options;
    std::string error;
    if (!engine::LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "fortlink: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        printHelp();
        return 0;
    }
    engine::Log log;
    engine::sdl::HostConfig config;
    config.options = options;
    config.defaultResources = FORTLINK_DEFAULT_RESOURCES;
    config.appVersion = app::buildVersion();
    return engine::sdl::runHost(config, log, [&log](engine::Runtime&) {
        // The screens are not wired in yet: the window opens on an empty stage.
        log.prt("[app] no scenes are registered yet");
    });
}
