#pragma once
#include <filesystem>

// The pictures of the match history: the menu's history button, the result overlay's story
// button, the replay's controls, the story graph's parchment and each side's emblem badge. They
// are files of their own (image/history/), not sheet frames: both sheets are full.
namespace artgen {

void writeHistoryPictures(const std::filesystem::path& out);

}  // namespace artgen
