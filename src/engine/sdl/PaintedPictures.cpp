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
// floor(a / b) for b > 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Narrows [first, last) to exactly the pixels i where f + i * df lies in [0, size), so the row
// loop needs no test per pixel.
void onFrame(std::int64_t f, std::int64_t df, std::int64_t size, int& first, int& last) {
    std::int64_t lo = first, hi = last;
    if (df == 0) {
        if (f < 0 || f >= size) hi = lo;
    } else if (df > 0) {
        lo = std::max(lo, -floorDiv(f, df));                // f + i * df >= 0
        hi = std::min(hi, floorDiv(size - 1 - f, df) + 1);  // f + i * df <= size - 1
    } else {
        lo = std::max(lo, -floorDiv(size - 1 - f, -df));
        hi = std::min(hi, floorDiv(f, -df) + 1);
    }
    lo = std::clamp<std::int64_t>(lo, first, last);
    last = int(std::clamp<std::int64_t>(hi, lo, last));
    first = int(lo);
}

// One canvas row that is a straight run of the frame's row (unturned, unscaled), faded and tinted.
void straightRow(Uint32* row, int w, const Uint32* frameRow, std::int64_t u, std::int64_t fw, bool inside,
                 Uint8 alpha, SDL_Color tint) {
    int first = 0, last = 0;  // canvas pixels [first, last) lie on the frame
    if (inside) {
        const std::int64_t u0 = u >> 16, width = fw >> 16;
        first = int(std::clamp<std::int64_t>(-u0, 0, w));
        last = int(std::clamp<std::int64_t>(width - u0, first, w));
        if (last > first) modulateRow(row + first, frameRow + (u0 + first), last - first, alpha, tint);
    }
    std::fill(row, row + first, 0u);
    std::fill(row + last, row + w, 0u);
}

// Pixels [first, last) of a sampled row: u, v step across the frame (16.16), all on it.
template <bool Plain>
void sampledRun(Uint32* row, int first, int last, const Uint32* from, int fpitch, std::int64_t u, std::int64_t v,
                std::int64_t du, std::int64_t dv, Uint32 alpha, SDL_Color tint) {
    for (int i = first; i < last; ++i, u += du, v += dv) {
        const Uint32 s = from[std::ptrdiff_t(v >> 16) * fpitch + std::ptrdiff_t(u >> 16)];
        if constexpr (Plain) row[i] = s;
        else row[i] = modulated(s, alpha, tint);
    }
}
}  // namespace

std::size_t PaintedPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.base);
    for (int v : {k.x, k.y, k.w, k.h, k.use}) h = h * 1000003u ^ std::size_t(v);
    return h;
}

