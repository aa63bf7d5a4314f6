/*
 * Keeps ready-made textures of pictures at one size, fade and tint, so that a look which stays the
 * same is not scaled and modulated again on later draws. A look goes through find: it is first
 * only noted in seen, then built by make when asked for again in a later frame, and after that
 * served from prepared. The frame counter dates both maps, so beginFrame has to run once per frame
 * before the lookups. The running pixel total holds the textures to the budget, and whatever adds
 * or drops an entry must adjust it.
 */
#include "engine/sdl/PreparedPictures.h"

#include <functional>

#include "engine/sdl/PixelMath.h"

namespace engine::sdl {

namespace {
// Frames a prepared picture may go undrawn before it is dropped, and frames within which a look
// asked for again is prepared (about two seconds each).
constexpr std::uint64_t keepFrames = 120;
constexpr std::uint64_t recallFrames = 120;

// Order matters here: the running hash is shifted into the sum, so the same numbers in swapped
// fields, such as 32 x 64 and 64 x 32, mix differently.
std::size_t mix(std::size_t h, std::size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Multiplies every pixel by the fade and the tint, as SDL's modulated blit would on each draw.
void modulate(SDL_Surface* s, Uint8 alpha, SDL_Color tint) {
    // Multiplying by 255 leaves a byte as it is, so an unfaded, untinted picture needs no pass.
    if (alpha == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255) return;
    SDL_LockSurface(s);
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 p = row[x];
                row[x] = byteTimes(p >> 24, alpha) << 24 | byteTimes((p >> 16) & 0xff, tint.r) << 16 |
                         byteTimes((p >> 8) & 0xff, tint.g) << 8 | byteTimes(p & 0xff, tint.b);
            }
        }
        SDL_UnlockSurface(s);
        return;
    }
    // Other formats go through SDL's channel mapping, and the division here truncates where
    // byteTimes rounds: 200 * 200 / 255 gives 156 here and 157 above.
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            row[x] = SDL_MapRGBA(s->format, Uint8(r * tint.r / 255), Uint8(g * tint.g / 255),
                                 Uint8(b * tint.b / 255), Uint8(a * alpha / 255));
        }
    }
    SDL_UnlockSurface(s);
}
}  // namespace

// The tint's own alpha is left out, as it is in the hash and in the pixel code; fading is carried
// by alpha alone.
bool PreparedPictures::Key::operator==(const Key& o) const {
    return base == o.base && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
           w == o.w && h == o.h && alpha == o.alpha && tint.r == o.tint.r && tint.g == o.tint.g &&
           tint.b == o.tint.b;
}

std::size_t PreparedPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.base);
    for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h}) h = mix(h, std::size_t(v));
    return mix(h, std::size_t(k.alpha) | std::size_t(k.tint.r) << 8 | std::size_t(k.tint.g) << 16 |
                      std::size_t(k.tint.b) << 24);
}

PreparedPictures::PreparedPictures(SDL_Renderer* renderer, std::size_t pixelBudget, PaintedPictures* painter)
    : renderer(renderer), painter(painter), budget(pixelBudget) {
    // The renderer's first listed format is used for the textures; only if it is ARGB8888 can make
    // share the painter's copies.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0)
        format = info.texture_formats[0];
}

PreparedPictures::~PreparedPictures() {
    for (auto& [_, e] : prepared) SDL_DestroyTexture(e.tex);
}

void PreparedPictures::beginFrame() {
    ++frame;
    // The second test also keeps the unsigned subtraction below from wrapping. With a sweep every
    // 60 frames, an entry goes 121 to 180 frames after its last use.
    if (frame % 60 != 0 || frame <= keepFrames) return;
    dropUnused(frame - keepFrames);
    for (auto it = seen.begin(); it != seen.end();) {
        if (it->second + recallFrames < frame)
            it = seen.erase(it);
        else
            ++it;
    }
}

