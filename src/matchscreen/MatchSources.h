#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "match/Board.h"
#include "match/MatchEvents.h"
#include "match/MatchState.h"

namespace match {

struct MatchStorage;

// Where the match screen takes what lies outside it: the boards, the saved match and the seed of
// its random source. Start-up fills it from the board documents and the record "Game"; a test
// fills it with boards of its own and a saver that writes where the test looks.
struct MatchSources {
    // A free match's board by map number; absent when the documents have no such map.
    std::function<std::optional<Board>(int map)> mapBoard;
    // The match held in the record "Game" ("load" mode); absent, with the reason, when it cannot
    // be rebuilt. The difficulty and speed passed in are the ones read when the match opens.
    std::function<std::optional<MatchState>(int difficulty, int speed, std::string& error)> resume;
    // After a resume that built nothing: true when the save was kept because the game's own
    // board files are damaged (the match is offered again once they are repaired).
    std::function<bool()> resumeKeptSave;
    // Writes the record "Game" (and its flags); null plays without saving.
    MatchSaver* saver = nullptr;
    // The match's record (its moves and draws, as JSON text) to go with the next save, and the
    // one the saved match kept (absent for a save that kept none).
    std::function<void(const std::string&)> keepMoves;
    std::function<std::optional<std::string>()> savedMoves;
    // The seed of each new match's random source; empty seeds from the clock in whole seconds.
    std::function<std::uint64_t()> seed;
    // What the functions above read from: the record store with the board documents and the
    // record "Game" (made by the app: app::connectMatchSources).
    std::shared_ptr<MatchStorage> storage;
};

}  // namespace match
