/*
 * Draws a tree of display objects with an SDL renderer. draw() fits the content area into the
 * output, fills the margins from backdrop objects and then walks the tree; drawObject() carries
 * transform, alpha and clip down to the drawing method for each kind. Pictures and texts meet in
 * drawQuad(), which chooses between a plain copy, a turned copy and the two helpers that exist
 * only for the software renderer. Textures, texts and fills are cached between frames. Before a
 * picture or text texture is destroyed, both helpers must forget it, since their copies are tied
 * to it.
 */
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine::sdl {

namespace {
constexpr size_t textCacheLimit = 512;
// When this many are held the whole cache is emptied, unlike the texts, where only the one drawn
// longest ago goes.
constexpr size_t fillCacheLimit = 32;
// Prepared pictures of the software renderer: about 64 MB, a dozen full screens.
constexpr size_t preparedPixelBudget = 16u << 20;

bool isWhite(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }

SDL_Vertex vertex(Point p, SDL_Color c) { return {{float(p.x), float(p.y)}, c, {0, 0}}; }

SDL_Color modulate(Color c, double alpha) {
    // Colours are clamped before the cast, which would otherwise wrap them round. Alpha is cut
    // off, not rounded: 255 at 0.5 gives 127.
    return {Uint8(std::clamp(c.r, 0, 255)), Uint8(std::clamp(c.g, 0, 255)), Uint8(std::clamp(c.b, 0, 255)),
            Uint8(std::clamp(c.a * alpha, 0.0, 255.0))};
}

std::vector<Point> corners(const Bounds& b, const Affine& m) {
    // The corners go round the box in order, so they can be passed to fillPolygon() as an outline.
    return {m.apply(b.xMin, b.yMin), m.apply(b.xMax, b.yMin), m.apply(b.xMax, b.yMax),
            m.apply(b.xMin, b.yMax)};
}

bool surfaceOpaque(SDL_Surface* s) {
    if (!s->format->Amask && !SDL_HasColorKey(s)) return true;
    // The limit is counted in pixels; a 1920 by 1080 picture (2,073,600) is already over it.
    // Answering false for an opaque picture only costs a blended draw instead of a plain one.
    if (s->w * s->h > 2'000'000) return false;  // sheets: never opaque, not worth the scan
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) return false;
    bool opaque = true;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h && opaque; ++y) {
        auto* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return opaque;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlAssets& assets, ContentArea area)
    : renderer(renderer),
      assets(assets),
      content(std::move(area)),
      contentW(content.width),
      contentH(content.height) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        // painted is made first because prepared keeps a pointer to it, and is released after it
        // for the same reason. With other renderers both stay null, which the drawing code uses as
        // its test for the software renderer.
        painted = std::make_unique<PaintedPictures>(renderer);
        prepared = std::make_unique<PreparedPictures>(renderer, preparedPixelBudget, painted.get());
    }
}

SdlRenderer::~SdlRenderer() {
    // The pixels a picture's entry points to belong to the assets and are not freed here, whereas
    // a text's surface is owned by its cache entry.
    for (auto& [_, t] : textures)
        if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [_, t] : texts) {
        if (t.tex) SDL_DestroyTexture(t.tex);
        if (t.pixels) SDL_FreeSurface(t.pixels);
    }
    for (auto& [_, t] : fills) SDL_DestroyTexture(t);
    prepared.reset();  // before the textures it was made from
    painted.reset();
}

void SdlRenderer::draw(const Group& stage) {
    // Comes before any drawing, so that no texture or pixel pointer of a replaced picture is used
    // in this frame.
    forgetChangedPictures();
    int w = contentW, h = contentH;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    outW = w;
    outH = h;
    if (prepared) prepared->beginFrame();
    if (painted) painted->beginFrame();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const ContentArea::Viewport v = content.viewport(w, h);
    // Takes content units to output pixels; it is the root of the transforms used for drawing
    // below.
    Affine toPixels{v.scaleX, 0, 0, v.scaleY, v.offsetX, v.offsetY};
    const int x0 = int(std::lround(v.offsetX)), y0 = int(std::lround(v.offsetY));
    // The far edge is rounded and the near one subtracted. With an offset of 10.4 and a width of
    // 100.3 the edges are 10 and 111, so the width is 101; rounding the width by itself would give
    // 100 and leave a column bare.
    const SDL_Rect inside{x0, y0, int(std::lround(v.offsetX + contentW * v.scaleX)) - x0,
                          int(std::lround(v.offsetY + contentH * v.scaleY)) - y0};
    // The content reaches all four sides, so there are no margins to paint and the output's own
    // edge does the clipping.
    if (inside.x <= 0 && inside.y <= 0 && inside.x + inside.w >= w && inside.y + inside.h >= h) {
        drawObject(stage, toPixels, 1.0);
        return;
    }
    drawMargins(stage, toPixels, inside, w, h);
    // Objects reaching past the content area are cut here, so they do not cover the margins just
    // painted.
    SDL_RenderSetClipRect(renderer, &inside);
    drawObject(stage, toPixels, 1.0);
    SDL_RenderSetClipRect(renderer, nullptr);
}

