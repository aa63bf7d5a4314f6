#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// The file of the running program, so the game can find what was installed beside it
// wherever the installation was put. Absent where the platform does not say (no /proc).
std::optional<std::filesystem::path> runningExecutable();

}  // namespace engine
