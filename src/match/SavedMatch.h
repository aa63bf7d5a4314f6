#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/MatchEvents.h"
#include "match/MatchState.h"
#include "persistence/RecordStore.h"
#include "persistence/database.h"

namespace match {

class Data;
class DataFileForBattle;

// The saved match: the state written to the record "Game" at the start of every human turn (and
// on entry and after the mercenaries), and a match built back from it. Whether the record holds
// an unfinished match is not in the record but in the progress database's `isover` rows, which
// the first save of a match sets.
//
// Record layout (every list 1-based, absent positions never written):
//   nodeTable[i]  = {no = i, flag = owner colour, nodeNumber = troops}      i = 1..F
//   player[1]     = {[2] = "player", [3] = 1}                               colour 1
//   player[k + 1] = {[2] = kind of slot k, [3] = its colour (0 for none)}   k = 1..5
//   game          = {[2] = current colour, [3] = map, [5] = match type, [6] = mercenaryReady,
//                    [7..12] = reserve of colours 1..6}
//   raceTable[c]  = race of colour c                                        c = 1..6
//   luck[c]       = {attacks, captures, expected} of colour c                 c = 1..P
class SavedMatch : public MatchSaver {
public:
    // The board a saved match plays on: a map for match type "0", a battle board otherwise.
    using BoardLookup = std::function<const Board*(const std::string& matchType, int number)>;
    // Whether the board document of a match type ("0" maps, "1" battles) was read at all; a
    // missing or undecodable document holds no board.
    using BoardsRead = std::function<bool(const std::string& matchType)>;

    SavedMatch(persistence::Record& game, persistence::Database& database, engine::Log& log);

    // Steps 2 and 3 of saving (the controller has applied the hidden numbers before calling):
    // the four lists are replaced and the record written; once it is on disk, the first save of
    // a match marks it unfinished in `isover` (both flags in one transaction).
    void saveMatch(const MatchState& state) override;

    // The saved match on its board, with the difficulty and speed read now. A record that is
    // missing, lacks a list or does not fit its board builds nothing: the unfinished-match flags
    // are cleared so the menu stops offering it, its files are moved aside under a dated name
    // (kept, never deleted), a log line says why, and the result is empty.
    // When the fault is the game's own files (the board document missing or unreadable, or the
    // board itself damaged) the save and its flags are kept, so the match is offered again once
    // the game is repaired; keptForRepair() then says so.
    std::optional<MatchState> resume(const BoardLookup& boards, int difficulty, int speed,
                                     const BoardsRead& boardsRead = {});
    std::optional<MatchState> resume(const Data& maps, const DataFileForBattle& battles, int difficulty,
                                     int speed);
    bool keptForRepair() const { return kept; }
    // The map a saved free match plays on (game[3]) as the record holds it, before any check:
    // the loading scene paints a generated board's pictures before the match is rebuilt.
    std::optional<int> savedMap() const;

    // After the progress database came back from a backup written at `backupWritten`: a saved
    // match whose files were written after that backup (the content file and its copy both, so
    // a file merely put back from its copy does not count) and are whole was unfinished when the
    // database was lost. The flags that offer it are set again, and true says so.
    static bool offerAgainAfterRestore(const std::filesystem::path& gameJson, persistence::Database& database,
                                       std::filesystem::file_time_type backupWritten);

    // The match's record (its moves and draws, JSON text) goes with every later save as the
    // field "moves", so a resumed match goes on with it; empty writes none. savedMoves reads
    // the field of the record as it was last loaded or saved.
    void keepMoves(std::string text) { moves = std::move(text); }
    std::optional<std::string> savedMoves() const;

    // The lists alone, for the record's fields; exposed so a test can read the layout.
    static void writeLists(const MatchState& state, persistence::RecordMap& fields);
    // Empty and `error` set when the lists cannot make a match.
    // With `installFault`, it is set when the failure lies in the board files rather than the
    // record (see resume).
    static std::optional<MatchState> readLists(const persistence::RecordMap& fields,
                                               const BoardLookup& boards, int difficulty, int speed,
                                               std::string& error, const BoardsRead& boardsRead = {},
                                               bool* installFault = nullptr);

private:
    static void readLuck(const persistence::RecordMap& fields, MatchState& state);
    bool kept = false;
    std::string moves;
    persistence::Record& game;
    persistence::Database& database;
    engine::Log& log;
};

}  // namespace match
