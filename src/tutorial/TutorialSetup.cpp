#include "tutorial/TutorialSetup.h"

#include "engine/Files.h"
#include "persistence/RecordCodec.h"

namespace tutorial {

std::optional<match::Board> readBattleBoard(const std::filesystem::path& file, int battle, engine::Log& log) {
    std::optional<std::string> text = engine::Files::readAll(file);
    std::optional<persistence::RecordMap> doc;
    std::string why;
    if (text) doc = persistence::decodeContent(*text, false, &why);
    if (!doc) {
        log.prt("[SceneHelp]: " + file.string() + ": cannot be read " + why);
        return std::nullopt;
    }
    match::BoardIndex index = match::buildBoardIndex(*doc, "battle_", file.filename().string(), log);
    auto it = index.find(battle);
    if (it == index.end()) {
        log.prt("[SceneHelp]: " + file.string() + ": no battle_" + std::to_string(battle));
        return std::nullopt;
    }
    return it->second;
}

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
