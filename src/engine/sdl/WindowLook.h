#pragma once
#include <SDL.h>

#include <filesystem>

#include "engine/Log.h"

namespace engine::sdl {

// What a desktop expects of a game's window beyond drawing: its icon in the task bar and the
// title bar, and F11 to go full screen and back, as in any desktop program. The host calls
// these for the window it opened.

// Sets the window's icon from a PNG; false (and one log line) when the file does not load.
bool setWindowIcon(SDL_Window* window, const std::filesystem::path& png, Log& log);

// F11 pressed (not a key repeat): toggles the window between full screen (at the desktop's
// resolution) and a window, and returns true: the key is the window's, not the game's.
bool windowKey(SDL_Window* window, const SDL_KeyboardEvent& key);

}  // namespace engine::sdl
