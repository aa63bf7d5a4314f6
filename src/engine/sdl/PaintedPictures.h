#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine::sdl {

// Pictures the software renderer paints itself: turned or mirrored ones, and ones whose size or
// fade changes every frame (a pop, a flicker). SDL turns a copy by rotating the picture into a
// new surface on every draw (its textured triangles cost more still), and its scaled or
// alpha-modulated blits take a generic per-pixel path; here each such picture keeps a canvas
// texture that is repainted in place (nearest neighbour, fade and tint multiplied in, cut to the
// output) only when its look changes, and is then drawn as a plain blend. A picture drawn several
// times in one frame has a canvas per drawing, as SDL reads them only when the frame is flushed.
// The pixels painted from are copied once per picture rectangle into the canvases' format and
// shared by its canvases (and by PreparedPictures). Canvases and copies unused for a while are
// dropped.
class PaintedPictures {
public:
    explicit PaintedPictures(SDL_Renderer* renderer);
    ~PaintedPictures();
    PaintedPictures(const PaintedPictures&) = delete;
    PaintedPictures& operator=(const PaintedPictures&) = delete;

    void beginFrame();
    std::size_t count() const { return canvases.size(); }
    // The canvas holding `src` of `source` (the pixels of base) mapped by m from `box` and cut
    // to the output (outW x outH); *shown is where it goes and *part the canvas rectangle to
    // copy. Null when nothing of it is on the output or it cannot be made.
    SDL_Texture* turn(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src, const Bounds& box,
                      const Affine& m, Uint8 alpha, SDL_Color tint, int outW, int outH, SDL_Rect* shown);
    // The same for an unturned picture placed at dst (whole pixels, as SDL places it): sampled
    // as SDL's own nearest-neighbour stretch samples it, so it shows as SDL would scale it.
    SDL_Texture* scale(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src, const SDL_Rect& dst,
                       Uint8 alpha, SDL_Color tint, int outW, int outH, SDL_Rect* shown);
    // The pixels of `src` of source (base's own rectangle) in `format`, copied on first use.
    const SDL_Surface* frameOf(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src);
    static constexpr Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // Drops everything made from base, which is about to be destroyed.
    void forget(SDL_Texture* base);

private:
    struct Canvas {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        // What the canvas holds now, so an unchanged look is not redrawn: the mapping (turn) or
        // the placed rectangle (scale, then drawn is all zeros).
        Affine drawn{0, 0, 0, 0, 0, 0};
        SDL_Rect drawnDst{};
        SDL_Rect drawnAt{};
        Uint8 drawnAlpha = 0;
        SDL_Color drawnTint{};
    };
    struct Key {
        SDL_Texture* base;
        int x, y, w, h;
        int use;  // which drawing of it in this frame
        bool operator==(const Key& o) const {
            return base == o.base && x == o.x && y == o.y && w == o.w && h == o.h && use == o.use;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Frame {
        SDL_Surface* pixels = nullptr;
        std::uint64_t lastUsed = 0;
        // Distances from the picture's centre within which its pixels that are not all zero
        // lie (measured on first turn; inner > outer when there are none): a turned picture's
        // canvas is zero nearer or farther than these, as a ring's middle and corners are.
        bool measured = false;
        double inner = 0, outer = 0;
    };
    Frame* frameEntry(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src);
    static void measure(Frame& f);
    Canvas* canvasFor(SDL_Texture* base, const SDL_Rect& src, int w, int h);
    bool ready(Canvas& c, int w, int h);
    bool unchanged(const Canvas& c, const Affine& m, const SDL_Rect& dst, const SDL_Rect& at, Uint8 alpha,
                   SDL_Color tint) const;
    void remember(Canvas& c, const Affine& m, const SDL_Rect& dst, const SDL_Rect& at, Uint8 alpha,
                  SDL_Color tint);
    void paint(Canvas& c, Frame& from, const Bounds& box, const Affine& m, const SDL_Rect& at, Uint8 alpha,
               SDL_Color tint);
    void paintScaled(Canvas& c, const SDL_Surface* from, const SDL_Rect& dst, const SDL_Rect& at, Uint8 alpha,
                     SDL_Color tint);

    SDL_Renderer* renderer;
    std::uint64_t frame = 0;
    std::unordered_map<Key, Canvas, KeyHash> canvases;
    std::unordered_map<Key, Frame, KeyHash> frames;       // keyed with use 0
    std::unordered_map<Key, int, KeyHash> usesThisFrame;  // keyed with use 0
    std::vector<int> columns;                             // scratch: frame column of each canvas column
};

// n pixels of `from` (in PaintedPictures::format) times the fade and the tint, into out; each
// channel is x * k / 255, rounded.
void modulateRow(Uint32* out, const Uint32* from, int n, Uint8 alpha, SDL_Color tint);

}  // namespace engine::sdl
