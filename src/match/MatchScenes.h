#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "match/Board.h"

namespace app {
struct AppContext;
}

namespace match {

// Makes the match scene and its two overlays (pause, result) known to the scene manager, adds
// the script command "tap fort N", and fills the context's match sources: the
// free-match boards from "dat/maps.json", and the seed (drawn from the launch's random source
// when --seed was given, so a scripted match plays the same every run; else the clock).
void registerMatchScenes(app::AppContext& app);

// Map N of a board document: "map_N" holding "fort_M" records (info x, y, yield, sign;
// nodeType; road). Absent, with the reason, when the file or the map cannot be read.
std::optional<Board> readMapBoard(const std::filesystem::path& file, int map, std::string& error);

}  // namespace match