namespace {
// Whether an unturned box reaches over the whole content area (a unit of slack for rounding).
bool coversArea(const Bounds& b, const Affine& m, int w, int h) {
    // With b and c near zero the axes stay upright, so two opposite corners describe the whole
    // box. A mirrored box swaps them, which the min and max below allow for.
    if (std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9) return false;
    Point p0 = m.apply(b.xMin, b.yMin), p1 = m.apply(b.xMax, b.yMax);
    // For a width of 800, a box from 0.6 to 799.4 still counts as covering: 0.6 is at most 1 and
    // 799.4 at least 799.
    return std::min(p0.x, p1.x) <= 1 && std::min(p0.y, p1.y) <= 1 && std::max(p0.x, p1.x) >= w - 1 &&
           std::max(p0.y, p1.y) >= h - 1;
}
}  // namespace

// Collects, in drawing order, the objects that may continue into the margins: those marked as
// backdrop, and visible pictures and boxes that cover the content area. It works in content units,
// starting from the identity transform.
void SdlRenderer::findBackdrop(const DisplayObject& o, const Affine& parent, double parentAlpha,
                               std::vector<Placed>& out) const {
    if (!o.isVisible || o.alpha <= 0) return;
    const double alpha = parentAlpha * std::min(1.0, o.alpha);
    if (o.backdrop) {
        // The parent's transform and alpha are stored without the object's own, because
        // drawObject() and drawMargins() apply those themselves; including them here would count
        // them twice.
        out.push_back({&o, parent, parentAlpha});
        return;
    }
    const Affine m = parent * o.localTransform();
    switch (o.kind()) {
        case DisplayKind::Group:
            if (o.mask()) return;  // a masked group shows a part of itself, never a whole backdrop
            for (const auto& k : static_cast<const Group&>(o).children()) findBackdrop(*k, m, alpha, out);
            break;
        case DisplayKind::Image:
        case DisplayKind::Sprite:
        case DisplayKind::Rect:
            if (coversArea(o.localBox(), m, contentW, contentH)) out.push_back({&o, parent, parentAlpha});
            break;
        default:
            break;
    }
}

void SdlRenderer::drawMargins(const Group& stage, const Affine& toPixels, const SDL_Rect& inside, int w,
                              int h) {
    std::vector<Placed> backdrop;
    findBackdrop(stage, Affine{}, 1.0, backdrop);
    if (backdrop.empty()) return;
    // Top and bottom run the full width, left and right only the height between them. The corners
    // are thus painted once, which matters for translucent backdrops.
    const SDL_Rect margins[4] = {{0, 0, w, inside.y},
                                 {0, inside.y + inside.h, w, h - inside.y - inside.h},
                                 {0, inside.y, inside.x, inside.h},
                                 {inside.x + inside.w, inside.y, w - inside.x - inside.w, inside.h}};
    for (const SDL_Rect& margin : margins) {
        if (margin.w <= 0 || margin.h <= 0) continue;
        // Each pass is limited to one margin, so what is drawn there never touches the content
        // area. The last clip is left set, and draw() replaces it straight afterwards.
        SDL_RenderSetClipRect(renderer, &margin);
        for (const Placed& p : backdrop) {
            const Affine parent = toPixels * p.parent;
            if (p.o->backdrop && p.o->marginRepeat != DisplayObject::MarginRepeat::None &&
                p.o->kind() == DisplayKind::Image) {
                drawMirrored(static_cast<const Image&>(*p.o), parent * p.o->localTransform(),
                             p.alpha * std::min(1.0, p.o->alpha), w, h,
                             p.o->marginRepeat == DisplayObject::MarginRepeat::Everywhere);
            } else if (p.o->backdrop) {
                // Drawn as it stands, so the margin shows whatever part of it reaches beyond the
                // content area.
                drawObject(*p.o, parent, p.alpha);
            } else if (p.o->kind() == DisplayKind::Rect) {
                if (!p.o->isVisible || p.o->alpha <= 0) continue;
                SDL_Color c =
                    modulate(static_cast<const Rect&>(*p.o).fill, p.alpha * std::min(1.0, p.o->alpha));
                // A covering box has one colour, so its fill is spread over the whole margin
                // whatever its real edges are.
                fillAxisAligned({double(margin.x), double(margin.y), double(margin.x + margin.w),
                                 double(margin.y + margin.h)},
                                Affine{}, c);
            } else {
                drawMirrored(static_cast<const Image&>(*p.o), parent * p.o->localTransform(),
                             p.alpha * std::min(1.0, p.o->alpha), w, h, true);
            }
        }
    }
}

