/*
 * Loads the window's icon from a picture file and turns F11 key events into full-screen switches.
 */
#include "engine/sdl/WindowLook.h"

#include <SDL_image.h>

#include <string>

namespace engine::sdl {

bool setWindowIcon(SDL_Window* window, const std::filesystem::path& png, Log& log) {
    SDL_Surface* icon = IMG_Load(png.c_str());
    if (!icon) {
        log.prt("[host] no window icon: " + png.string() + ": " + IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the loaded surface can go.
    SDL_FreeSurface(icon);
    return true;
}

bool windowKey(SDL_Window* window, const SDL_KeyboardEvent& key) {
    if (key.keysym.sym != SDLK_F11) return false;
    // Only the first press toggles; repeats and the release still return true, so they count as
    // handled.
    if (key.type == SDL_KEYDOWN && !key.repeat) {
        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return true;
}

}  // namespace engine::sdl
