#include "engine/ExecutablePath.h"

#include <system_error>

namespace engine {

// Read before SDL is started (the resource folder decides what start-up loads), so this is the
// kernel's link rather than the SDL backend's base path.
std::optional<std::filesystem::path> runningExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::nullopt;
    return self;
}

}  // namespace engine
