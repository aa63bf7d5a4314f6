/*
 * Indexes the free-match boards during construction and answers lookups from that index first,
 * then from generated boards, which are made on first request and cached in a mutable map. Asking
 * for a map's text goes through the same lookup, so it can also make a board.
 */
#include "match/data.h"

#include "match/BoardCheck.h"
#include "match/BoardGenerator.h"

namespace match {

namespace {

BoardIndex readMaps(persistence::RecordStore& store, engine::Log& log) {
    persistence::Record& maps = store.DeveloperMode().create("maps", "dat", "").record;
    BoardIndex index = buildBoardIndex(maps.fields(), "map_", maps.getFilename().second, log);
    keepPlayableBoards(index, BoardUse::FreeMatch, maps.getFilename().second, log);
    return index;
}

}  // namespace

// The order matters: the maps are read (switching developer mode on) before "Game" is made.
Data::Data(persistence::RecordStore& store, engine::Log& log)
    : index(readMaps(store, log)), game(store.create("Game").record) {}

const Board* Data::getMapDataTable(int map) const {
    if (auto it = index.find(map); it != index.end()) return &it->second;
    if (auto made = generated.find(map); made != generated.end()) return &made->second;
    // A number that yields no board is not remembered, so the next request for it tries the
    // generator again.
    std::optional<Board> board = generatedMapBoard(map);
    return board ? &generated.emplace(map, std::move(*board)).first->second : nullptr;
}

const persistence::RecordValue* Data::getMapText(int map) const {
    const Board* board = getMapDataTable(map);
    if (!board) return nullptr;
    auto it = board->other.find("text");
    return it == board->other.end() ? nullptr : &it->second;
}

}  // namespace match
