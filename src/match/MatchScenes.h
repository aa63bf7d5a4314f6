#pragma once
#include <optional>
#include <string>

#include "match/Board.h"

namespace app {
struct AppContext;
}
namespace engine {
class Runtime;
}

namespace match {

// Makes the match scene and its two overlays (pause, result) known to the scene manager, adds
// the script command "tap fort N", and fills the context's match sources: the
// free-match boards from "dat/maps.json", and the seed (drawn from the launch's random source
// when --seed was given, so a scripted match plays the same every run; else the clock).
void registerMatchScenes(app::AppContext& app);

// Map N of the free-match boards ("dat/maps.json" of the resources), through the board
// readers' index builder. Absent, with the reason, when the file or the map cannot be read.
std::optional<Board> readMapBoard(engine::Runtime& rt, int map, std::string& error);

}  // namespace match
