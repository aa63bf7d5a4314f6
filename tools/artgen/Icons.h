#pragma once
#include <filesystem>

#include "Paint.h"

// The game's icon for desktops (application menus, the window, the package): the red side's
// citadel on a hill under a clear sky, on a round-cornered tile. Each size is drawn at that
// size, not scaled from the largest, so the small ones keep crisp outlines.
namespace artgen {

inline constexpr int iconSizes[] = {48, 64, 128, 256};
// The size the window shows (the game's own resource folder keeps one copy).
inline constexpr int windowIconSize = 128;

SurfacePtr drawIcon(int size);
// DIR/hicolor/NxN/apps/fortlink.png for every size.
void writeIconTheme(const std::filesystem::path& dir);

// The web page's home-screen icons (its manifest names them): DIR/icon-N.png, each drawn at N.
inline constexpr int pageIconSizes[] = {192, 512};
void writePageIcons(const std::filesystem::path& dir);

}  // namespace artgen
