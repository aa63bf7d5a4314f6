#include "engine/sdl/PaintedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/sdl/PixelMath.h"

namespace engine::sdl {

namespace {
// Frames a painted look may go undrawn before its canvas is dropped (about two seconds).
constexpr std::uint64_t paintedKeepFrames = 120;

bool sameLook(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// ARGB8888 times the fade and tint.
inline Uint32 modulated(Uint32 p, Uint32 alpha, SDL_Color t) {
    return byteTimes(p >> 24, alpha) << 24 | byteTimes((p >> 16) & 0xff, t.r) << 16 |
           byteTimes((p >> 8) & 0xff, t.g) << 8 | byteTimes(p & 0xff, t.b);
}
// The smallest i >= 0 with f + i * df >= 0 (df > 0): estimated in floating point, then settled
// exactly (an integer division per row costs more than the estimate).
std::int64_t firstNotBelow(std::int64_t f, std::int64_t df) {
    if (f >= 0) return 0;
    std::int64_t i = std::int64_t(double(-f) / double(df));
    while (f + i * df < 0) ++i;
    while (i > 0 && f + (i - 1) * df >= 0) --i;
    return i;
}

// Narrows [first, last) to exactly the pixels i where f + i * df lies in [0, size), so the row
// loop needs no test per pixel.
void onFrame(std::int64_t f, std::int64_t df, std::int64_t size, int& first, int& last) {
    std::int64_t lo = first, hi = last;
    if (df == 0) {
        if (f < 0 || f >= size) hi = lo;
    } else if (df > 0) {
        lo = std::max(lo, firstNotBelow(f, df));         // f + i * df >= 0
        hi = std::min(hi, firstNotBelow(f - size, df));  // f + i * df < size
    } else {
        lo = std::max(lo, firstNotBelow(size - 1 - f, -df));  // f + i * df <= size - 1
        hi = std::min(hi, firstNotBelow(-1 - f, -df));        // f + i * df >= 0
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
void sampledRun(Uint32* row, int first, int last, const Uint32* from, int fpitch, std::int64_t u,
                std::int64_t v, std::int64_t du, std::int64_t dv, Uint32 alpha, SDL_Color tint) {
    for (int i = first; i < last; ++i, u += du, v += dv) {
        const Uint32 s = from[std::ptrdiff_t(v >> 16) * fpitch + std::ptrdiff_t(u >> 16)];
        if constexpr (Plain)
            row[i] = s;
        else
            row[i] = modulated(s, alpha, tint);
    }
}
// A row's source positions run from (u, v) by (du, dv) per pixel (16.16). Narrows [first, last)
// to the pixels that may fall within `outer` of the picture's centre (cu, cv) and leaves in
// [holeFrom, holeTo) those that surely fall within `inner`: the pixels sampled there are all zero.
// The circles are widened by a pixel and a half (a sample is taken from the pixel whose centre is
// within 0.71 of its position) and the ends of both runs by a pixel.
void skipCircles(double cu, double cv, double inner, double outer, std::int64_t u, std::int64_t v,
                 std::int64_t du, std::int64_t dv, int& first, int& last, int& holeFrom, int& holeTo) {
    const double su = du / 65536.0, sv = dv / 65536.0, a = su * su + sv * sv;
    if (a <= 0 || first >= last) return;
    const double pu = u / 65536.0 - cu, pv = v / 65536.0 - cv;
    const double b = pu * su + pv * sv, c = pu * pu + pv * pv;
    // The pixels i with |(pu, pv) + i (su, sv)| <= r lie in [i1, i2].
    const auto within = [&](double r, double& i1, double& i2) {
        const double disc = b * b - a * (c - r * r);
        if (disc < 0) return false;
        const double root = std::sqrt(disc);
        i1 = (-b - root) / a;
        i2 = (-b + root) / a;
        return true;
    };
    const auto clampTo = [](double x, int lo, int hi) { return int(std::clamp(x, double(lo), double(hi))); };
    double i1 = 0, i2 = 0;
    if (!within(outer + 1.5, i1, i2)) {
        last = first;
    } else {
        const int lo = first, hi = last;
        first = clampTo(std::floor(i1) - 1, lo, hi);
        last = clampTo(std::ceil(i2) + 2, first, hi);
    }
    holeFrom = holeTo = last;
    if (inner > 2 && within(inner - 1.5, i1, i2)) {
        holeFrom = clampTo(std::ceil(i1) + 1, first, last);
        holeTo = clampTo(std::floor(i2), holeFrom, last);
    }
}
}  // namespace

std::size_t PaintedPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.base);
    for (int v : {k.x, k.y, k.w, k.h, k.use}) h = h * 1000003u ^ std::size_t(v);
    return h;
}

void modulateRow(Uint32* out, const Uint32* from, int n, Uint8 alpha, SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255) {
        if (alpha == 255) {
            std::memmove(out, from, std::size_t(n) * 4);
            return;
        }
        int i = 0;
#if defined(__GNUC__) || defined(__clang__)
        // Only faded, the common case (a flicker, a fade in): four pixels at a time. Each pixel's
        // alpha sits in the low half of its 32-bit lane after the shift, so a 16-bit multiply
        // gives alpha * k (at most 65025) with the high half staying zero.
        using Lanes = Uint32 __attribute__((vector_size(16)));
        using Halves = std::uint16_t __attribute__((vector_size(16)));
        const Lanes k = {alpha, alpha, alpha, alpha};
        for (; i + 4 <= n; i += 4) {
            Lanes p;
            std::memcpy(&p, from + i, sizeof p);
            const Lanes v = Lanes(Halves(p >> 24) * Halves(k)) + 128;
            const Lanes q = (p & 0xffffffu) | ((v + (v >> 8)) >> 8) << 24;
            std::memcpy(out + i, &q, sizeof q);
        }
#endif
        for (; i < n; ++i) out[i] = (from[i] & 0xffffffu) | byteTimes(from[i] >> 24, alpha) << 24;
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
    if (++frame % 60 != 0 || frame <= paintedKeepFrames) return;
    for (auto it = canvases.begin(); it != canvases.end();) {
        if (it->second.lastUsed + paintedKeepFrames < frame) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = canvases.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = frames.begin(); it != frames.end();) {
        if (it->second.lastUsed + paintedKeepFrames < frame) {
            SDL_FreeSurface(it->second.pixels);
            it = frames.erase(it);
        } else {
            ++it;
        }
    }
}

void PaintedPictures::forget(SDL_Texture* base) {
    std::erase_if(canvases, [&](auto& kv) {
        if (kv.first.base != base) return false;
        if (kv.second.tex) SDL_DestroyTexture(kv.second.tex);
        return true;
    });
    std::erase_if(frames, [&](auto& kv) {
        if (kv.first.base != base) return false;
        SDL_FreeSurface(kv.second.pixels);
        return true;
    });
}

const SDL_Surface* PaintedPictures::frameOf(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src) {
    const Frame* f = frameEntry(base, source, src);
    return f ? f->pixels : nullptr;
}

PaintedPictures::Frame* PaintedPictures::frameEntry(SDL_Texture* base, SDL_Surface* source,
                                                    const SDL_Rect& src) {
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
    return f.pixels ? &f : nullptr;
}

void PaintedPictures::measure(Frame& f) {
    f.measured = true;
    f.inner = 1e9;
    f.outer = -1;
    const SDL_Surface* s = f.pixels;
    const double cx = s->w / 2.0, cy = s->h / 2.0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (row[x] == 0) continue;
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            f.inner = std::min(f.inner, d);
            f.outer = std::max(f.outer, d);
        }
    }
}

