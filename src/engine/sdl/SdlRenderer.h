#pragma once
#include <SDL.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ContentArea.h"
#include "engine/Display.h"
#include "engine/sdl/PaintedPictures.h"
#include "engine/sdl/PreparedPictures.h"
#include "engine/sdl/SdlAssets.h"

namespace engine::sdl {

// Draws a display tree with an SDL_Renderer: textures cached per picture file (a sheet is one
// texture, its frames are source rectangles), text cached as textures per (text, font, size,
// colour) with least-recently-used eviction, rects and circles as geometry. Content units map
// to output pixels by the content area's fit. Drawing changes no state of the tree.
//
// With one scale on an output of another shape, the scene is drawn clipped to the content area
// (what waits off-screen stays unseen) and the margins show the scene's backdrop:
//   - every object marked `backdrop` (ground drawn on past the area's edges), as it stands, or
//     repeated mirror-wise past its own edges when its marginRepeat says so;
//   - every picture that covers the whole area, repeated mirror-wise beyond its edges, so the
//     seam at the edge is invisible (the margins of a menu continue its background);
//   - every box that covers the whole area (a dim layer), over the whole margin;
// in the order they are drawn in the scene. Margins of a scene with none of these stay black.
//
// On the software renderer every picture reaches SDL at the size it is shown: one drawn scaled,
// faded or tinted the same way on consecutive frames is prepared once at that look (see
// PreparedPictures); one that changes every frame, and every turned or mirrored picture, is painted into a
// canvas of its own (see PaintedPictures) instead of taking SDL's slow paths or a new surface per draw.
class SdlRenderer {
public:
    // One call handed to SDL, as the benchmarks replay it against a bare floor: a copy of a
    // texture rectangle, textured or plain triangles, or a plain rectangle fill.
    struct DrawCall {
        enum class Kind { Copy, Triangles, Fill } kind = Kind::Copy;
        SDL_Texture* tex = nullptr;
        SDL_Rect src{}, dst{};
        Uint8 alpha = 255;
        SDL_Color tint{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    SdlRenderer(SDL_Renderer* renderer, SdlAssets& assets, ContentArea content);
    ~SdlRenderer();

    // Clears and draws the stage; the caller presents (window) or reads pixels (headless).
    void draw(const Group& stage);
    SDL_Renderer* sdl() const { return renderer; }
    size_t cachedTextures() const { return textures.size() + texts.size(); }
    size_t preparedPictures() const { return prepared ? prepared->count() : 0; }
    // Every SDL call of the following draws is appended to calls (null stops recording).
    void record(std::vector<DrawCall>* calls) { recording = calls; }

private:
    struct Ctx {
        Affine toPixels;
        double alpha;
    };
    void drawObject(const DisplayObject& o, const Affine& parent, double parentAlpha);
    struct Placed {
        const DisplayObject* o;
        Affine parent;
        double alpha;
    };
    void findBackdrop(const DisplayObject& o, const Affine& parent, double parentAlpha,
                      std::vector<Placed>& out) const;
    void drawMargins(const Group& stage, const Affine& toPixels, const SDL_Rect& inside, int w, int h);
    void drawMirrored(const Image& img, const Affine& m, double alpha, int w, int h, bool vertical);
    void drawImage(const Image& img, const Affine& m, double alpha);
    void drawText(const Text& t, const Affine& m, double alpha);
    void drawRect(const Rect& r, const Affine& m, double alpha);
    void drawCircle(const Circle& c, const Affine& m, double alpha);
    bool fillAxisAligned(const Bounds& b, const Affine& m, SDL_Color c);
    void drawQuad(SDL_Texture* tex, SDL_Surface* source, const SDL_Rect* src, const Bounds& box,
                  const Affine& m, double alpha, SDL_Color tint, bool opaque);
    void drawTurned(SDL_Texture* tex, const SDL_Rect& src, const Bounds& box, const Affine& m, Uint8 alpha,
                    SDL_Color tint, SDL_BlendMode blend);
    void copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, Uint8 alpha, SDL_Color tint,
              SDL_BlendMode blend);
    void triangles(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* idx, int idxCount);
    void fillPolygon(const std::vector<Point>& pts, SDL_Color c);
    void noteFill(const SDL_Rect& rect, SDL_Color c);
    void noteClip(DrawCall& call) const;
    struct Tex;
    const Tex& texture(const std::string& file);
    void forgetChangedPictures();
    SDL_Texture* textTexture(const Text& t, const std::string& line, SDL_Color colour, int* w, int* h,
                             SDL_Surface** pixels);

    SDL_Renderer* renderer;
    SdlAssets& assets;
    ContentArea content;
    int contentW, contentH;
    // A picture file's texture with what a draw needs of it, looked up once a draw: its decoded
    // pixels (kept by the assets) and how many of them make one unit.
    struct Tex {
        SDL_Texture* tex = nullptr;
        bool opaque = false;
        SDL_Surface* pixels = nullptr;
        double scale = 1;
    };
    std::unordered_map<std::string, Tex> textures;  // null tex = missing
    // pixels: the rendered text, kept on the software renderer so a text drawn scaled (popping)
    // is painted like a picture rather than through SDL's scaled blend.
    struct TextTex {
        SDL_Texture* tex;
        SDL_Surface* pixels;
        int w, h;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, TextTex> texts;
    std::list<std::string> textOrder;
    std::unordered_map<std::string, SDL_Texture*> fills;  // translucent boxes by size and colour
    std::unique_ptr<PreparedPictures> prepared;           // software renderer only
    std::unique_ptr<PaintedPictures> painted;             // software renderer only
    int outW = 0, outH = 0;                               // output size of the frame being drawn
    std::vector<DrawCall>* recording = nullptr;
};

}  // namespace engine::sdl
