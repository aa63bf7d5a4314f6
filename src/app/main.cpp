// Entry point: parses the launch options and hands over to the engine host, which runs the
// window or the headless script. The game's start-up registers its scenes in the start callback.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Simulate.h"
#include "engine/LaunchOptions.h"
#include "engine/Log.h"
#include "engine/sdl/Host.h"

namespace {

void printHelp() {
    std::printf(
        "fortlink %s - a turn-based territory war game\n"
        "\n"
        "Usage: fortlink [options]\n"
        "       fortlink simulate --map N [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2] [--speed 1|2|3]\n"
        "                [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
        "           plays whole matches with the computer in every seat and prints a JSON summary\n"
        "           (slot kinds: none, computer, player; --log writes the events as JSON lines)\n"
        "\n"
        "%s",
        app::buildVersion().c_str(), engine::LaunchOptions::helpText().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "simulate") == 0)
        return app::simulate(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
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
