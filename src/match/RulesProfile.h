#pragma once
#include <optional>

namespace match {

// The ways a match may differ from a free match, as switches on the one copy of the rules.
// The free match plays freeMatch(); the tutorial plays tutorial(), its list of differences.
struct RulesProfile {
    enum class EndCheck {
        FreeMatch,  // the slot-walk table, "win" handed over 2000 ms after colour 1 takes all
        Tutorial,   // colour 1 holds nothing: "lose" (r_nowturn 2); holds all: "win" (r_nowturn 1)
    };

    // Turns
    bool saves = true;           // saveMatch on entry, at each human turn start and after the mercenaries
    bool eliminatedFace = true;  // the view marks a colour found without forts
    bool computerSkipsAtOnceWhenEmpty = true;  // false: a fortless computer still waits 1000 ms
    int computerStartMs = 1000;

    // Reinforcement and scores
    bool reinforceCueAlways = false;  // the cue "up" even when nothing can be placed
    bool refreshScoresAfterReinforce = true;
    bool refreshScoresInAttack = true;  // inside resolveAttack, once the outcome is known
    bool refreshScoresAfterHumanAttack = false;
    bool refreshScoresAfterComputerMove = false;

    // Attacks
    std::optional<int> fixedBattleTime;  // the speed setting is ignored when set
    bool easyDiceHandicap = true;        // at easy, faces of colours other than 1 count 60 %
    bool visibilityAfterCapture = true;  // hard difficulty's hidden numbers
    bool hiddenNumbers = true;           // applyVisibility acts at all (at hard difficulty)

    // The computer opponent
    bool skipFortWithOwnLinksOnly = true;  // pass a fort with nothing to attack without a draw
    bool holdFactorDrawnOnce = false;      // the per-colour hold factor drawn at set-up
    bool hardTerms = true;                 // hard difficulty's hold factor and attack scale
    int continuationExtraMs = 600;         // after battleTime, before the computer goes on

    // The mercenaries
    bool mercenariesOnOwnTurnOnly =
        true;  // false: the tutorial's bonus also comes during the computer's turn

    // End of match
    EndCheck endCheck = EndCheck::FreeMatch;
    int winDelayMs = 2000;

    static RulesProfile freeMatch() { return RulesProfile{}; }
    static RulesProfile tutorial();
};

}  // namespace match
