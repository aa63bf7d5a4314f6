#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `fortlink simulate --replay FILE [--resources DIR]`: a match exported from its replay (one
// JSON file: {"fortlink": "match", "version": 1, "summary": {...}, "record": {...}}) played again
// through the rules on the board of its map. Prints what the replay found as JSON: the result the
// file states, the turns, attacks and dice played again, the colour holding every fort at the
// end (null when none does), the final state hash, and whether all of it agrees with the file.
// Exits 0 when the record plays back whole and agrees, 1 when it does not (or the file or the
// board cannot be read), 2 for a bad option.
int checkReplayFile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
