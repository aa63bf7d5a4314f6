#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"

namespace app {

// The font file behind the game's font name "Squealer", and the one used when it is missing.
inline constexpr const char* gameFontName = "Squealer";
inline constexpr const char* gameFontFile = "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf";
inline constexpr const char* gameFontFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
std::string gameFontPath();

// Runs the game's start-up once, in its order: device profile, back key, update check and
// review prompt hooks, idle timer off, analytics hook, the shared modules, the progress tables,
// the two sheets, the text defaults, the leaderboard hook, and then the main menu. The returned
// context must outlive the runtime's frames (the scenes hold on to it).
std::unique_ptr<AppContext> startUp(engine::Runtime& rt, engine::Settings& settings,
                                    std::vector<std::string> launchArgs);

}  // namespace app
