/*
 * Lists the switches by which the tutorial's rules differ from the free match's.
 */
#include "match/RulesProfile.h"

namespace match {

RulesProfile RulesProfile::tutorial() {
    // Starts from the free match's defaults, so a switch not named below, such as computerStartMs,
    // has the same value in both.
    RulesProfile p;
    p.saves = false;
    p.eliminatedFace = false;
    p.computerSkipsAtOnceWhenEmpty = false;
    p.reinforceCueAlways = true;
    p.refreshScoresAfterReinforce = false;
    p.refreshScoresInAttack = false;
    p.refreshScoresAfterHumanAttack = true;
    p.refreshScoresAfterComputerMove = true;
    p.fixedBattleTime = 2000;
    p.easyDiceHandicap = false;
    p.visibilityAfterCapture = false;
    p.hiddenNumbers = false;
    p.skipFortWithOwnLinksOnly = false;
    p.holdFactorDrawnOnce = true;
    p.hardTerms = false;
    p.continuationExtraMs = 400;
    p.mercenariesOnOwnTurnOnly = false;
    p.endCheck = EndCheck::Tutorial;
    p.winDelayMs = 0;
    return p;
}

}  // namespace match
