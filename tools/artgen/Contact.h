#pragma once
#include "Sheet.h"

#include <filesystem>

// The contact sheet: every frame of both sheets with its name, and the six colour families as a
// player with deuteranopia or protanopia sees them. For the artists' eyes only; never shipped.
namespace artgen {

void writeContactSheet(const Sheet& ui, const Sheet& appUi, const std::filesystem::path& file);

}  // namespace artgen
