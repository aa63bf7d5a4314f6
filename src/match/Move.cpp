/*
 * Decides whether a move can be played now, and gives moves their words for logs and records.
 * moveRefusal sends each kind to its own checks; the first reason found is the answer, and nothing
 * means the move is allowed. An attack goes through attackerRefusal for the attacking fort and
 * then attackRefusal for the target. None of this changes the state.
 */
#include "match/Move.h"

#include "match/MatchState.h"
#include "match/RulesProfile.h"

namespace match {

namespace {

std::string fortName(int no) { return "fort " + std::to_string(no); }
std::string fortTitle(int no) { return "Fort " + std::to_string(no); }

// Each fort number is checked against the board before the fort is looked up, so the order of the
// lines matters. A fort attacking itself is refused as already yours.
std::optional<std::string> attackRefusal(const MatchState& s, int from, int to) {
    if (auto why = attackerRefusal(s, from)) return why;
    const Fort& attacker = s.fort(from);
    if (to < 1 || to > s.fortCount()) return "There is no " + fortName(to) + " on this board.";
    if (s.fort(to).getFlag() == s.currentColour) return fortTitle(to) + " is already yours.";
    if (!attacker.linksTo(to)) return fortTitle(from) + " is not linked to " + fortName(to) + ".";
    return std::nullopt;
}

std::optional<std::string> mercenaryRefusal(const MatchState& s, const RulesProfile& profile) {
    if (!s.mercenaryReady) return "The mercenaries have already been called this match.";
    if (s.isMultiplayer) return "There are no mercenaries in a match between players.";
    // With the switch off, whose turn it is plays no part.
    if (profile.mercenariesOnOwnTurnOnly && (!s.humanTurn || s.currentColour != 1))
        return "The mercenaries can only be called on your own turn.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> attackerRefusal(const MatchState& s, int from) {
    if (s.matchOver) return "The match is over.";
    if (s.panelShowing) return "Wait until the battle is over.";
    if (from < 1 || from > s.fortCount()) return "There is no " + fortName(from) + " on this board.";
    const Fort& attacker = s.fort(from);
    if (attacker.getFlag() != s.currentColour) return fortTitle(from) + " is not yours.";
    if (attacker.getNumber() < 2) return fortTitle(from) + " needs at least 2 troops to attack.";
    return std::nullopt;
}

std::string moveText(const Move& move) {
    switch (move.kind) {
        case Move::Kind::Attack:
            return "attack " + std::to_string(move.from) + " " + std::to_string(move.to);
        case Move::Kind::EndTurn:
            return "end turn";
        case Move::Kind::UseMercenaries:
            return "mercenaries";
    }
    // Reached only when kind holds a value outside the enum.
    return "?";
}

const char* moveKindName(Move::Kind kind) {
    switch (kind) {
        case Move::Kind::Attack:
            return "attack";
        case Move::Kind::EndTurn:
            return "endTurn";
        case Move::Kind::UseMercenaries:
            return "mercenaries";
    }
    return "?";
}

std::optional<Move::Kind> moveKindFromName(const std::string& name) {
    // Comparing with moveKindName keeps both directions in step, but a new kind must be added to
    // this list or its stored name is not read back.
    for (Move::Kind k : {Move::Kind::Attack, Move::Kind::EndTurn, Move::Kind::UseMercenaries})
        if (name == moveKindName(k)) return k;
    return std::nullopt;
}

std::optional<std::string> moveRefusal(const MatchState& state, const Move& move,
                                       const RulesProfile& profile) {
    // Needed here for the end of turn and the mercenaries; attackerRefusal asks again because it
    // is also called on its own.
    if (state.matchOver) return "The match is over.";
    switch (move.kind) {
        case Move::Kind::Attack:
            return attackRefusal(state, move.from, move.to);
        case Move::Kind::EndTurn:
            if (state.battleRunning) return "Wait until the battle is over.";
            return std::nullopt;
        case Move::Kind::UseMercenaries:
            return mercenaryRefusal(state, profile);
    }
    return "That is not a move of this game.";
}

}  // namespace match
