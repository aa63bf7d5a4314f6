#pragma once
#include "engine/Log.h"
#include "match/Board.h"
#include "persistence/RecordStore.h"

namespace match {

// Module `data`: the boards of free matches, read once from "dat/maps.json" in the resource
// directory, and the saved-match record "Game" in the documents directory. The boards document
// ships with the game and has no integrity file, so the store is put in developer mode first;
// "Game" is made right after and is loaded without the check as well.
class Data {
public:
    Data(persistence::RecordStore& store, engine::Log& log);

    // Map N's board, or null when the document has no "map_N". A generated map's number
    // (generatedMapCode) answers its generated board, made on first use and kept.
    const Board* getMapDataTable(int map) const;
    // The "text" value of map N; null when the map or its text is missing.
    const persistence::RecordValue* getMapText(int map) const;
    // The saved-match record.
    persistence::Record& Game() const { return game; }

    const BoardIndex& boards() const { return index; }

private:
    BoardIndex index;
    // Generated boards asked for so far (a few a run: each is a map number a player chose).
    mutable BoardIndex generated;
    persistence::Record& game;
};

}  // namespace match