void modulateRow(Uint32* out, const Uint32* from, int n, Uint8 alpha, SDL_Color tint) {
    // Kept to plain loops over the row, which the compiler turns into vector code.
    if (tint.r == 255 && tint.g == 255 && tint.b == 255) {
        if (alpha == 255) {
            std::copy(from, from + n, out);
            return;
        }
        for (int i = 0; i < n; ++i) out[i] = (from[i] & 0xffffffu) | times(from[i] >> 24, alpha) << 24;
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = modulated(from[i], alpha, tint);
}

PaintedPictures::PaintedPictures(SDL_Renderer* renderer) : renderer(renderer) {}

PaintedPictures::~PaintedPictures() {
    for (auto& [_, c] : canvases)
        if (c.tex) SDL_DestroyTexture(c.tex);
    for (auto& [_, f] : frames) SDL_FreeSurface(f.pixels);
}

void PaintedPictures::beginFrame() {
    usesThisFrame.clear();
    if (++frame % 60 != 0 || frame <= keepFrames) return;
    for (auto it = canvases.begin(); it != canvases.end();) {
        if (it->second.lastUsed + keepFrames < frame) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = canvases.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = frames.begin(); it != frames.end();) {
        if (it->second.lastUsed + keepFrames < frame) {
            SDL_FreeSurface(it->second.pixels);
            it = frames.erase(it);
        } else {
            ++it;
        }
    }
}

const SDL_Surface* PaintedPictures::frameOf(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src) {
    Frame& f = frames[Key{base, src.x, src.y, src.w, src.h, 0}];
    f.lastUsed = frame;
    if (!f.pixels && source && src.w > 0 && src.h > 0) {
        SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, format);
        if (!copy) return nullptr;
        SDL_BlendMode was = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(source, &was);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect from = src;
        const int copied = SDL_BlitSurface(source, &from, copy, nullptr);
        SDL_SetSurfaceBlendMode(source, was);
        if (copied != 0) {
            SDL_FreeSurface(copy);
            return nullptr;
        }
        f.pixels = copy;
    }
    return f.pixels;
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

    const SDL_Surface* from = frameOf(base, source, src);
    if (!from) return nullptr;
    const int use = usesThisFrame[Key{base, src.x, src.y, src.w, src.h, 0}]++;
    Canvas& c = canvases[Key{base, src.x, src.y, src.w, src.h, use}];
    c.lastUsed = frame;
    if (!ready(c, at.w, at.h)) return nullptr;
    if (!sameLook(c.drawn, m) || !SDL_RectEquals(&c.drawnAt, &at) || c.drawnAlpha != alpha ||
        c.drawnTint.r != tint.r || c.drawnTint.g != tint.g || c.drawnTint.b != tint.b) {
        paint(c, from, box, m, at, alpha, tint);
        c.drawn = m;
        c.drawnAt = at;
        c.drawnAlpha = alpha;
        c.drawnTint = tint;
    }
    *shown = at;
    return c.tex;
}

// A canvas at least w x h (it only grows, so a turning picture whose box breathes does not make
// a texture per frame).
bool PaintedPictures::ready(Canvas& c, int w, int h) {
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
void PaintedPictures::paint(Canvas& c, const SDL_Surface* frameCopy, const Bounds& box, const Affine& m,
                            const SDL_Rect& at, Uint8 alpha, SDL_Color tint) {
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, at.w, at.h};
    if (SDL_LockTexture(c.tex, &area, &pixels, &pitch) != 0) return;
    const double det = m.a * m.d - m.b * m.c;
    const double ku = frameCopy->w / (box.xMax - box.xMin), kv = frameCopy->h / (box.yMax - box.yMin);
    const auto step = [](double d) { return std::int64_t(std::llround(d * 65536.0)); };
    const std::int64_t dux = step(m.d / det * ku), dvx = step(-m.b / det * kv);  // per pixel to the right
    const bool plain = alpha == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
    const std::int64_t fw = std::int64_t(frameCopy->w) << 16, fh = std::int64_t(frameCopy->h) << 16;
    const int fpitch = frameCopy->pitch / 4;
    const auto* from = static_cast<const Uint32*>(frameCopy->pixels);
    for (int j = 0; j < at.h; ++j) {
        const double px = at.x + 0.5 - m.tx, py = at.y + j + 0.5 - m.ty;
        const std::int64_t u = step(((m.d * px - m.c * py) / det - box.xMin) * ku);
        const std::int64_t v = step(((-m.b * px + m.a * py) / det - box.yMin) * kv);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + j * pitch);
        if (dux == 65536 && dvx == 0) {
            const bool inside = v >= 0 && v < fh;
            straightRow(row, at.w, inside ? from + (v >> 16) * fpitch : from, u, fw, inside, alpha, tint);
            continue;
        }
        // Only the run of the row that falls on the frame is sampled (a turned picture leaves its
        // box's corners empty).
        int first = 0, last = at.w;
        onFrame(u, dux, fw, first, last);
        onFrame(v, dvx, fh, first, last);
        std::fill(row, row + first, 0u);
        if (plain)
            sampledRun<true>(row, first, last, from, fpitch, u + dux * first, v + dvx * first, dux, dvx, alpha, tint);
        else
            sampledRun<false>(row, first, last, from, fpitch, u + dux * first, v + dvx * first, dux, dvx, alpha, tint);
        std::fill(row + last, row + at.w, 0u);
    }
    SDL_UnlockTexture(c.tex);
}

}  // namespace engine::sdl
