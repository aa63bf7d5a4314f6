#pragma once
#include <optional>

#include "engine/Runtime.h"
#include "match/Board.h"
#include "match/MatchState.h"
#include "match/RandomSource.h"

namespace tutorial {

// Battle board N of the battles document "dat/battle.json", read through the record store in
// developer mode like every shipped board. Absent, with a log line, when it cannot be read.
std::optional<match::Board> readBattleBoard(engine::Runtime& rt, int battle);

// The tutorial's fixed starting position: the human (colour 1) against one computer (colour 2,
// slot 1) on a battle board, every fort with the owner and troops of its `born` record, races 1
// and 2, and one hold factor 0..5 per colour. Absent, with a log line, for a board that cannot
// give it.
std::optional<match::MatchState> tutorialState(const match::Board& board, int mapNumber, int speed,
                                               match::RandomSource& rng, engine::Log& log);

}  // namespace tutorial
