#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"

namespace app {

// `fortlink simulate`: the options of the simulator in the match core (match/Simulation.h) from
// the command line, the board from the resources or a generated board's code, and the summary as
// JSON (README, "Simulation").

// Map N of the board document in the resource folder `resources` (dat/maps.json), or the
// generated board a number past the shipped maps stands for.
std::optional<match::Board> loadBoard(const std::string& resources, int map, std::string& error);

// The command: arguments after "simulate"; the exit code. Output goes to out, messages to err.
int simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
