#include "tutorial/TutorialSetup.h"

namespace tutorial {

match::MatchState tutorialState(const match::Board& board, int mapNumber, int speed, match::RandomSource& rng) {
    match::MatchState s;
    s.mapNumber = mapNumber;
    s.matchType.assign(1, '1');  // the battle-board type
    s.players = match::PlayerTable::fromKinds({match::SlotKind::Computer, match::SlotKind::None,
                                              match::SlotKind::None, match::SlotKind::None, match::SlotKind::None});
    s.colours = s.players.colourCount();
    s.isMultiplayer = false;
    s.difficulty = 1;  // the tutorial has no difficulty effects
    s.speed = speed;   // read, as in the match, but the panel time is fixed by the rules profile
    s.currentColour = 1;
    s.raceTable[1] = 1;
    s.raceTable[2] = 2;
    s.placeForts(board);
    for (const match::BoardFort& f : board.forts) {
        if (!f.born) continue;
        s.setFlag(f.no, f.born->nation);
        s.setNumber(f.no, f.born->troops);
    }
    for (int c = 1; c <= s.colours; ++c) s.holdFactor[c] = rng.range(0, 5);
    return s;
}

}  // namespace tutorial
