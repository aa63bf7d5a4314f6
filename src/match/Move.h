#pragma once
#include <optional>
#include <string>

namespace match {

class MatchState;
struct RulesProfile;

// A match is a list of moves. Everything a player does to the rules is one of three moves, and
// every player hands its moves in through one door, TurnController::play: the human through the
// board view's selection rule and the End Turn and bonus buttons, the computer seats from inside
// the controller (their chosen attacks and the end of their walk), a replay from its record, and
// later the planner and a remote player. What the rules decide in answer (dice, capture,
// reinforcement placements, the next turn) comes back as the MatchListener events the screen
// already shows; MatchListener::movePlayed reports the move itself once its effects are in place.
//
//   Move::attack(3, 7)       fort 3 attacks fort 7 (fort numbers are the board's, from 1)
//   Move::endTurn()          the current colour's turn is over: reinforcement, then the next turn
//   Move::useMercenaries()   colour 1's once-a-match 10 troops into its reserve
//
// A move carries no colour: an attack and an end of turn are the current colour's, the
// mercenaries always colour 1's. Who may hand a move in (which seat a remote player holds) is
// the caller's business; the controller refuses an outside move while a computer seat plays.
//
// A whole match can be played again from its set-up, its moves and its random draws: see
// MatchRecord.h (the record and its JSON form, the recording and replaying random sources) and
// stateHash in MatchState.h, which two runs of the same match agree on after every move.
struct Move {
    enum class Kind { Attack, EndTurn, UseMercenaries };
    Kind kind = Kind::EndTurn;
    int from = 0, to = 0;  // an attack's forts; 0 for the other kinds

    static Move attack(int from, int to) { return {Kind::Attack, from, to}; }
    static Move endTurn() { return {Kind::EndTurn, 0, 0}; }
    static Move useMercenaries() { return {Kind::UseMercenaries, 0, 0}; }

    bool operator==(const Move&) const = default;
};

// "attack 3 7", "end turn", "mercenaries": for logs and test messages.
std::string moveText(const Move& move);
// The word a record stores for a kind ("attack", "endTurn", "mercenaries") and back.
const char* moveKindName(Move::Kind kind);
std::optional<Move::Kind> moveKindFromName(const std::string& name);

// Why the rules refuse the move for the colour whose turn it is, in the player's words; nothing
// when the move can be played now. Only the board and the turn are looked at: whether the one
// handing it in holds the current seat is the controller's question (TurnController::refusal).
std::optional<std::string> moveRefusal(const MatchState& state, const Move& move,
                                       const RulesProfile& profile);
// The first half of an attack's refusal: why fort `from` cannot attack anything now (the board
// view selects a fort only when it can).
std::optional<std::string> attackerRefusal(const MatchState& state, int from);

}  // namespace match
