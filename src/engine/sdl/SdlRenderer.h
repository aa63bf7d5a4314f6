#pragma once
#include <SDL.h>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ContentArea.h"
#include "engine/Display.h"
#include "engine/sdl/SdlAssets.h"

namespace engine::sdl {

// Draws a display tree with an SDL_Renderer: textures cached per picture file (a sheet is one
// texture, its frames are source rectangles), text cached as textures per (text, font, size,
// colour) with least-recently-used eviction, rects and circles as geometry. Content units map
// to output pixels by the content area's fit. Drawing changes no state of the tree.
//
// With one scale on an output of another shape, the scene is drawn clipped to the content area
// (what waits off-screen stays unseen) and the margins show the scene's backdrop:
//   - every object marked `backdrop` (ground drawn on past the area's edges), as it stands;
//   - every picture that covers the whole area, repeated mirror-wise beyond its edges, so the
//     seam at the edge is invisible (the margins of a menu continue its background);
//   - every box that covers the whole area (a dim layer), over the whole margin;
// in the order they are drawn in the scene. Margins of a scene with none of these stay black.
class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlAssets& assets, ContentArea content);
    ~SdlRenderer();

    // Clears and draws the stage; the caller presents (window) or reads pixels (headless).
    void draw(const Group& stage);
    SDL_Renderer* sdl() const { return renderer; }
    size_t cachedTextures() const { return textures.size() + texts.size(); }

private:
    struct Ctx { Affine toPixels; double alpha; };
    void drawObject(const DisplayObject& o, const Affine& parent, double parentAlpha);
    struct Placed { const DisplayObject* o; Affine parent; double alpha; };
    void findBackdrop(const DisplayObject& o, const Affine& parent, double parentAlpha,
                      std::vector<Placed>& out) const;
    void drawMargins(const Group& stage, const Affine& toPixels, const SDL_Rect& inside, int w, int h);
    void drawMirrored(const Image& img, const Affine& m, double alpha, int w, int h);
    void drawImage(const Image& img, const Affine& m, double alpha);
    void drawText(const Text& t, const Affine& m, double alpha);
    void drawRect(const Rect& r, const Affine& m, double alpha);
    void drawCircle(const Circle& c, const Affine& m, double alpha);
    bool fillAxisAligned(const Bounds& b, const Affine& m, SDL_Color c);
    void drawQuad(SDL_Texture* tex, const SDL_Rect* src, const Bounds& box, const Affine& m, double alpha,
                  SDL_Color tint, bool opaque);
    SDL_Texture* texture(const std::string& file, bool* opaque);
    SDL_Texture* textTexture(const Text& t, const std::string& line, int* w, int* h);

    SDL_Renderer* renderer;
    SdlAssets& assets;
    ContentArea content;
    int contentW, contentH;
    struct Tex { SDL_Texture* tex; bool opaque; };
    std::unordered_map<std::string, Tex> textures;  // null tex = missing
    struct TextTex { SDL_Texture* tex; int w, h; std::list<std::string>::iterator lru; };
    std::unordered_map<std::string, TextTex> texts;
    std::list<std::string> textOrder;
    std::unordered_map<std::string, SDL_Texture*> fills;  // translucent boxes by size and colour
};

}  // namespace engine::sdl
