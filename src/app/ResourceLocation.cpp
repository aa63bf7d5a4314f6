#include "app/ResourceLocation.h"

#include <system_error>

#include "engine/ExecutablePath.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

std::string listed(const std::vector<fs::path>& folders) {
    std::string out;
    for (const fs::path& f : folders) out += (out.empty() ? "" : ", ") + f.string();
    return out;
}

}  // namespace

bool holdsResources(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "config" / "settings.json", ec);
}

ResourceLocation locateResources(const ResourceLookup& lookup) {
    ResourceLocation out;
    if (!lookup.given.empty()) {
        out.looked.push_back(lookup.given);
        std::error_code ec;
        if (fs::is_directory(lookup.given, ec))
            out.folder = fs::path(lookup.given);
        else
            out.error = "there is no folder " + lookup.given + " (given with --resources)";
        return out;
    }
    std::vector<fs::path> candidates;
    if (lookup.executable) {
        const fs::path bin = lookup.executable->parent_path();
        candidates.push_back((bin / lookup.installedFromBin).lexically_normal());
        if (sameFolder(bin, lookup.buildBinaryDir)) candidates.push_back(lookup.buildResources);
    } else {
        // Where the platform cannot say where the program is (the web page's file system has no
        // /proc), nothing is installed beside it either: the build's folder is the one there is.
        candidates.push_back(lookup.buildResources);
    }
    for (const fs::path& c : candidates) {
        out.looked.push_back(c);
        if (holdsResources(c)) {
            out.folder = c;
            return out;
        }
    }
    out.error = "cannot find the game's resources (looked in " + listed(out.looked) +
                "); give their folder with --resources DIR";
    return out;
}

// cmake/Install.cmake passes the layout it installs; a build without install rules keeps the
// plain one.
fs::path installedResourcesFromBin() {
#ifdef FORTLINK_INSTALLED_RESOURCES_FROM_BIN
    return FORTLINK_INSTALLED_RESOURCES_FROM_BIN;
#else
    return "../share/fortlink";
#endif
}

// The build puts the program and its resource folder side by side in the build folder.
ResourceLookup buildLookup(const std::string& given) {
    const fs::path buildResources = FORTLINK_DEFAULT_RESOURCES;
    return {given, engine::runningExecutable(), buildResources.parent_path(), buildResources,
            installedResourcesFromBin()};
}

}  // namespace app
