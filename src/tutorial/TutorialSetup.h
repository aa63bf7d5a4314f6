#pragma once
#include <filesystem>
#include <optional>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/MatchState.h"
#include "match/RandomSource.h"

namespace tutorial {

// The tutorial's fixed starting position: the human (colour 1) against one computer (colour 2,
// slot 1) on a battle board, every fort with the owner and troops of its `born` record, the
// portrait numbers 1 and 2, and one hold factor 0..5 per colour drawn here. Forts without a
// `born` record stay colour 1 with one troop, the board loader's defaults.
// Battle board N of a battles document ("battle_N"), read through the board readers' index.
// Absent, with a log line, when the file or the board cannot be read.
std::optional<match::Board> readBattleBoard(const std::filesystem::path& file, int battle, engine::Log& log);

match::MatchState tutorialState(const match::Board& board, int mapNumber, int speed, match::RandomSource& rng);

}  // namespace tutorial
