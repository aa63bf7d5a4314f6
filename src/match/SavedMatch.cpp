/*
 * Writes the match being played into a record and rebuilds a MatchState from it. saveMatch fills
 * the record through writeLists, saves it and then sets the database flags that offer the match.
 * resume goes through readLists, which checks values before using them; when that fails, the match
 * either stays on offer or is withdrawn and its files put aside. offerAgainAfterRestore sets the
 * flags again from the files alone. writeLists and readLists must agree on the names and numeric
 * keys of the lists.
 */
#include "match/SavedMatch.h"

#include <cmath>

#include "match/MatchRules.h"
#include "match/data.h"
#include "match/dataFileForBattle.h"
#include "persistence/RecordCodec.h"
#include "persistence/RecordFiles.h"
#include "persistence/RecordIntegrity.h"

namespace match {

using persistence::RecordMap;
using persistence::RecordValue;

SavedMatch::SavedMatch(persistence::Record& game, persistence::Database& database, engine::Log& log)
    : game(game), database(database), log(log) {}

// The record goes first and the flags after it: the flags say "the record holds the match being
// played", so they may only be set once the record does. Cut in between, a new match is merely
// not offered; the other order offered the previous match, already ranked, for resuming.
void SavedMatch::saveMatch(const MatchState& state) {
    writeLists(state, game.fields());
    // writeLists replaces only its own lists, so moves left in the record by an earlier save must
    // be erased here, or they would be stored beside a board they do not lead to.
    if (moves.empty())
        game.fields().erase("moves");
    else
        game.fields()["moves"] = moves;
    if (!game.save()) return;
    // Only a stored "true" goes on to the flags. Once the first save of a match has made it
    // "false", later saves stop here and write the record alone.
    if (database.getisover("isgameover") != std::optional<std::string>("true")) return;
    // One transaction, so that the match is not offered with only one of the two flags changed.
    persistence::Database::Transaction flags = database.transaction();
    database.updateisover("isgameover", "false");
    if (state.isMultiplayer) database.updateisover("isMultiplayer", "true");
    flags.commit();
}

// Puts the match back on offer when the flags call it over but the record was saved after
// backupWritten. Any doubt answers false and leaves the flags alone: a file time that cannot be
// read, a damaged pair, a missing list.
bool SavedMatch::offerAgainAfterRestore(const std::filesystem::path& gameJson,
                                        persistence::Database& database,
                                        std::filesystem::file_time_type backupWritten) {
    if (database.getisover("isgameover") != std::optional<std::string>("true")) return false;
    const persistence::RecordFiles files(gameJson);
    std::error_code ec, ecCopy;
    const auto savedAt = std::filesystem::last_write_time(files.contentPath(), ec);
    const auto copiedAt = std::filesystem::last_write_time(files.contentBackup(), ecCopy);
    // Both the content file and its backup copy must be strictly newer; a time equal to
    // backupWritten does not count.
    if (ec || ecCopy || savedAt <= backupWritten || copiedAt <= backupWritten) return false;
    const persistence::RecordFiles::Pair pair = files.read();
    if (!pair.content || !persistence::pairIsWhole("Game", *pair.content, pair.hash)) return false;
    const std::optional<RecordMap> fields = persistence::decodeContent(*pair.content, false);
    // Only the presence of these lists is asked here. Their values are checked by readLists when
    // the match is resumed.
    if (!fields || !fields->count("nodeTable") || !fields->count("game") || !fields->count("player"))
        return false;
    // Colour 1 is always a player; any slot held by another makes it a match of several players.
    bool severalPlayers = false;
    if (const RecordMap* players = fields->at("player").map())
        for (const auto& [key, seat] : *players) {
            const RecordMap* entry = seat.map();
            // Key 2 of a seat holds its kind as text, as writeLists stores it. A seat without one
            // is passed over and does not count as a player.
            const RecordValue* kind = entry && entry->count(2) ? &entry->at(2) : nullptr;
            if (!(key == persistence::RecordKey(1)) && kind && kind->text() && *kind->text() == "player")
                severalPlayers = true;
        }
    persistence::Database::Transaction flags = database.transaction();
    database.updateisover("isgameover", "false");
    // Written both ways, unlike in saveMatch, because the stored flag may belong to a different
    // match from the one in the files.
    database.updateisover("isMultiplayer", severalPlayers ? "true" : "false");
    return flags.commit();
}

void SavedMatch::writeLists(const MatchState& s, RecordMap& fields) {
    RecordMap nodeTable;
    for (const Fort& f : s.allForts()) {
        RecordMap entry;
        entry["no"] = f.no;
        entry["flag"] = f.getFlag();
        entry["nodeNumber"] = f.getNumber();
        nodeTable[f.no] = std::move(entry);
    }
    RecordMap player;
    // Seat 1 is the local player with colour 1. Slot k goes under k + 1, so slot 3 is player[4],
    // with its kind under 2 and its colour under 3.
    player[1] = RecordMap{{2, RecordValue("player")}, {3, RecordValue(1)}};
    for (const Slot& slot : s.players.slots)
        player[slot.slot + 1] =
            RecordMap{{2, RecordValue(slotKindText(slot.kind))}, {3, RecordValue(slot.colour)}};
    RecordMap gameList;
    gameList[2] = s.currentColour;
    gameList[3] = s.mapNumber;
    gameList[5] = s.matchType;
    gameList[6] = s.mercenaryReady;
    // Reserves follow the mercenaries' key: colour 1 is under 7, colour 2 under 8. All maxColours
    // are written, even for colours not in this match, because readLists refuses a record that
    // lacks one.
    for (int c = 1; c <= MatchState::maxColours; ++c)
        gameList[6 + c] = s.reserve[static_cast<std::size_t>(c)];
    RecordMap races;
    // Complete for the same reason: readLists wants a race from 1 to 6 for each colour up to
    // maxColours.
    for (int c = 1; c <= MatchState::maxColours; ++c) races[c] = s.raceTable[static_cast<std::size_t>(c)];

    fields["nodeTable"] = std::move(nodeTable);
    fields["player"] = std::move(player);
    fields["game"] = std::move(gameList);
    fields["raceTable"] = std::move(races);

    // Beside the four lists: each colour's dice figures, so a resumed match keeps its luck.
    RecordMap luck;
    for (int c = 1; c <= s.colours; ++c) {
        const LuckFigures& f = s.luck.of(c);
        luck[c] = RecordMap{{"attacks", RecordValue(f.attacks)},
                            {"captures", RecordValue(f.captures)},
                            {"expected", RecordValue(f.expected)}};
    }
    fields["luck"] = std::move(luck);
}

namespace {

// Reading the lists: each helper says what is wrong in `error` and answers nothing.
const RecordMap* listOf(const RecordMap& fields, const char* name, std::string& error) {
    auto it = fields.find(name);
    const RecordMap* list = it == fields.end() ? nullptr : it->second.map();
    if (!list || list->empty()) error = std::string("the record has no list \"") + name + "\"";
    return list;
}

std::optional<int> wholeAt(const RecordMap& list, const persistence::RecordKey& key, int lo, int hi,
                           const std::string& where, std::string& error) {
    auto it = list.find(key);
    std::optional<double> n = it == list.end() ? std::nullopt : it->second.number();
    // Numbers arrive as doubles. 2.5 fails the floor test, and so does NaN, since it is unequal to
    // itself; infinity fails the range. Both ends of the range are allowed, and only a value
    // inside it reaches the cast to int.
    if (!n || std::floor(*n) != *n || *n < lo || *n > hi) {
        error = where + " is missing or not a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

}  // namespace

// The order follows what each check needs: the slot kinds give the number of colours, which bounds
// the current colour and the forts' flags, and the match type and number find the board that
// nodeTable is compared with. The first failure fills `error` and ends the read. Difficulty and
// speed come from the caller, not from the record. installFault, when given, is set only for
// faults of the boards.
std::optional<MatchState> SavedMatch::readLists(const RecordMap& fields, const BoardLookup& boards,
                                                int difficulty, int speed, std::string& error,
                                                const BoardsRead& boardsRead, bool* installFault) {
    // Each list is looked up only if the one before it was found, so the single test of nodeTable
    // covers all four, and a missing list is not hidden by a later message.
    const RecordMap* gameList = listOf(fields, "game", error);
    const RecordMap* player = gameList ? listOf(fields, "player", error) : nullptr;
    const RecordMap* races = player ? listOf(fields, "raceTable", error) : nullptr;
    const RecordMap* nodeTable = races ? listOf(fields, "nodeTable", error) : nullptr;
    if (!nodeTable) return std::nullopt;

    MatchState s;
    s.difficulty = difficulty;
    s.setSpeed(speed);

    auto map = wholeAt(*gameList, 3, 1, 1000000, "game[3] (map number)", error);
    if (!map) return std::nullopt;
    s.mapNumber = *map;
    auto type = gameList->find(5);
    if (type == gameList->end() || !type->second.text()) {
        error = "game[5] (match type) is missing";
        return std::nullopt;
    }
    s.matchType = *type->second.text();
    auto merc = gameList->find(6);
    if (merc == gameList->end() || !merc->second.boolean()) {
        error = "game[6] (mercenaries) is missing";
        return std::nullopt;
    }
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        auto r =
            wholeAt(*gameList, 6 + c, 0, 1000000000, "game[" + std::to_string(6 + c) + "] (reserve)", error);
        if (!r) return std::nullopt;
        s.reserve[static_cast<std::size_t>(c)] = *r;
    }

    // The slot walk over the saved kinds gives back the saved colours.
    for (int k = 1; k <= PlayerTable::slotCount; ++k) {
        // Slot k is under k + 1, as key 1 is the local player. The colour saved under 3 is not
        // read.
        auto entry = player->find(k + 1);
        const RecordValue* kindValue = (entry == player->end()) ? nullptr : entry->second.find(2);
        const std::string* kindText = kindValue ? kindValue->text() : nullptr;
        std::optional<SlotKind> kind = kindText ? slotKindFromText(*kindText) : std::nullopt;
        if (!kind) {
            error = "player[" + std::to_string(k + 1) + "] has no slot kind";
            return std::nullopt;
        }
        s.players.slots[static_cast<std::size_t>(k - 1)].kind = *kind;
    }
    // Must follow the loop above, since it works from the kinds. It also fills in each slot's
    // number, colour and text.
    s.colours = s.players.assignColours();
    // A count of 1 means that colour 1 has no opponent.
    if (s.colours < 2) {
        error = "every saved slot is \"none\"";
        return std::nullopt;
    }
    s.isMultiplayer = s.players.isMultiplayer();
    // A match between players has no mercenaries, whatever the record says, which agrees with the
    // refusal in moveRefusal.
    s.mercenaryReady = *merc->second.boolean() && !s.isMultiplayer;
    auto current = wholeAt(*gameList, 2, 1, s.colours, "game[2] (current colour)", error);
    if (!current) return std::nullopt;
    s.currentColour = *current;

    for (int c = 1; c <= MatchState::maxColours; ++c) {
        auto race = wholeAt(*races, c, 1, 6, "raceTable[" + std::to_string(c) + "]", error);
        if (!race) return std::nullopt;
        s.raceTable[static_cast<std::size_t>(c)] = *race;
    }

    const Board* board = boards ? boards(s.matchType, s.mapNumber) : nullptr;
    if (!board) {
        error = std::string(s.matchType == "0" ? "map " : "battle board ") + std::to_string(s.mapNumber) +
                " is not among the boards";
        // boardsRead tells whether any boards of this kind were read. If none were, the install is
        // at fault; if there are some and only this number is absent, the record is. Without the
        // callback the record takes the blame.
        if (installFault && boardsRead && !boardsRead(s.matchType)) *installFault = true;
        return std::nullopt;
    }
    // The forts are grown along their links as soon as play starts: a board with a link to a
    // fort it does not have (a damaged board document) must not get that far.
    if (std::optional<std::string> problem = boardProblem(*board)) {
        error = std::string(s.matchType == "0" ? "map " : "battle board ") + std::to_string(s.mapNumber) +
                ": " + *problem;
        if (installFault) *installFault = true;
        return std::nullopt;
    }
    // With the counts equal, finding each number from 1 to fortCount in the loop below also proves
    // that the list holds no other forts.
    if (static_cast<int>(nodeTable->size()) != board->fortCount()) {
        error = "nodeTable holds " + std::to_string(nodeTable->size()) + " forts, board " +
                std::to_string(s.mapNumber) + " has " + std::to_string(board->fortCount());
        return std::nullopt;
    }
    // The forts must be in place before the loop can set their owners and troops.
    s.placeForts(*board);
    for (int no = 1; no <= board->fortCount(); ++no) {
        auto entry = nodeTable->find(no);
        const RecordMap* fort = entry == nodeTable->end() ? nullptr : entry->second.map();
        if (!fort) {
            error = "nodeTable[" + std::to_string(no) + "] is missing";
            return std::nullopt;
        }
        const std::string where = "nodeTable[" + std::to_string(no) + "]";
        auto flag = wholeAt(*fort, "flag", 1, s.colours, where + ".flag", error);
        // The troops are read only if the flag was good, so `error` keeps the flag's message and
        // one test below serves both. Each fort needs an owner in the match and at least 1 troop.
        auto troops =
            flag ? wholeAt(*fort, "nodeNumber", 1, MatchState::troopCap, where + ".nodeNumber", error)
                 : std::nullopt;
        if (!troops) return std::nullopt;
        s.setFlag(no, *flag);
        s.setNumber(no, *troops);
    }
    // Comes last because it needs the number of colours; it cannot make the read fail.
    readLuck(fields, s);
    return s;
}

// A record saved before the figures were kept has no "luck" list, and a damaged entry is no
// reason to refuse the match: such a colour starts from zero.
void SavedMatch::readLuck(const RecordMap& fields, MatchState& s) {
    auto list = fields.find("luck");
    const RecordMap* luck = list == fields.end() ? nullptr : list->second.map();
    if (!luck) return;
    for (int c = 1; c <= s.colours; ++c) {
        auto entry = luck->find(c);
        const RecordMap* figures = entry == luck->end() ? nullptr : entry->second.map();
        if (!figures) continue;
        auto number = [&](const char* key) -> std::optional<double> {
            auto it = figures->find(key);
            std::optional<double> n = it == figures->end() ? std::nullopt : it->second.number();
            // Refuses negative, NaN and infinite figures, and the upper bound keeps the later cast
            // to a 64-bit integer within range.
            return n && *n >= 0 && std::isfinite(*n) && *n < 1e15 ? n : std::nullopt;
        };
        const auto attacks = number("attacks"), captures = number("captures"), expected = number("expected");
        // Neither captures nor expected captures can exceed the attacks made. An entry with 10
        // attacks and 12 captures is dropped as a whole, not corrected.
        if (!attacks || !captures || !expected || *captures > *attacks || *expected > *attacks) continue;
        s.luck.set(c, LuckFigures{static_cast<std::int64_t>(*attacks), static_cast<std::int64_t>(*captures),
                                  *expected});
    }
}

// Answers the state, or nothing with the reason logged. `kept` then separates the two failures:
// true when the boards are at fault and the match stays on offer, false when the record is and the
// offer is withdrawn.
std::optional<MatchState> SavedMatch::resume(const BoardLookup& boards, int difficulty, int speed,
                                             const BoardsRead& boardsRead) {
    std::string error;
    bool installFault = false;
    std::optional<MatchState> state =
        readLists(game.fields(), boards, difficulty, speed, error, boardsRead, &installFault);
    // Cleared on each call, so an earlier failure does not colour this answer.
    kept = false;
    if (state) return state;
    if (installFault) {
        // A broken install is not the player's fault: the match waits until it is repaired.
        kept = true;
        log.prt("[SavedMatch]: the saved match cannot be resumed (" + error +
                "): the game's board files are damaged; it is kept until they are repaired");
        return std::nullopt;
    }
    // Nothing to resume: stop offering it, as a finished match does. What the files hold is the
    // player's and may tell what went wrong: it is kept aside, never saved over.
    database.updateisover("isgameover", "true");
    database.updateisover("isMultiplayer", "false");
    const std::string aside = game.keepAside();
    // An empty name from keepAside leaves the last part out of the message.
    log.prt("[SavedMatch]: the saved match cannot be resumed (" + error + ")" +
            (aside.empty() ? std::string() : "; its files are kept as " + aside));
    return std::nullopt;
}

// Answers only for match type "0", whose numbers are maps; a battle's number would mean a
// different board. The reason for a failure is dropped, as the caller gets only the absence.
std::optional<int> SavedMatch::savedMap() const {
    std::string error;
    const RecordMap* gameList = listOf(game.fields(), "game", error);
    if (!gameList) return std::nullopt;
    auto type = gameList->find(5);
    if (type == gameList->end() || !type->second.text() || *type->second.text() != "0") return std::nullopt;
    return wholeAt(*gameList, 3, 1, 1000000, "game[3]", error);
}

// Hands back the stored text as it is, without checking that it can be read as moves.
std::optional<std::string> SavedMatch::savedMoves() const {
    auto it = game.fields().find("moves");
    if (it == game.fields().end() || !it->second.text()) return std::nullopt;
    return *it->second.text();
}

std::optional<MatchState> SavedMatch::resume(const Data& maps, const DataFileForBattle& battles,
                                             int difficulty, int speed) {
    // Type "0" looks in the maps and any other in the battles. Both lambdas must choose alike, or
    // a missing board would be blamed on the wrong set. They hold references, which is enough
    // because the inner resume uses them only while it runs.
    return resume(
        [&](const std::string& matchType, int number) {
            return matchType == "0" ? maps.getMapDataTable(number) : battles.getMapBattleTable(number);
        },
        difficulty, speed,
        [&](const std::string& matchType) {
            return matchType == "0" ? !maps.boards().empty() : !battles.boards().empty();
        });
}

}  // namespace match
