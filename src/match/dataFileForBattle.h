#pragma once
#include "engine/Log.h"
#include "match/Board.h"
#include "persistence/RecordStore.h"

namespace match {

// Module `dataFileForBattle`: the campaign battle boards, read once from "dat/battle.json" in
// the resource directory (the tutorial plays battle 1, and a saved match of another type resumes
// on its battle board). Like the maps, the document has no integrity file: developer mode goes on
// before it is read.
class DataFileForBattle {
public:
    DataFileForBattle(persistence::RecordStore& store, engine::Log& log);

    // Battle board N (its forts carry `born`), or null when the document has no "battle_N".
    const Board* getMapBattleTable(int battle) const;

    const BoardIndex& boards() const { return index; }

private:
    BoardIndex index;
};

}  // namespace match
