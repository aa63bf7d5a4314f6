#pragma once
// The floor a frame is measured against: the same pictures a bare SDL program would draw, at the
// same places, each from a texture made beforehand at the size, fade and tint it is shown with,
// handed to SDL as one plain copy (turned pictures and shapes as the same triangles, boxes as the
// same fills). No display tree, no engine frame, nothing prepared while it is timed.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/sdl/SdlRenderer.h"

namespace bench {

class FrameFloor {
public:
    using DrawCall = engine::sdl::SdlRenderer::DrawCall;

    explicit FrameFloor(SDL_Renderer* renderer) : renderer(renderer) {}
    ~FrameFloor() {
        for (auto& [_, t] : made) SDL_DestroyTexture(t);
    }
    FrameFloor(const FrameFloor&) = delete;
    FrameFloor& operator=(const FrameFloor&) = delete;

    // Untimed: makes the shown-size textures the calls need.
    void prepare(const std::vector<DrawCall>& calls) {
        for (const DrawCall& c : calls) {
            if (c.kind != DrawCall::Kind::Copy || plain(c)) continue;
            const Key k = key(c);
            if (made.count(k)) continue;
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               c.dst.w, c.dst.h);
            if (!t) continue;
            SDL_SetRenderTarget(renderer, t);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            SDL_SetTextureAlphaMod(c.tex, c.alpha);
            SDL_SetTextureColorMod(c.tex, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_NONE);
            const SDL_Rect whole{0, 0, c.dst.w, c.dst.h};
            SDL_RenderCopy(renderer, c.tex, &c.src, &whole);
            SDL_RenderFlush(renderer);
            SDL_SetRenderTarget(renderer, nullptr);
            made.emplace(k, t);
        }
    }

    // Timed: the frame drawn from the prepared textures, then presented.
    void draw(const std::vector<DrawCall>& calls) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const DrawCall& c : calls) {
            SDL_RenderSetClipRect(renderer, c.clipped ? &c.clip : nullptr);
            switch (c.kind) {
                case DrawCall::Kind::Copy: {
                    SDL_Texture* t = c.tex;
                    const SDL_Rect* src = &c.src;
                    if (!plain(c)) {
                        auto it = made.find(key(c));
                        if (it == made.end()) continue;
                        t = it->second;
                        src = nullptr;
                    }
                    SDL_SetTextureAlphaMod(t, 255);
                    SDL_SetTextureColorMod(t, 255, 255, 255);
                    SDL_SetTextureBlendMode(t, c.blend);
                    SDL_RenderCopy(renderer, t, src, &c.dst);
                    break;
                }
                case DrawCall::Kind::Triangles:
                    if (c.tex) {
                        SDL_SetTextureAlphaMod(c.tex, 255);
                        SDL_SetTextureColorMod(c.tex, 255, 255, 255);
                        SDL_SetTextureBlendMode(c.tex, c.blend);
                    } else {
                        SDL_SetRenderDrawBlendMode(renderer, c.blend);
                    }
                    SDL_RenderGeometry(renderer, c.tex, c.vertices.data(), int(c.vertices.size()),
                                       c.indices.data(), int(c.indices.size()));
                    break;
                case DrawCall::Kind::Fill:
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
                    SDL_RenderFillRect(renderer, &c.dst);
                    break;
            }
        }
        SDL_RenderPresent(renderer);
    }

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int, std::uint32_t>;
    static bool plain(const DrawCall& c) {
        return c.src.w == c.dst.w && c.src.h == c.dst.h && c.alpha == 255 && c.tint.r == 255 &&
               c.tint.g == 255 && c.tint.b == 255;
    }
    static Key key(const DrawCall& c) {
        return {c.tex,
                c.src.x,
                c.src.y,
                c.src.w,
                c.src.h,
                c.dst.w,
                c.dst.h,
                std::uint32_t(c.alpha) | std::uint32_t(c.tint.r) << 8 | std::uint32_t(c.tint.g) << 16 |
                    std::uint32_t(c.tint.b) << 24};
    }
    SDL_Renderer* renderer;
    std::map<Key, SDL_Texture*> made;
};

}  // namespace bench
