#pragma once
#include <filesystem>
#include <map>
#include <optional>

#include "Boards.h"
#include "Paint.h"

// The screens' own pictures: backgrounds, logo, overlays, effects and the chooser's pages.
namespace artgen {

// Full-screen pictures cover the widest and the tallest content area (1136 wide, 768 high) and
// are centred on whichever the device has.
inline constexpr int screenWidth = 1136;
inline constexpr int screenHeight = 768;

// Writes every screen picture under `out` (image/ and map/ pages and help pictures).
// `tutorial` is battle board 1 (for the help pictures' spotlights).
void writeScreenPictures(const std::filesystem::path& out, const std::optional<Board>& tutorial);

// Draws the title logo "Fortlink" into a w x h surface (shared with the loading picture).
void drawLogo(cairo_t* cr, double w, double h);

}  // namespace artgen