SDL_Texture* PaintedPictures::turn(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src,
                                   const Bounds& box, const Affine& m, Uint8 alpha, SDL_Color tint, int outW,
                                   int outH, SDL_Rect* shown) {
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

    Frame* from = frameEntry(base, source, src);
    Canvas* c = from ? canvasFor(base, src, at.w, at.h) : nullptr;
    if (!c) return nullptr;
    const SDL_Rect none{};
    if (!unchanged(*c, m, none, at, alpha, tint)) {
        paint(*c, *from, box, m, at, alpha, tint);
        remember(*c, m, none, at, alpha, tint);
    }
    *shown = at;
    return c->tex;
}

SDL_Texture* PaintedPictures::scale(SDL_Texture* base, SDL_Surface* source, const SDL_Rect& src,
                                    const SDL_Rect& dst, Uint8 alpha, SDL_Color tint, int outW, int outH,
                                    SDL_Rect* shown) {
    if (!source || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return nullptr;
    const SDL_Rect out{0, 0, outW, outH};
    SDL_Rect at;
    if (!SDL_IntersectRect(&dst, &out, &at)) return nullptr;
    const SDL_Surface* from = frameOf(base, source, src);
    Canvas* c = from ? canvasFor(base, src, at.w, at.h) : nullptr;
    if (!c) return nullptr;
    const Affine none{0, 0, 0, 0, 0, 0};
    if (!unchanged(*c, none, dst, at, alpha, tint)) {
        paintScaled(*c, from, dst, at, alpha, tint);
        remember(*c, none, dst, at, alpha, tint);
    }
    *shown = at;
    return c->tex;
}

// The canvas of this drawing of the picture in the frame, at least w x h.
PaintedPictures::Canvas* PaintedPictures::canvasFor(SDL_Texture* base, const SDL_Rect& src, int w, int h) {
    const int use = usesThisFrame[Key{base, src.x, src.y, src.w, src.h, 0}]++;
    Canvas& c = canvases[Key{base, src.x, src.y, src.w, src.h, use}];
    c.lastUsed = frame;
    return ready(c, w, h) ? &c : nullptr;
}

bool PaintedPictures::unchanged(const Canvas& c, const Affine& m, const SDL_Rect& dst, const SDL_Rect& at,
                                Uint8 alpha, SDL_Color tint) const {
    return sameLook(c.drawn, m) && SDL_RectEquals(&c.drawnDst, &dst) && SDL_RectEquals(&c.drawnAt, &at) &&
           c.drawnAlpha == alpha && c.drawnTint.r == tint.r && c.drawnTint.g == tint.g &&
           c.drawnTint.b == tint.b;
}

void PaintedPictures::remember(Canvas& c, const Affine& m, const SDL_Rect& dst, const SDL_Rect& at,
                               Uint8 alpha, SDL_Color tint) {
    c.drawn = m;
    c.drawnDst = dst;
    c.drawnAt = at;
    c.drawnAlpha = alpha;
    c.drawnTint = tint;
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
void PaintedPictures::paint(Canvas& c, Frame& frame, const Bounds& box, const Affine& m, const SDL_Rect& at,
                            Uint8 alpha, SDL_Color tint) {
    const SDL_Surface* frameCopy = frame.pixels;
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
    if (dvx != 0 && !frame.measured) measure(frame);
    if (dvx != 0) {
        // A turned row walks across the picture's rows, which the processor does not fetch
        // ahead; read in order first, the picture is in cache when it is sampled.
        const auto* bytes = static_cast<const Uint8*>(frameCopy->pixels);
        const std::size_t size = std::size_t(frameCopy->pitch) * std::size_t(frameCopy->h);
        for (std::size_t k = 0; k < size; k += 64) __builtin_prefetch(bytes + k);
    }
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
        // box's corners empty), and of it only what lies between the picture's inner and outer
        // circles of pixels that are not zero.
        int first = 0, last = at.w;
        onFrame(u, dux, fw, first, last);
        onFrame(v, dvx, fh, first, last);
        int holeFrom = last, holeTo = last;
        if (frame.measured)
            skipCircles(frameCopy->w / 2.0, frameCopy->h / 2.0, frame.inner, frame.outer, u, v, dux, dvx,
                        first, last, holeFrom, holeTo);
        std::fill(row, row + first, 0u);
        const auto run = [&](int from0, int to) {
            if (plain)
                sampledRun<true>(row, from0, to, from, fpitch, u + dux * from0, v + dvx * from0, dux, dvx,
                                 alpha, tint);
            else
                sampledRun<false>(row, from0, to, from, fpitch, u + dux * from0, v + dvx * from0, dux, dvx,
                                  alpha, tint);
        };
        run(first, holeFrom);
        std::fill(row + holeFrom, row + holeTo, 0u);
        run(holeTo, last);
        std::fill(row + last, row + at.w, 0u);
    }
    SDL_UnlockTexture(c.tex);
}

// SDL's nearest-neighbour stretch of src onto dst: destination pixel k of a row takes source
// pixel (step / 2 + k * step) >> 16, with step = (source size << 16) / destination size; only the
// part of dst on the output (at) is painted.
void PaintedPictures::paintScaled(Canvas& c, const SDL_Surface* frameCopy, const SDL_Rect& dst,
                                  const SDL_Rect& at, Uint8 alpha, SDL_Color tint) {
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, at.w, at.h};
    if (SDL_LockTexture(c.tex, &area, &pixels, &pitch) != 0) return;
    const std::uint64_t stepX = (std::uint64_t(frameCopy->w) << 16) / std::uint64_t(dst.w);
    const std::uint64_t stepY = (std::uint64_t(frameCopy->h) << 16) / std::uint64_t(dst.h);
    const bool straight = stepX == 65536;
    columns.resize(std::size_t(at.w));
    for (int i = 0; i < at.w; ++i)
        columns[std::size_t(i)] = int((stepX / 2 + std::uint64_t(at.x - dst.x + i) * stepX) >> 16);
    int lastSy = -1;
    for (int j = 0; j < at.h; ++j) {
        const int sy = int((stepY / 2 + std::uint64_t(at.y - dst.y + j) * stepY) >> 16);
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frameCopy->pixels) +
                                                           sy * frameCopy->pitch);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + j * pitch);
        if (sy == lastSy) {  // drawn larger: the same source row as the canvas row above
            std::memcpy(row, static_cast<const Uint8*>(pixels) + (j - 1) * pitch, std::size_t(at.w) * 4);
            continue;
        }
        lastSy = sy;
        if (straight) {
            modulateRow(row, from + columns[0], at.w, alpha, tint);
            continue;
        }
        for (int i = 0; i < at.w; ++i) row[i] = from[columns[std::size_t(i)]];
        if (alpha != 255 || tint.r != 255 || tint.g != 255 || tint.b != 255)
            modulateRow(row, row, at.w, alpha, tint);
    }
    SDL_UnlockTexture(c.tex);
}

}  // namespace engine::sdl
