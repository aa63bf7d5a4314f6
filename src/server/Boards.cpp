/*
 * Answers map numbers with boards: the constructor reads the stored ones into index, and board()
 * makes generated ones on demand and keeps them in made. If loading fails, failure holds the
 * reason and index stays empty.
 */
#include "server/Boards.h"

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/BoardGenerator.h"
#include "persistence/RecordStore.h"

namespace server {

Boards::Boards(const std::filesystem::path& resources, engine::Log& log) {
    // The document ships without an integrity file: the store reads it in developer mode and
    // never writes.
    engine::Files files(resources.string(), resources.string());
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    persistence::RecordStore store(files, log, alerts, system, events);
    persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
    const auto [fullPath, relativePath] = maps.getFilename();
    if (maps.fields().empty()) {
        failure = fullPath.string() + ": no boards (missing or empty)";
        return;
    }
    index = match::buildBoardIndex(maps.fields(), "map_", relativePath, log);
    if (index.empty()) failure = fullPath.string() + ": no board could be read";
}

// Stored boards come first and are found without the lock, as index is filled only in the
// constructor. The lock is held while generating, so two threads asking for one number make it
// once. A number that yields no board gives null and is not remembered.
const match::Board* Boards::board(int map) const {
    if (auto it = index.find(map); it != index.end()) return &it->second;
    std::lock_guard<std::mutex> hold(madeLock);
    if (auto it = made.find(map); it != made.end()) return &it->second;
    std::optional<match::Board> generated = match::generatedMapBoard(map);
    return generated ? &made.emplace(map, std::move(*generated)).first->second : nullptr;
}

}  // namespace server
