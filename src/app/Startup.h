#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"

namespace app {

// The font behind the game's font name "Squealer": the one shipped in the resources when the
// build carries it, else the system's Cabin Bold, else DejaVu Sans Bold.
inline constexpr const char* gameFontName = "Squealer";
inline constexpr const char* gameFontResource = "font/Squealer.otf";
inline constexpr const char* gameFontFile = "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf";
inline constexpr const char* gameFontFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
std::string gameFontPath(const std::filesystem::path& resourceDir);

// Runs the game's start-up once, in its order: device profile, back key, update check and
// review prompt hooks, idle timer off, analytics hook, the shared modules, the progress tables,
// the two sheets, the text defaults, the leaderboard hook, and then the main menu. The returned
// context must live until the runtime has exited (the scenes hold on to it) and go before the
// runtime does (what it registered with the runtime unregisters then).
std::unique_ptr<AppContext> startUp(engine::Runtime& rt, engine::Settings& settings,
                                    std::vector<std::string> launchArgs);

}  // namespace app
