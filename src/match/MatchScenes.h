#pragma once
#include <optional>
#include <string>

#include "match/core/Board.h"
#include "match/core/SavedMatch.h"
#include "match/core/data.h"
#include "match/core/dataFileForBattle.h"
#include "persistence/RecordStore.h"

namespace app {
struct AppContext;
}
namespace engine {
class Runtime;
}

namespace match {

// The match's files: one record store holding the shipped boards (maps and battles) and the
// saved match "Game", and the saved match's reader and writer over them.
struct MatchStorage {
    MatchStorage(engine::Runtime& rt, persistence::Database& database);
    persistence::RecordStore store;
    Data maps;
    DataFileForBattle battles;
    SavedMatch game;
};

// Makes the match scene and its two overlays (pause, result) known to the scene manager, adds
// the script command "tap fort N", and fills the context's match sources: the
// free-match boards from "dat/maps.json", and the seed (drawn from the launch's random source
// when --seed was given, so a scripted match plays the same every run; else the clock).
void registerMatchScenes(app::AppContext& app);

}  // namespace match
