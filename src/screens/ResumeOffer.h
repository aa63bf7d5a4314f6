#pragma once
#include <optional>
#include <string>

#include "persistence/MatchHistory.h"

namespace persistence {
class Database;
}

namespace screens {

class Scenes;

// What the resume prompt offers for the saved match. A saved match with a further human is not
// ranked, so walking away from it costs nothing; a single-human one counts as a lost match, and
// the prompt names the points that loss will take before the player decides.

// "isMultiplayer" of the table isover is "true" when the saved match had more than one human.
bool savedMatchIsMultiplayer(const persistence::Database& database);

// The prompt's text; loseFen is the change a loss would cause now, shown without its sign.
std::string resumeMessage(bool multiplayer, int loseFen);

// Leaving the saved match behind: a single-human match is ranked as a loss (counted in "all",
// recorded in the window, points and level moved); then the save is cleared and the prompt
// closed. A multiplayer one is not ranked. Either way the match, given up, joins the history
// (`history`, absent only when the save cannot be read). Stored as one transaction
// (Scenes::recordResult).
void retreat(bool multiplayer, Scenes& scenes, std::optional<persistence::HistoryEntry> history);

}  // namespace screens
