/*
 * Builds the match's storage in member order: the record store first, then the boards and saved
 * match made from it.
 */
#include "match/MatchStorage.h"

namespace match {

MatchStorage::MatchStorage(engine::Files& files, engine::Log& log, engine::Alerts& alerts,
                           engine::System& system, engine::AppEvents& appEvents,
                           persistence::Database& database)
    : store(files, log, alerts, system, appEvents),
      maps(store, log),
      battles(store, log),
      game(maps.Game(), database, log) {}

}  // namespace match
