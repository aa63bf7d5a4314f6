/*
 * Prepares the data a tutorial match starts from: one function reads a battle board through the
 * record store, the other turns a board into a match state with fixed options. Both report failure
 * as an empty optional after writing a log line, so a caller has to test each result before going
 * on.
 */
#include "tutorial/TutorialSetup.h"

#include "match/MatchRules.h"
#include "match/dataFileForBattle.h"
#include "persistence/RecordStore.h"

namespace tutorial {

std::optional<match::Board> readBattleBoard(engine::Runtime& rt, int battle) {
    persistence::RecordStore store(rt.files, rt.log, rt.alerts, rt.system, rt.appEvents);
    match::DataFileForBattle battles(store, rt.log);
    // Copies the board out, since the table it is read through is local to this function.
    if (const match::Board* board = battles.getMapBattleTable(battle)) return *board;
    rt.log.prt("[SceneHelp]: dat/battle.json has no battle_" + std::to_string(battle));
    return std::nullopt;
}

std::optional<match::MatchState> tutorialState(const match::Board& board, int mapNumber, int speed,
                                               match::RandomSource& rng, engine::Log& log) {
    match::NewMatchOptions options;
    options.mapNumber = mapNumber;
    // Only the opponents have slots here, so one computer and four empty slots make a match of two
    // sides.
    options.slots = {match::SlotKind::Computer, match::SlotKind::None, match::SlotKind::None,
                     match::SlotKind::None, match::SlotKind::None};
    options.difficulty = 1;  // the tutorial has no difficulty effects
    options.speed = speed;   // read as in the match; the panel time is the rules profile's
    std::string error;
    std::optional<match::MatchState> made = match::newBattleMatch(board, options, rng, error);
    if (!made) log.prt("[SceneHelp]: cannot set up the tutorial: " + error);
    return made;
}

}  // namespace tutorial
