#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the game's pictures, sounds and data are, in this order:
//   1. the folder given with --resources (only that one: a wrong folder is an error, not a hint;
//      it only has to exist, since a test or a board designer may give a folder of a few files);
//   2. the installed folder beside the program: bin/fortlink -> ../share/fortlink (the Debian
//      package: games/fortlink -> ../share/games/fortlink), as the install rules laid it out;
//   3. the build's resource folder, only when the program is the one in its build folder, so an
//      installed copy never quietly runs on the files of the machine that built it (or when the
//      platform cannot say where the program is, as in the web page: nothing is installed there).
// A folder found by looking counts when it holds the build settings config/settings.json, the
// first file start-up reads, so an empty folder left behind by an uninstall is passed over.
struct ResourceLookup {
    std::string given;                                             // --resources; empty when not given
    std::optional<std::filesystem::path> executable;               // the running program, when known
    std::filesystem::path buildBinaryDir;                          // where the build puts the program
    std::filesystem::path buildResources;                          // the build's resource folder
    std::filesystem::path installedFromBin = "../share/fortlink";  // from the program's folder
};

struct ResourceLocation {
    std::optional<std::filesystem::path> folder;
    std::vector<std::filesystem::path> looked;  // every folder tried, in order
    std::string error;                          // one line naming them when none was found
};

bool holdsResources(const std::filesystem::path& folder);
ResourceLocation locateResources(const ResourceLookup& lookup);
// The installed resource folder relative to the program's folder, as this build installs it.
std::filesystem::path installedResourcesFromBin();
// The lookup of this build: the running program, the build's folders and its install layout.
ResourceLookup buildLookup(const std::string& given);

}  // namespace app