// The picture and its mirror images around it, as far as the output reaches: each neighbour is
// flipped across the shared edge, so the picture runs on without a seam.
void SdlRenderer::drawMirrored(const Image& img, const Affine& m, double alpha, int w, int h, bool vertical) {
    const Bounds b = img.localBox();
    const double bw = b.xMax - b.xMin, bh = b.yMax - b.yMin;
    const double pw = bw * std::abs(m.a), ph = bh * std::abs(m.d);
    // A picture under one pixel would need a huge number of copies, and one of size zero would
    // divide by zero below.
    if (pw < 1 || ph < 1) return;
    // An output 1000 wide with a picture 300 wide gives 4 + 1 = 5 copies to each side, and no more
    // than 8 are ever made. Without vertical repetition ny is 0, which leaves a single row.
    const int nx = std::min(8, int(std::ceil(w / pw)) + 1),
              ny = vertical ? std::min(8, int(std::ceil(h / ph)) + 1) : 0;
    const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    for (int j = -ny; j <= ny; ++j) {
        for (int i = -nx; i <= nx; ++i) {
            // Odd places are mirrored; -1 % 2 is -1, which also counts as true. For a picture from
            // 0 to 100 and i = 1, the shift is 50 + 100 + 50 = 200, so 0 lands on 200 and 100
            // stays at 100: the right edge is shared with the original.
            const double fx = (i % 2) ? -1 : 1, fy = (j % 2) ? -1 : 1;
            // Mirror about the picture's centre, then move by whole picture sizes.
            const Affine tile{fx, 0, 0, fy, cx + i * bw - fx * cx, cy + j * bh - fy * cy};
            const Affine placed = m * tile;
            Point p0 = placed.apply(b.xMin, b.yMin), p1 = placed.apply(b.xMax, b.yMax);
            if (std::max(p0.x, p1.x) < 0 || std::min(p0.x, p1.x) > w || std::max(p0.y, p1.y) < 0 ||
                std::min(p0.y, p1.y) > h)
                continue;
            drawImage(img, placed, alpha);
        }
    }
}

