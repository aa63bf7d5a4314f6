#include "engine/sdl/PaintedPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::sdl {

namespace {
constexpr std::uint64_t keepFrames = 120;

bool sameLook(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// x * k / 255 for bytes, without the division (exact for every pair of bytes).
inline Uint32 times(Uint32 x, Uint32 k) {
    const Uint32 v = x * k + 128;
    return (v + (v >> 8)) >> 8;
}

// ARGB8888 times the fade and tint.
inline Uint32 modulated(Uint32 p, Uint32 alpha, SDL_Color t) {
    return times(p >> 24, alpha) << 24 | times((p >> 16) & 0xff, t.r) << 16 | times((p >> 8) & 0xff, t.g) << 8 |
           times(p & 0xff, t.b);
}
// Narrows [first, last) to the pixels i where f + i * df lies in [0, size), give or take one.
void onFrame(std::int64_t f, std::int64_t df, std::int64_t size, int& first, int& last) {
    if (df == 0) {
        if (f < 0 || f >= size) last = first;
        return;
    }
    double a = double(-f) / double(df), b = double(size - f) / double(df);
    if (a > b) std::swap(a, b);
    first = std::max(first, int(std::clamp(std::floor(a) - 1, -1.0, 1e9)));
    last = std::min(last, int(std::clamp(std::ceil(b) + 1, -1.0, 1e9)));
    if (last < first) last = first;
}

// One canvas row of an unturned, unscaled picture that is only faded: a straight run of the
// frame's row with its alpha multiplied, which the compiler turns into vector code.
void fadedRow(Uint32* row, int w, const Uint32* frameRow, std::int64_t u, std::int64_t fw, bool inside, Uint32 alpha) {
    int first = 0, last = 0;  // canvas pixels [first, last) lie on the frame
    if (inside) {
        const std::int64_t u0 = u >> 16, width = fw >> 16;
        first = int(std::clamp<std::int64_t>(-u0, 0, w));
        last = int(std::clamp<std::int64_t>(width - u0, first, w));
        frameRow += u0;
    }
    for (int i = 0; i < first; ++i) row[i] = 0;
    for (int i = first; i < last; ++i) {
        const Uint32 p = frameRow[i];
        row[i] = (p & 0xffffffu) | times(p >> 24, alpha) << 24;
    }
    for (int i = last; i < w; ++i) row[i] = 0;
}
}  // namespace

std::size_t PaintedPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.base);
    for (int v : {k.x, k.y, k.w, k.h, k.use}) h = h * 1000003u ^ std::size_t(v);
    return h;
}

PaintedPictures::PaintedPictures(SDL_Renderer* renderer) : renderer(renderer) {}

PaintedPictures::~PaintedPictures() {
    for (auto& [_, c] : canvases) {
        if (c.tex) SDL_DestroyTexture(c.tex);
        if (c.frame) SDL_FreeSurface(c.frame);
    }
}

