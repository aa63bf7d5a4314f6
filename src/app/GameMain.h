#pragma once
#include <string>
#include <vector>

namespace app {

// The game in a window, or headless under a script: parses the launch options, loads the build
// settings, and hands start-up to the engine's host. Returns the process exit code.
int runGame(const std::vector<std::string>& args);

}  // namespace app
