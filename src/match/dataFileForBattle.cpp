/*
 * Fills an index of battle boards from the battle document during construction, puts it through
 * the playability check for battle use, and answers later lookups from memory.
 */
#include "match/dataFileForBattle.h"

#include "match/BoardCheck.h"

namespace match {

DataFileForBattle::DataFileForBattle(persistence::RecordStore& store, engine::Log& log) {
    persistence::Record& battle = store.DeveloperMode().create("battle", "dat", "").record;
    index = buildBoardIndex(battle.fields(), "battle_", battle.getFilename().second, log);
    keepPlayableBoards(index, BoardUse::Battle, battle.getFilename().second, log);
}

const Board* DataFileForBattle::getMapBattleTable(int battle) const {
    auto it = index.find(battle);
    return it == index.end() ? nullptr : &it->second;
}

}  // namespace match