void PaintedPictures::beginFrame() {
    usesThisFrame.clear();
    if (++frame % 60 != 0 || frame <= keepFrames) return;
    for (auto it = canvases.begin(); it != canvases.end();) {
        if (it->second.lastUsed + keepFrames < frame) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            if (it->second.frame) SDL_FreeSurface(it->second.frame);
            it = canvases.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* PaintedPictures::turn(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src, const Bounds& box,
                                  const Affine& m, Uint8 alpha, SDL_Color tint, int outW, int outH, SDL_Rect* shown) {
    if (!source || src.w <= 0 || src.h <= 0) return nullptr;
    const Point p[4] = {m.apply(box.xMin, box.yMin), m.apply(box.xMax, box.yMin), m.apply(box.xMax, box.yMax),
                        m.apply(box.xMin, box.yMax)};
    double x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    SDL_Rect all{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
                 int(std::ceil(y1) - std::floor(y0))};
    const SDL_Rect out{0, 0, outW, outH};
    SDL_Rect at;
    if (all.w <= 0 || all.h <= 0 || !SDL_IntersectRect(&all, &out, &at)) return nullptr;

    const int use = usesThisFrame[Key{base, src.x, src.y, src.w, src.h, 0}]++;
    Canvas& c = canvases[Key{base, src.x, src.y, src.w, src.h, use}];
    c.lastUsed = frame;
    if (!ready(c, source, src, at.w, at.h)) return nullptr;
    if (!sameLook(c.drawn, m) || !SDL_RectEquals(&c.drawnAt, &at) || c.drawnAlpha != alpha ||
        c.drawnTint.r != tint.r || c.drawnTint.g != tint.g || c.drawnTint.b != tint.b) {
        paint(c, box, m, at, alpha, tint);
        c.drawn = m;
        c.drawnAt = at;
        c.drawnAlpha = alpha;
        c.drawnTint = tint;
    }
    *shown = at;
    return c.tex;
}

// The frame's pixels once, and a canvas at least w x h (it only grows, so a turning picture
// whose box breathes does not make a texture per frame).
bool PaintedPictures::ready(Canvas& c, SDL_Surface* source, const SDL_Rect& src, int w, int h) {
    if (!c.frame) {
        c.frame = SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, format);
        if (!c.frame) return false;
        SDL_BlendMode was = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(source, &was);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect from = src;
        SDL_BlitSurface(source, &from, c.frame, nullptr);
        SDL_SetSurfaceBlendMode(source, was);
    }
    if (!c.tex || c.w < w || c.h < h) {
        if (c.tex) SDL_DestroyTexture(c.tex);
        c.w = std::max(c.w, w);
        c.h = std::max(c.h, h);
        c.tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, c.w, c.h);
        if (!c.tex) return false;
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
        c.drawnAt = {};
    }
    return true;
}

// Each canvas pixel takes the frame pixel its centre falls on (transparent outside the frame),
// stepped in 16.16 fixed point along each row.
void PaintedPictures::paint(Canvas& c, const Bounds& box, const Affine& m, const SDL_Rect& at, Uint8 alpha,
                            SDL_Color tint) {
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, at.w, at.h};
    if (SDL_LockTexture(c.tex, &area, &pixels, &pitch) != 0) return;
    const double det = m.a * m.d - m.b * m.c;
    const double ku = c.frame->w / (box.xMax - box.xMin), kv = c.frame->h / (box.yMax - box.yMin);
    const auto step = [](double d) { return std::int64_t(std::llround(d * 65536.0)); };
    const std::int64_t dux = step(m.d / det * ku), dvx = step(-m.b / det * kv);  // per pixel to the right
    const bool plain = alpha == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
    const std::int64_t fw = std::int64_t(c.frame->w) << 16, fh = std::int64_t(c.frame->h) << 16;
    const int fpitch = c.frame->pitch / 4;
    const auto* from = static_cast<const Uint32*>(c.frame->pixels);
    for (int j = 0; j < at.h; ++j) {
        const double px = at.x + 0.5 - m.tx, py = at.y + j + 0.5 - m.ty;
        std::int64_t u = step(((m.d * px - m.c * py) / det - box.xMin) * ku);
        std::int64_t v = step(((-m.b * px + m.a * py) / det - box.yMin) * kv);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + j * pitch);
        if (dux == 65536 && dvx == 0 && tint.r == 255 && tint.g == 255 && tint.b == 255) {
            const bool inside = v >= 0 && v < fh;
            fadedRow(row, at.w, inside ? from + (v >> 16) * fpitch : from, u, fw, inside, alpha);
            continue;
        }
        // Only the run of the row that can fall on the frame is sampled (a turned picture
        // leaves its box's corners empty); the test inside catches the run's rounded ends.
        int first = 0, last = at.w;
        onFrame(u, dux, fw, first, last);
        onFrame(v, dvx, fh, first, last);
        for (int i = 0; i < std::min(first, at.w); ++i) row[i] = 0;
        u += dux * first;
        v += dvx * first;
        for (int i = first; i < last; ++i, u += dux, v += dvx) {
            if (u < 0 || v < 0 || u >= fw || v >= fh) {
                row[i] = 0;
                continue;
            }
            const Uint32 s = from[int(v >> 16) * fpitch + int(u >> 16)];
            row[i] = plain ? s : modulated(s, alpha, tint);
        }
        for (int i = std::max(first, last); i < at.w; ++i) row[i] = 0;
    }
    SDL_UnlockTexture(c.tex);
}

}  // namespace engine::sdl
