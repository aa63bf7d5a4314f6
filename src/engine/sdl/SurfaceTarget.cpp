#include "engine/sdl/SurfaceTarget.h"

#include <SDL_image.h>

namespace engine::sdl {

namespace {
ContentArea sized(int w, int h) {
    ContentArea c;
    c.width = w;
    c.height = h;
    return c;
}
}  // namespace

SurfaceTarget::SurfaceTarget(SdlAssets& assets, int contentWidth, int contentHeight)
    : SurfaceTarget(assets, sized(contentWidth, contentHeight), contentWidth, contentHeight) {}

SurfaceTarget::SurfaceTarget(SdlAssets& assets, const ContentArea& content, int screenWidth,
                             int screenHeight) {
    target = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target) renderer = SDL_CreateSoftwareRenderer(target);
    if (renderer) tree = std::make_unique<SdlRenderer>(renderer, assets, content);
}

SurfaceTarget::~SurfaceTarget() {
    tree.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
}

void SurfaceTarget::draw(const Group& stage) {
    if (!tree) return;
    tree->draw(stage);
    SDL_RenderPresent(renderer);
}

bool SurfaceTarget::screenshot(const Group& stage, const std::string& file, std::string& error) {
    if (!tree) {
        error = "no software renderer";
        return false;
    }
    draw(stage);
    if (IMG_SavePNG(target, file.c_str()) != 0) {
        error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

SDL_Color SurfaceTarget::pixel(int x, int y) const {
    if (!target || x < 0 || y < 0 || x >= target->w || y >= target->h) return {0, 0, 0, 0};
    SDL_LockSurface(target);
    Uint32 v = static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x];
    SDL_UnlockSurface(target);
    SDL_Color c;
    SDL_GetRGBA(v, target->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine::sdl
