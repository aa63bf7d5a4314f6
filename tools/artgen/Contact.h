#pragma once
#include <filesystem>

#include "Boards.h"
#include "Sheet.h"

// The contact sheet: every frame of both sheets with its name, and the six colour families as a
// player with deuteranopia or protanopia sees them. For the artists' eyes only; never shipped.
namespace artgen {

void writeContactSheet(const Sheet& ui, const Sheet& appUi, const std::filesystem::path& file);

// A mock-up of a match screen (board, forts of several sides with their troop numbers, the top
// bar, portraits and an End Turn button) to judge the pieces together as a player sees them.
void writeMatchMock(const Sheet& ui, const Sheet& appUi, cairo_surface_t* boardPicture, const Board& board,
                    const std::filesystem::path& file);

}  // namespace artgen
