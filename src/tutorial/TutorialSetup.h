#pragma once
#include "match/Board.h"
#include "match/MatchState.h"
#include "match/RandomSource.h"

namespace tutorial {

// The tutorial's fixed starting position: the human (colour 1) against one computer (colour 2,
// slot 1) on a battle board, every fort with the owner and troops of its `born` record, the
// portrait numbers 1 and 2, and one hold factor 0..5 per colour drawn here. Forts without a
// `born` record stay colour 1 with one troop, the board loader's defaults.
match::MatchState tutorialState(const match::Board& board, int mapNumber, int speed, match::RandomSource& rng);

}  // namespace tutorial
