#include "server/Boards.h"

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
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

const match::Board* Boards::board(int map) const {
    auto it = index.find(map);
    return it == index.end() ? nullptr : &it->second;
}

}  // namespace server