void SdlRenderer::drawObject(const DisplayObject& o, const Affine& parent, double parentAlpha) {
    if (!o.isVisible || o.alpha <= 0) return;
    // An alpha above 1 counts as 1, so a child cannot be more solid than its parent.
    double alpha = parentAlpha * std::min(1.0, o.alpha);
    Affine m = parent * o.localTransform();

    SDL_Rect savedClip;
    // The clip in force is remembered, so that a mask can narrow it and the objects drawn
    // afterwards get it back.
    bool hadClip = SDL_RenderIsClipEnabled(renderer);
    if (hadClip) SDL_RenderGetClipRect(renderer, &savedClip);
    bool clipped = false;
    if (const auto& mk = o.mask()) {
        auto box = assets.maskBox(mk->file);
        SDL_Surface* pic = assets.picture(mk->file);
        if (!box || !pic || box->w == 0) return;  // a mask that shows nothing hides everything
        double k = assets.variantScale(mk->file);
        // Mask picture centred on the object's origin, moved and scaled by the mask's fields.
        Affine local = m * Affine{mk->xScale, 0, 0, mk->yScale, mk->x, mk->y};
        // The box is moved so that the picture's centre is the origin, then divided by the
        // variant's scale. In a mask 200 pixels wide at scale 2, a box from 50 to 150 becomes -25
        // to 25.
        Bounds b{(box->x - pic->w / 2.0) / k, (box->y - pic->h / 2.0) / k,
                 (box->x + box->w - pic->w / 2.0) / k, (box->y + box->h - pic->h / 2.0) / k};
        // SDL clips to upright rectangles only, so a turned mask is replaced by the smallest
        // upright rectangle around its four corners.
        auto pts = corners(b, local);
        double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
        for (auto& p : pts) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Rounded outwards so that partly covered pixels stay visible: 10.2 to 20.1 becomes 10 to
        // 21, 11 pixels wide.
        SDL_Rect clip{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
                      int(std::ceil(y1) - std::floor(y0))};
        // A mask inside another shows only what both let through. If nothing is left the object is
        // skipped, and as the clip has not been changed yet there is nothing to restore.
        if (hadClip) {
            SDL_Rect both;
            if (!SDL_IntersectRect(&clip, &savedClip, &both)) return;
            clip = both;
        }
        SDL_RenderSetClipRect(renderer, &clip);
        clipped = true;
    }

    switch (o.kind()) {
        case DisplayKind::Group:
            // Children are drawn in list order, so later ones lie over earlier ones.
            for (const auto& k : static_cast<const Group&>(o).children()) drawObject(*k, m, alpha);
            break;
        case DisplayKind::Image:
        case DisplayKind::Sprite:
            drawImage(static_cast<const Image&>(o), m, alpha);
            break;
        case DisplayKind::Text:
            drawText(static_cast<const Text&>(o), m, alpha);
            break;
        case DisplayKind::Rect:
            drawRect(static_cast<const Rect&>(o), m, alpha);
            break;
        case DisplayKind::Circle:
            drawCircle(static_cast<const Circle&>(o), m, alpha);
            break;
    }
    // Restored for the objects that follow; a null rectangle turns clipping off again.
    if (clipped) SDL_RenderSetClipRect(renderer, hadClip ? &savedClip : nullptr);
}

// A picture painted while the game runs was provided anew or dropped: its texture and every copy
// made of it go, so the next draw takes the new pixels (or the file of that name).
void SdlRenderer::forgetChangedPictures() {
    for (const std::string& file : assets.takeChanged()) {
        auto it = textures.find(file);
        // Not found if the picture was never drawn, or if its name was listed twice and already
        // handled.
        if (it == textures.end()) continue;
        if (SDL_Texture* tex = it->second.tex) {
            // The copies are dropped while the texture still exists, because they are looked up by
            // its pointer.
            if (painted) painted->forget(tex);
            if (prepared) prepared->forget(tex);
            SDL_DestroyTexture(tex);
        }
        textures.erase(it);
    }
    // Only now are the old surfaces freed: the entries just erased pointed at the same pixels.
    assets.releaseReplaced();
}

const SdlRenderer::Tex& SdlRenderer::texture(const std::string& file) {
    auto it = textures.find(file);
    if (it == textures.end()) {
        Tex t;
        if (SDL_Surface* s = assets.picture(file)) {
            // Pictures decode as RGBA; in the output's own pixel order the software renderer
            // blits them without swizzling every pixel.
            SDL_RendererInfo info;
            // Used if the renderer cannot be asked; otherwise the first format it lists is taken.
            Uint32 want = SDL_PIXELFORMAT_ARGB8888;
            if (SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0)
                want = info.texture_formats[0];
            SDL_Surface* converted =
                s->format->format == want ? nullptr : SDL_ConvertSurfaceFormat(s, want, 0);
            t.tex = SDL_CreateTextureFromSurface(renderer, converted ? converted : s);
            t.opaque = surfaceOpaque(s);
            // Points at the decoded surface, not at the converted copy, which is freed below. The
            // assets own it.
            t.pixels = s;
            t.scale = assets.variantScale(file);
            if (converted) SDL_FreeSurface(converted);
        }
        // A picture still on its way to the page is asked for again on the next draw.
        if (!t.tex && assets.pictureLate(file)) {
            static const Tex none;
            return none;
        }
        // A picture that could not be loaded is kept too, with a null texture; drawImage() then
        // skips it without another attempt.
        it = textures.emplace(file, t).first;
    }
    return it->second;
}

