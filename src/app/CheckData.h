#pragma once
#include <filesystem>
#include <ostream>

namespace app {

// `fortlink --check-data`: reads every data file of a resource folder the way the game reads it
// and holds the boards to every board rule (match::checkBoard), so a broken edit is found before
// a player meets it. Each fault is one line "file: where: what" on `out`, then a summary line.
// Returns the exit status: 0 when every file is sound, 1 otherwise.
int checkData(const std::filesystem::path& resources, std::ostream& out);

}  // namespace app
