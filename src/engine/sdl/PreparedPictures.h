#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/sdl/PaintedPictures.h"

namespace engine::sdl {

// Pictures made once at the size, fade and tint they are drawn with, for the software renderer.
// There a scaled or alpha-modulated blit takes SDL's generic per-pixel path (and a scaled one
// that crosses the screen's edge is stretched into a temporary surface first), several times
// slower than a plain blend of a picture at its own size. A picture drawn the same way again
// within two seconds (a panel at 0.8, a cloud at twice its size, a dimmed button, each step of a
// flicker that repeats) is prepared; a look seen only once (a fade in, a pop) is not. Prepared
// pictures unused for a while are dropped, and all of them together stay under a pixel budget.
// One drawn at its own size is made in one pass from the painter's copy of its pixels (a flicker
// makes a look every few frames, so making one costs no more than painting it).
class PreparedPictures {
public:
    struct Key {
        SDL_Texture* base;
        SDL_Rect src;
        int w, h;
        Uint8 alpha;
        SDL_Color tint;
        bool operator==(const Key& o) const;
    };

    PreparedPictures(SDL_Renderer* renderer, std::size_t pixelBudget, PaintedPictures* painter);
    ~PreparedPictures();
    PreparedPictures(const PreparedPictures&) = delete;
    PreparedPictures& operator=(const PreparedPictures&) = delete;

    // Called once per drawn frame.
    void beginFrame();
    // The prepared texture for key, made from source (the picture's pixels, base's own rectangle
    // src) when it was asked for on an earlier frame lately; null while it is not worth making.
    SDL_Texture* find(const Key& key, SDL_Surface* source);
    std::size_t count() const { return prepared.size(); }
    // Drops everything made from base, which is about to be destroyed.
    void forget(SDL_Texture* base);

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* tex;
        std::uint64_t lastUsed;
        std::size_t pixels;
    };
    SDL_Texture* make(const Key& key, SDL_Surface* source);
    SDL_Texture* makeFromFrame(const Key& key, const SDL_Surface* frame);
    void dropUnused(std::uint64_t olderThan);

    SDL_Renderer* renderer;
    PaintedPictures* painter;
    std::size_t budget;
    std::size_t pixels = 0;
    std::uint64_t frame = 0;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    std::unordered_map<Key, Entry, KeyHash> prepared;
    std::unordered_map<Key, std::uint64_t, KeyHash> seen;  // looks not prepared, by the frame last asked
};

}  // namespace engine::sdl