void SdlRenderer::drawQuad(SDL_Texture* tex, SDL_Surface* source, const SDL_Rect* src, const Bounds& box,
                           const Affine& m, double alpha, SDL_Color tint, bool opaque) {
    // Cut off, not rounded: 0.5 gives 127, and anything below 1/255 gives 0 and is not drawn at
    // all.
    const Uint8 a = Uint8(std::clamp(alpha * 255.0, 0.0, 255.0));
    if (a == 0) return;
    // An opaque picture drawn without blending is far cheaper on the software renderer.
    const SDL_BlendMode blend = opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_Rect whole{0, 0, 0, 0};
    // A null source means the whole texture. Its real size is needed below to tell whether the
    // draw is scaled.
    if (!src) {
        SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
        src = &whole;
    }
    // A plain copy can only fill an upright rectangle, so turned, skewed and mirrored pictures
    // leave here. With the painter and the pixels at hand they are painted onto a canvas;
    // otherwise SDL turns the texture.
    if (std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9 || m.a <= 0 || m.d <= 0) {
        SDL_Rect at;
        if (!painted || !source)
            drawTurned(tex, *src, box, m, a, tint, blend);
        else if (SDL_Texture* canvas = painted->turn(tex, source, *src, box, m, a, tint, outW, outH, &at))
            copy(canvas, {0, 0, at.w, at.h}, at, 255, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
        return;
    }
    const Point p0 = m.apply(box.xMin, box.yMin), p1 = m.apply(box.xMax, box.yMax);
    const double w = p1.x - p0.x, h = p1.y - p0.y;
    if (w < 0.01 || h < 0.01) return;
    // Whole pixels, each edge rounded on its own: pictures that meet at an edge (a backdrop and
    // its mirror images in the margins) then meet without a pixel between them.
    const int x0 = int(std::lround(p0.x)), y0 = int(std::lround(p0.y));
    // Edges at 10.4 and 20.6 become 10 and 21, a width of 11; a neighbour that begins at 20.6
    // begins at 21 as well.
    SDL_Rect dst{x0, y0, int(std::lround(p1.x)) - x0, int(std::lround(p1.y)) - y0};
    const SDL_Rect out{0, 0, outW, outH};
    // Nothing is prepared or painted for a picture wholly outside the output.
    if (dst.w <= 0 || dst.h <= 0 || !SDL_HasIntersection(&dst, &out)) return;
    const bool scaled = dst.w != src->w || dst.h != src->h;
    // A picture at its own size, fully solid and untinted gains nothing from a copy and goes to
    // the plain one at the end.
    if (prepared && source && (scaled || a != 255 || !isWhite(tint))) {
        if (SDL_Texture* ready = prepared->find({tex, *src, dst.w, dst.h, a, tint}, source)) {
            // Size, alpha and tint are part of the key the copy was made for, so it is drawn at
            // full strength in white; applying them again would fade it twice.
            copy(ready, {0, 0, dst.w, dst.h}, dst, 255, {255, 255, 255, 255}, blend);
            return;
        }
        // Changing from frame to frame: painted here rather than through SDL's slow path.
        SDL_Rect at;
        if (SDL_Texture* canvas = painted->scale(tex, source, *src, dst, a, tint, outW, outH, &at))
            copy(canvas, {0, 0, at.w, at.h}, at, 255, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
        return;
    }
    if (scaled && prepared) {
        // A picture without pixels of its own (a text that could not be kept): cut to the
        // output, or SDL stretches the whole of it into a temporary surface before clipping.
        SDL_Rect shown;
        if (!SDL_IntersectRect(&dst, &out, &shown)) return;
        if (!SDL_RectEquals(&shown, &dst)) {
            // Maps the visible part back to the source. A source 100 wide drawn 200 wide at x =
            // -50 on a wide output shows 150 pixels: the factor is 0.5, so the source runs from 25
            // to 100.
            const double kx = double(src->w) / dst.w, ky = double(src->h) / dst.h;
            const int sx0 = int(std::lround((shown.x - dst.x) * kx)),
                      sy0 = int(std::lround((shown.y - dst.y) * ky));
            const int sx1 = int(std::lround((shown.x + shown.w - dst.x) * kx));
            const int sy1 = int(std::lround((shown.y + shown.h - dst.y) * ky));
            // A narrow strip of a much enlarged picture can round to no source pixels at all, so
            // at least one is taken.
            SDL_Rect part{src->x + sx0, src->y + sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
            copy(tex, part, shown, a, tint, blend);
            return;
        }
    }
    copy(tex, *src, dst, a, tint, blend);
}

// A turned or mirrored picture without a canvas of its own (a GPU renderer, or a text).
void SdlRenderer::drawTurned(SDL_Texture* tex, const SDL_Rect& src, const Bounds& box, const Affine& m,
                             Uint8 alpha, SDL_Color tint, SDL_BlendMode blend) {
    // Split the transform into rotation and per-axis scale; a negative determinant is a mirror.
    const double sx = std::hypot(m.a, m.b);
    if (sx < 1e-9) return;
    // The determinant divided by the x scale gives the y scale with its sign. A left-right mirror
    // (a = -1, d = 1) yields sx = 1, sy = -1 and an angle of 180: a half turn plus a vertical
    // flip, which is the same picture.
    const double sy = (m.a * m.d - m.b * m.c) / sx;
    const double angle = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    const double w = (box.xMax - box.xMin) * sx, h = (box.yMax - box.yMin) * std::abs(sy);
    if (w < 0.01 || h < 0.01) return;
    // SDL turns a copy about the middle of its target when no centre is given, so the upright
    // rectangle is laid around the box's transformed centre.
    const Point c = m.apply((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    const SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
    SDL_SetTextureAlphaMod(tex, alpha);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureBlendMode(tex, blend);
    SDL_RenderCopyExF(renderer, tex, &src, &dst, angle, nullptr, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SdlRenderer::copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, Uint8 alpha,
                       SDL_Color tint, SDL_BlendMode blend) {
    // These settings stay with the texture, and one texture serves many objects, so they are set
    // anew for each copy; otherwise the last object's fade would carry over.
    SDL_SetTextureAlphaMod(tex, alpha);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureBlendMode(tex, blend);
    SDL_RenderCopy(renderer, tex, &src, &dst);
    // While a recording list is set, the call is noted with all it depends on, including the clip
    // in force at this moment.
    if (!recording) return;
    DrawCall call;
    call.kind = DrawCall::Kind::Copy;
    call.tex = tex;
    call.src = src;
    call.dst = dst;
    call.alpha = alpha;
    call.tint = tint;
    call.blend = blend;
    noteClip(call);
    recording->push_back(std::move(call));
}

void SdlRenderer::triangles(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* idx, int idxCount) {
    SDL_RenderGeometry(renderer, tex, v, count, idx, idxCount);
    if (!recording) return;
    DrawCall call;
    call.kind = DrawCall::Kind::Triangles;
    call.tex = tex;
    // Textured triangles blend by the texture's mode and plain ones by the renderer's, so the mode
    // is read from where it took effect.
    if (tex)
        SDL_GetTextureBlendMode(tex, &call.blend);
    else
        SDL_GetRenderDrawBlendMode(renderer, &call.blend);
    // The vertices are copied, because the caller's arrays need not outlive this call.
    call.vertices.assign(v, v + count);
    call.indices.assign(idx, idx + idxCount);
    noteClip(call);
    recording->push_back(std::move(call));
}

void SdlRenderer::noteFill(const SDL_Rect& rect, SDL_Color c) {
    if (!recording) return;
    DrawCall call;
    call.kind = DrawCall::Kind::Fill;
    call.dst = rect;
    call.tint = c;
    // Only solid boxes come this way; translucent ones are drawn as textures and noted by copy().
    call.blend = SDL_BLENDMODE_NONE;
    noteClip(call);
    recording->push_back(std::move(call));
}

void SdlRenderer::noteClip(DrawCall& call) const {
    call.clipped = SDL_RenderIsClipEnabled(renderer);
    if (call.clipped) SDL_RenderGetClipRect(renderer, &call.clip);
}

// A convex polygon as a triangle fan.
void SdlRenderer::fillPolygon(const std::vector<Point>& pts, SDL_Color c) {
    if (pts.size() < 3 || c.a == 0) return;
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size());
    for (auto& p : pts) v.push_back(vertex(p, c));
    std::vector<int> idx;
    // The triangles all share point 0: four corners give 0, 1, 2 and 0, 2, 3. This fills the shape
    // correctly only while it is convex.
    for (size_t i = 1; i + 1 < pts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    triangles(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void SdlRenderer::drawImage(const Image& img, const Affine& m, double alpha) {
    if (img.file.empty() || img.width <= 0 || img.height <= 0) return;
    const Tex& pic = texture(img.file);
    SDL_Texture* tex = pic.tex;
    if (!tex) return;
    bool opaque = pic.opaque;
    SDL_Rect src;
    const SDL_Rect* srcPtr = nullptr;
    if (img.sheet) {
        const auto* f = img.frame();
        if (!f) return;
        const double k = pic.scale;
        // Frames are given in pixels of the named file. At scale 2 a frame at x = 10 and 20 wide
        // is read from x = 20 and 40 wide.
        src = {int(f->x * k), int(f->y * k), int(f->width * k), int(f->height * k)};
        srcPtr = &src;
        opaque = false;
    }
    drawQuad(tex, pic.pixels, srcPtr, img.localBox(), m, alpha, {255, 255, 255, 255}, opaque);
}

SDL_Texture* SdlRenderer::textTexture(const Text& t, const std::string& line, SDL_Color colour, int* w,
                                      int* h, SDL_Surface** pixels) {
    char tail[32];
    // The separators keep the parts of the key apart: without them font "A1" at size 2 and font
    // "A" at size 12 would begin alike. The line comes last, so its own characters cannot be
    // mistaken for the size or colour.
    std::snprintf(tail, sizeof tail, "\x1f%d\x1f%02x%02x%02x\x1f", t.size(), colour.r, colour.g, colour.b);
    std::string key = t.font() + tail + line;
    auto it = texts.find(key);
    if (it != texts.end()) {
        // Moves the entry to the front as the latest used. splice() keeps the list's iterators
        // valid, so the one stored in the entry needs no update.
        textOrder.splice(textOrder.begin(), textOrder, it->second.lru);
        *w = it->second.w;
        *h = it->second.h;
        *pixels = it->second.pixels;
        return it->second.tex;
    }
    // Rendered in its own colour: a tinted copy takes the software renderer's slow modulated
    // blit on every draw, where a new texture on a colour change costs once.
    SDL_Surface* s = assets.renderText(line, t.font(), t.size(), colour);
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
    *w = s ? s->w : 0;
    *h = s ? s->h : 0;
    // The pixels are kept only if a texture was made and the painter is there to use them;
    // otherwise the caller gets a null pixel pointer.
    if (s && (!tex || !painted)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    *pixels = s;
    textOrder.push_front(key);
    texts.emplace(key, TextTex{tex, s, *w, *h, textOrder.begin()});
    // One entry is added at a time, so removing one is enough. The new one is at the front, so the
    // texture about to be returned is not the one destroyed.
    if (texts.size() > textCacheLimit) {
        auto old = texts.find(textOrder.back());
        if (old->second.tex) {
            // Its copies go with it: a later texture may be given the same address.
            if (painted) painted->forget(old->second.tex);
            if (prepared) prepared->forget(old->second.tex);
            SDL_DestroyTexture(old->second.tex);
        }
        if (old->second.pixels) SDL_FreeSurface(old->second.pixels);
        texts.erase(old);
        textOrder.pop_back();
    }
    return tex;
}

void SdlRenderer::drawText(const Text& t, const Affine& m, double alpha) {
    if (t.text().empty()) return;
    const SDL_Color colour{Uint8(std::clamp(t.color.r, 0, 255)), Uint8(std::clamp(t.color.g, 0, 255)),
                           Uint8(std::clamp(t.color.b, 0, 255)), 255};
    const SDL_Color tint{255, 255, 255, 255};
    // The colour's own alpha goes into the draw and not into the cached texture, so a text that
    // fades keeps using the same one. Half alpha on a colour with 128 gives about 0.25.
    double a = alpha * t.color.a / 255.0;
    const auto& lines = t.lines();
    if (lines.size() == 1) {
        int w = 0, h = 0;
        SDL_Surface* pixels = nullptr;
        // A single line is fitted to the text's whole box, whereas several lines are placed one by
        // one below at the size they were rendered.
        if (SDL_Texture* tex = textTexture(t, lines[0], colour, &w, &h, &pixels))
            drawQuad(tex, pixels, nullptr, t.localBox(), m, a, tint, false);
        return;
    }
    Bounds box = t.localBox();
    double top = box.yMin;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        SDL_Surface* pixels = nullptr;
        SDL_Texture* tex = line.empty() ? nullptr : textTexture(t, line, colour, &w, &h, &pixels);
        if (tex) {
            double left = box.xMin;
            if (t.align() == Text::Align::Center)
                left = (box.xMin + box.xMax - w) / 2;
            else if (t.align() == Text::Align::Right)
                left = box.xMax - w;
            drawQuad(tex, pixels, nullptr, {left, top, left + w, top + h}, m, a, tint, false);
        }
        // Empty lines draw nothing but still take their height.
        top += t.lineHeight();
    }
}

void SdlRenderer::drawRect(const Rect& r, const Affine& m, double alpha) {
    Bounds b = r.localBox();
    SDL_Color fill = modulate(r.fill, alpha);
    // A turned box is refused by fillAxisAligned() and is drawn as a polygon instead.
    if (!fillAxisAligned(b, m, fill)) fillPolygon(corners(b, m), fill);
    if (r.strokeWidth > 0 && r.stroke.a > 0) {
        SDL_Color c = modulate(r.stroke, alpha);
        double s = r.strokeWidth;
        // Four strips inside the box, drawn over the fill. The side strips leave out the height of
        // the top and bottom ones, so a translucent stroke is not painted twice in the corners.
        Bounds edges[4] = {{b.xMin, b.yMin, b.xMax, b.yMin + s},
                           {b.xMin, b.yMax - s, b.xMax, b.yMax},
                           {b.xMin, b.yMin + s, b.xMin + s, b.yMax - s},
                           {b.xMax - s, b.yMin + s, b.xMax, b.yMax - s}};
        for (auto& e : edges)
            if (!fillAxisAligned(e, m, c)) fillPolygon(corners(e, m), c);
    }
}

// An unturned box: opaque ones take the plain rectangle fill; translucent ones (dim layers)
// are drawn as a texture of that size and colour with per-pixel alpha, the one blend the
// software renderer does fast (triangles or an alpha-modulated texture cost several times more).
bool SdlRenderer::fillAxisAligned(const Bounds& b, const Affine& m, SDL_Color c) {
    // False tells the caller that nothing was drawn and a polygon is needed. True also covers
    // boxes with nothing to show, such as a fully transparent one or one that rounds to no pixels.
    if (std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9) return false;
    if (c.a == 0) return true;
    Point p0 = m.apply(b.xMin, b.yMin), p1 = m.apply(b.xMax, b.yMax);
    // Round the edges, not the size, so boxes that share an edge meet without a seam.
    int x0 = int(std::lround(std::min(p0.x, p1.x))), y0 = int(std::lround(std::min(p0.y, p1.y)));
    int x1 = int(std::lround(std::max(p0.x, p1.x))), y1 = int(std::lround(std::max(p0.y, p1.y)));
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (rect.w <= 0 || rect.h <= 0) return true;
    if (c.a == 255) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &rect);
        noteFill(rect, c);
        return true;
    }
    char key[64];
    // Position is not part of the key, so boxes of the same size and colour share one texture
    // wherever they are.
    std::snprintf(key, sizeof key, "%d,%d,%02x%02x%02x%02x", rect.w, rect.h, c.r, c.g, c.b, c.a);
    auto it = fills.find(key);
    if (it == fills.end()) {
        if (fills.size() >= fillCacheLimit) {
            for (auto& [_, t] : fills) SDL_DestroyTexture(t);
            fills.clear();
        }
        SDL_Texture* tex = nullptr;
        if (SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
            tex = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        // Without a texture the caller falls back to the slower polygon.
        if (!tex) return false;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        it = fills.emplace(key, tex).first;
    }
    // Colour and alpha are already in the pixels, so the copy adds neither.
    copy(it->second, {0, 0, rect.w, rect.h}, rect, 255, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::drawCircle(const Circle& c, const Affine& m, double alpha) {
    if (c.radius <= 0) return;
    // Each side spans 7.5 degrees; at a radius of 100 pixels the outline stays within about 0.2
    // pixels of the true circle.
    constexpr int segments = 48;
    std::vector<Point> pts;
    pts.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        double a = 2 * std::numbers::pi * i / segments;
        // The points are transformed one by one, so uneven scaling or skew turns the circle into
        // the matching ellipse, which is still convex as fillPolygon() needs.
        pts.push_back(m.apply(c.radius * std::cos(a), c.radius * std::sin(a)));
    }
    fillPolygon(pts, modulate(c.fill, alpha));
}

}  // namespace engine::sdl
