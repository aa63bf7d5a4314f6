#pragma once
#include <string>
#include <vector>

#include "app/DirectMatch.h"
#include "engine/LaunchOptions.h"

namespace app {

// The game's launch options: the engine's shared ones (--headless, --script, --documents,
// --resources, --seed, --device, --app-version, --notification, --fullscreen, --setting, --version, --help).
// The arguments are also kept as given: the update check looks among them for --notification.
struct CommandLine {
    engine::LaunchOptions launch;
    std::vector<std::string> args;     // as given, handed on to the update check
    std::optional<DirectMatch> match;  // --match ... : straight into a new match

    // False with error for an unknown option or a bad value.
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string helpText();
};

}  // namespace app
