#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Display.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

// The headless screen: a 32-bit surface with SDL's software renderer on it, of the content area
// at one pixel per unit, or of a window's size with the content area fitted into it.
// Draws only when asked (a screenshot or a test).
class SurfaceTarget {
public:
    SurfaceTarget(SdlAssets& assets, int contentWidth, int contentHeight);
    SurfaceTarget(SdlAssets& assets, const ContentArea& content, int screenWidth, int screenHeight);
    ~SurfaceTarget();
    bool ok() const { return renderer != nullptr; }

    void draw(const Group& stage);
    // Draws, then writes a PNG; false with error when the file cannot be written.
    bool screenshot(const Group& stage, const std::string& file, std::string& error);
    // RGBA of one pixel of the last drawing.
    SDL_Color pixel(int x, int y) const;
    SDL_Surface* surface() const { return target; }
    SdlRenderer* drawer() const { return tree.get(); }

private:
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> tree;
};

}  // namespace engine::sdl
