/*
 * Words the offer to resume a saved match and books a retreat from it as a loss.
 */
#include "screens/ResumeOffer.h"

#include <cstdlib>

#include "persistence/database.h"
#include "screens/Ranking.h"
#include "screens/Scenes.h"

namespace screens {

bool savedMatchIsMultiplayer(const persistence::Database& database) {
    // A missing entry counts as single-player.
    return database.getisover("isMultiplayer").value_or("false") == "true";
}

std::string resumeMessage(bool multiplayer, int loseFen) {
    if (multiplayer) return "You have a unfinished game, continue? ";
    // The minus sign is dropped: -5 reads as 5 points.
    return "You have a unfinished game, continue?\nIf you retreat, your  score will be deducted by " +
           std::to_string(std::abs(loseFen)) + " points" + ".";
}

void retreat(bool multiplayer, Scenes& scenes, std::optional<persistence::HistoryEntry> history) {
    FinishedMatch lost;
    // Only a single-player retreat is ranked.
    lost.ranked = !multiplayer;
    lost.won = false;
    lost.history = std::move(history);
    // The loss is recorded before the scenes move on.
    scenes.recordResult(lost);
    scenes.continue_();
}

}  // namespace screens
