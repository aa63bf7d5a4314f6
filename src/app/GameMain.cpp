#include "app/GameMain.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/CheckData.h"
#include "app/CommandLine.h"
#include "app/DirectMatch.h"
#include "app/ResourceLocation.h"
#include "app/Startup.h"
#include "engine/Settings.h"
#include "engine/sdl/Host.h"
#include "presentation/frameNames.h"
#include "services/BuildInfo.h"

namespace app {

int runGame(const std::vector<std::string>& args) {
    CommandLine cl;
    std::string error;
    if (!CommandLine::parse(args, cl, error)) {
        std::fprintf(stderr, "fortlink: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (cl.launch.help) {
        std::printf("%s", CommandLine::helpText().c_str());
        return 0;
    }
    if (cl.launch.version) {
        std::printf("fortlink %s\n", services::buildVersion().c_str());
        return 0;
    }

    const ResourceLocation found = locateResources(buildLookup(cl.launch.resources));
    if (!found.folder) {
        std::fprintf(stderr, "fortlink: %s\n", found.error.c_str());
        return 1;
    }
    const std::filesystem::path resources = *found.folder;
    if (cl.launch.checkData) return checkData(resources, std::cout);
    engine::Settings settings;
    if (!settings.load(resources / "config" / "settings.json"))
        std::fprintf(stderr, "fortlink: %s; outside addresses and keys are empty\n",
                     settings.error().c_str());
    for (const auto& s : cl.launch.settings) {
        if (!settings.applyOverride(s)) {
            std::fprintf(stderr, "fortlink: %s\n", settings.error().c_str());
            return 2;
        }
    }

    engine::sdl::HostConfig config;
    config.options = cl.launch;
    config.options.resources = resources.string();
    config.defaultResources = resources;
    config.appVersion = services::buildVersion();
    config.targetStore = settings.get("targetStore");
    config.fonts[gameFontName] = gameFontPath(resources);
    config.windowIcon = resources / presentation::frameNames::windowIconFile;
    // What the game's start and stop use is owned by the two functions handed to the host, not
    // kept on this stack: in the page the host calls them after this function has given its
    // stack up to the browser's loop. The context lives from start-up until the runtime has
    // exited: the scenes shut down at exit still use it, and what it registered with the runtime
    // goes while the runtime is there.
    struct Launch {
        CommandLine cl;
        engine::Settings settings;
        engine::Log log;
        std::unique_ptr<AppContext> game;
    };
    auto launch = std::make_shared<Launch>();
    launch->cl = std::move(cl);
    launch->settings = std::move(settings);
    return engine::sdl::runHost(
        config, launch->log,
        [launch](engine::Runtime& rt) {
            launch->game = startUp(rt, launch->settings, launch->cl.args);
            if (launch->cl.match) {
                // Through the menu, as a player would come: its music stops as the match starts.
                rt.settle();
                startDirectMatch(*launch->game, *launch->cl.match);
            }
        },
        [launch](engine::Runtime&) { launch->game.reset(); });
}

}  // namespace app
