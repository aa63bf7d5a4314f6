#pragma once
#include "match/SavedMatch.h"
#include "match/data.h"
#include "match/dataFileForBattle.h"
#include "persistence/RecordStore.h"

namespace match {

// The match's files: one record store holding the shipped boards (maps and battles) and the
// saved match "Game", and the saved match's reader and writer over them. The app makes one and
// hands what it reads to the match screen (MatchSources).
struct MatchStorage {
    MatchStorage(engine::Files& files, engine::Log& log, engine::Alerts& alerts, engine::System& system,
                 engine::AppEvents& appEvents, persistence::Database& database);
    persistence::RecordStore store;
    Data maps;
    DataFileForBattle battles;
    SavedMatch game;
};

}  // namespace match
