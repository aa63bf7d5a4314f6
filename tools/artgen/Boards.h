#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Paint.h"
#include "boardart/BoardPicture.h"

// The shipped boards' pictures: read from the board documents and drawn by the game's board
// painter (boardart), and the chooser's framed previews of them.
namespace artgen {

// Adds the rivers of the board description (the layout tool's input) to the boards it names;
// they are in design units, so free-match rivers move up by the same lift as their forts.
void readRivers(const std::filesystem::path& description, std::map<int, Board>& boards,
                const std::string& prefix, double lift);

// Reads every "map_N" (or "battle_N") board of a document. Forts of free matches stand 20 units
// above their design spot, so `lift` moves them up by that much; the tutorial uses 0.
std::map<int, Board> readBoards(const std::filesystem::path& file, const std::string& prefix, double lift);

// A small framed preview of a board picture.
SurfacePtr drawPreview(cairo_surface_t* boardPicture, const std::optional<Board>& board, int width,
                       int height);

}  // namespace artgen