SDL_Texture* PreparedPictures::find(const Key& key, SDL_Surface* source) {
    if (auto it = prepared.find(key); it != prepared.end()) {
        it->second.lastUsed = frame;
        return it->second.tex;
    }
    if (!source || key.w <= 0 || key.h <= 0) return nullptr;
    auto asked = seen.find(key);
    // A look noted at frame 10 is built if asked for at frames 11 to 130; at 131 the wait starts
    // over. Asking twice within one frame does not count as a return.
    if (asked == seen.end() || asked->second == frame || asked->second + recallFrames < frame) {
        seen[key] = frame;
        return nullptr;
    }
    // The note is removed before the budget and make are tried, so a look that fails either must
    // be asked for in two more frames before the next attempt.
    seen.erase(asked);
    const std::size_t size = std::size_t(key.w) * std::size_t(key.h);
    // Textures already returned in this frame survive, since their lastUsed equals frame and
    // dropUnused compares strictly.
    if (pixels + size > budget) dropUnused(frame);  // everything not drawn this frame
    if (pixels + size > budget) return nullptr;
    SDL_Texture* tex = make(key, source);
    if (!tex) return nullptr;
    prepared.emplace(key, Entry{tex, frame, size});
    pixels += size;
    return tex;
}

SDL_Texture* PreparedPictures::make(const Key& key, SDL_Surface* source) {
    // Unscaled looks start from the painter's shared copy; when that copy cannot be had, the
    // surface route below still serves.
    if (painter && format == PaintedPictures::format && key.src.w == key.w && key.src.h == key.h)
        if (const SDL_Surface* frame = painter->frameOf(key.base, source, key.src))
            return makeFromFrame(key, frame);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, format);
    if (!out) return nullptr;
    // A straight copy of the picture's own pixels (nearest neighbour, like the renderer's own
    // scaling), then the fade and tint multiplied in.
    SDL_BlendMode was = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &was);
    // Without this, a source set to blend would be mixed with the empty surface instead of having
    // its alpha copied. The caller's mode is put back afterwards.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect src = key.src, dst{0, 0, key.w, key.h};
    const int copied = src.w == key.w && src.h == key.h ? SDL_BlitSurface(source, &src, out, &dst)
                                                        : SDL_BlitScaled(source, &src, out, &dst);
    SDL_SetSurfaceBlendMode(source, was);
    SDL_Texture* tex = nullptr;
    if (copied == 0) {
        modulate(out, key.alpha, key.tint);
        tex = SDL_CreateTextureFromSurface(renderer, out);
    }
    SDL_FreeSurface(out);
    return tex;
}

// The same pixels as a copy then modulated, written straight into the texture.
SDL_Texture* PreparedPictures::makeFromFrame(const Key& key, const SDL_Surface* frame) {
    SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, key.w, key.h);
    if (!tex) return nullptr;
    // A newly created texture does not blend by default, so transparent pixels would otherwise
    // overwrite what lies beneath.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    // Row by row, because the texture's pitch and the frame's may differ.
    for (int y = 0; y < key.h; ++y)
        modulateRow(
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch),
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch),
            key.w, key.alpha, key.tint);
    SDL_UnlockTexture(tex);
    return tex;
}

// Keys hold base as a bare pointer, so this must run before a new texture can reuse the address
// and match old entries. Clearing seen keeps the newcomer from inheriting a first request.
void PreparedPictures::forget(SDL_Texture* base) {
    std::erase_if(prepared, [&](auto& kv) {
        if (kv.first.base != base) return false;
        SDL_DestroyTexture(kv.second.tex);
        pixels -= kv.second.pixels;
        return true;
    });
    std::erase_if(seen, [&](auto& kv) { return kv.first.base == base; });
}

void PreparedPictures::dropUnused(std::uint64_t olderThan) {
    for (auto it = prepared.begin(); it != prepared.end();) {
        if (it->second.lastUsed < olderThan) {
            SDL_DestroyTexture(it->second.tex);
            pixels -= it->second.pixels;
            it = prepared.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
