/*
 * Finds, decodes and keeps pictures, fonts and mask boxes, so that later requests are answered
 * from maps. A picture name goes first through entry(), which chooses the file variant and learns
 * the size, and then through picture(), which decodes the pixels; sizes, scales and mask boxes are
 * built on those two. Pictures painted at run time enter the same map under their own name.
 * Replacing or dropping one puts its name in a list and its surface aside, and the renderer must
 * let go of its textures before releaseReplaced() frees those surfaces.
 */
#include "engine/sdl/SdlAssets.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#ifdef __EMSCRIPTEN__
#include "engine/web/Resources.h"
#endif

namespace engine::sdl {

namespace {
// Used when a font name is not mapped or its file is missing: bold display faces first, as the
// game's texts are headings and numbers.
const char* const fallbackFonts[] = {
    "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/opentype/cabin/Cabin-Regular.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

SdlAssets::SdlAssets(Files& files, Log& log, const ContentArea& content, double scaleFactor)
    : files(files), log(log), content(content), scaleFactor(scaleFactor) {
    // SDL_ttf may already have been started elsewhere in the process, and is then used as it is.
    // If it cannot start, ttfReady stays false: font() answers null, and measureText() falls back
    // to an estimate, so layouts still get sizes.
    if (TTF_WasInit() || TTF_Init() == 0)
        ttfReady = true;
    else
        log.prt(std::string("[assets] text is off: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlAssets::~SdlAssets() {
    for (auto& [_, p] : surfaces)
        if (p.surface) SDL_FreeSurface(p.surface);
    // Surfaces that were replaced but not yet released are no longer in the map, so the loop above
    // does not reach them.
    releaseReplaced();
    for (auto& [_, f] : fonts)
        if (f) TTF_CloseFont(f);
    // TTF_Quit is left to process end: other owners (tests) may still hold fonts.
}

namespace {
// Width and height from a PNG's header (the signature, then IHDR first), without decoding it.
bool pngSize(const std::filesystem::path& path, int& w, int& h) {
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return false;
    // The 24 bytes are the signature (0 to 7), the chunk's length (8 to 11), its name (12 to 15),
    // the width (16 to 19) and the height (20 to 23).
    unsigned char head[24];
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto word = [&](int at) {
        // PNG numbers have their highest byte first: 00 00 01 40 is 256 + 64 = 320. The shifts are
        // done unsigned; a value too large for int comes out negative and fails the test for
        // positive sizes below.
        return int(Uint32(head[at]) << 24 | Uint32(head[at + 1]) << 16 | Uint32(head[at + 2]) << 8 |
                   Uint32(head[at + 3]));
    };
    w = word(16);
    h = word(20);
    return w > 0 && h > 0;
}
}  // namespace

// The record is kept under the name asked for, while its path holds the variant chosen. The
// reference stays good when other pictures are added, but not once this name is erased, as
// dropPicture() does.
SdlAssets::Picture& SdlAssets::entry(const std::string& file) {
    auto it = surfaces.find(file);
#ifdef __EMSCRIPTEN__
    // In the page a picture the first load did not carry may still be on its way: it is not taken
    // as missing, and is looked up again once it has arrived.
    if (it != surfaces.end() && it->second.late && web::arrival(file) == web::Arrival::Here) {
        surfaces.erase(it);
        it = surfaces.end();
    }
#endif
    if (it != surfaces.end()) return it->second;
    auto exists = [&](const std::string& f) { return std::filesystem::exists(files.resourcePath(f)); };
    const std::string chosen = content.variantFor(file, scaleFactor, exists);
    Picture p;
    p.path = files.resourcePath(chosen).string();
    // scale stays 1 when the named file itself is used. For a variant it is the minScale of the
    // suffix found in the chosen name.
    if (chosen != file)
        for (const auto& s : content.suffixes)
            if (chosen.find(s.suffix) != std::string::npos) p.scale = s.minScale;
    // The record must be in the map before picture() is called below, because picture() calls
    // entry() again and has to find it there; otherwise the two would call each other without end.
    Picture& kept = surfaces.emplace(file, std::move(p)).first->second;
    // Not a PNG (or no header to read): decoded now, which also tells whether it is there.
    if (!pngSize(kept.path, kept.w, kept.h)) picture(file);
    return kept;
}

SDL_Surface* SdlAssets::picture(const std::string& file) {
    Picture& p = entry(file);
    if (p.decoded || p.missing) return p.surface;
#ifdef __EMSCRIPTEN__
    if (!p.late && !std::filesystem::exists(p.path)) {
        const web::Arrival a = web::arrival(file);
        if (a != web::Arrival::Here) {
            p.late = true;
            // Wanted on screen now: it goes before whatever else is still to come.
            web::fetchFirst({file}, false);
            // A board's picture comes when asked for; any other one the first load could carry.
            if (a == web::Arrival::OnItsWay)
                log.prt("[assets] picture " + file + " is not here yet; it is drawn once it arrives");
        }
    }
    if (p.late) return nullptr;
#endif
    // Set before the load is tried, so a file that fails is neither opened nor logged a second
    // time.
    p.decoded = true;
    p.surface = IMG_Load(p.path.c_str());
    if (!p.surface) {
        p.missing = true;
        log.prt("[assets] cannot load picture " + file + ": " + IMG_GetError() + "; it draws as nothing");
        return nullptr;
    }
    // The decoded size takes over from the header's; for a file that is not a PNG it is the first
    // size known.
    p.w = p.surface->w;
    p.h = p.surface->h;
    return p.surface;
}

void SdlAssets::fetchFirst(const std::vector<std::string>& files, bool sceneWaits) {
#ifdef __EMSCRIPTEN__
    web::fetchFirst(files, sceneWaits);
#else
    (void)files;
    (void)sceneWaits;
#endif
}

double SdlAssets::variantScale(const std::string& file) { return entry(file).scale; }

std::optional<Assets::Size> SdlAssets::pictureSize(const std::string& file) {
    const Picture& p = entry(file);
    if (p.missing || p.w <= 0) return std::nullopt;
    // Sizes are given in pixels of the named file, rounded to the nearest: a variant 101 pixels
    // wide at scale 2 answers 51.
    return Size{static_cast<int>(p.w / p.scale + 0.5), static_cast<int>(p.h / p.scale + 0.5)};
}

void SdlAssets::mapFont(const std::string& name, const std::string& file) { fontFiles[name] = file; }

void SdlAssets::providePicture(const std::string& name, int width, int height,
                               const std::vector<std::uint32_t>& argb) {
    // The product is formed in size_t, so large sides do not overflow int before the comparison.
    if (width <= 0 || height <= 0 || argb.size() != std::size_t(width) * std::size_t(height)) {
        log.prt("[assets] picture " + name + " was given without whole pixels; it is not shown");
        return;
    }
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!made) {
        log.prt("[assets] cannot keep the painted picture " + name + ": " + SDL_GetError());
        return;
    }
    // Copied row by row, since the surface's pitch may be larger than width * 4.
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<Uint8*>(made->pixels) + std::size_t(row) * std::size_t(made->pitch),
                    argb.data() + std::size_t(row) * std::size_t(width), std::size_t(width) * 4);
    // The old picture goes only after the new surface is complete, so a failure above leaves it in
    // place. It has to go before emplace(), which would not overwrite an existing name.
    dropPicture(name);
    Picture p;
    p.path = name;
    p.surface = made;
    p.w = width;
    p.h = height;
    p.decoded = true;
    surfaces.emplace(name, p);
    // dropPicture() notes nothing for a name it does not know, so the name is added here. A
    // replaced picture is therefore listed twice, and the renderer skips a name it no longer
    // finds.
    changed.push_back(name);
}

void SdlAssets::dropPicture(const std::string& name) {
    auto it = surfaces.find(name);
    if (it == surfaces.end()) return;
    // A draw in progress may hold these pixels: they go once the renderer has let them go.
    if (it->second.surface) replaced.push_back(it->second.surface);
    surfaces.erase(it);
    masks.erase(name);
    changed.push_back(name);
}

std::vector<std::string> SdlAssets::takeChanged() { return std::exchange(changed, {}); }

void SdlAssets::releaseReplaced() {
    for (SDL_Surface* s : replaced) SDL_FreeSurface(s);
    replaced.clear();
}

std::string SdlAssets::fontFile(const std::string& name) const {
    auto it = fontFiles.find(name);
    if (it != fontFiles.end()) {
        std::filesystem::path p(it->second);
        if (p.is_relative()) p = files.resourcePath(it->second);
        if (std::filesystem::exists(p)) return p.string();
    }
    for (const char* f : fallbackFonts)
        if (std::filesystem::exists(f)) return f;
    return {};
}

TTF_Font* SdlAssets::font(const std::string& name, int size) {
    if (!ttfReady) return nullptr;
    // Clamped before the key is built, so sizes 0 and -3 share the font opened at size 1.
    size = std::clamp(size, 1, 512);
    auto key = std::make_pair(name, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    std::string file = fontFile(name);
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    if (!f) log.prt("[assets] no font for '" + name + "': texts in it are not drawn");
    // A null font is kept as well, so the failed search and its message are not repeated for this
    // name and size.
    fonts.emplace(key, f);
    return f;
}

Assets::Size SdlAssets::measureText(const std::string& text, const std::string& fontName, int size) {
    TTF_Font* f = font(fontName, size);
    // Without a font the width is guessed at half the size per byte: four ASCII letters at size 20
    // give 40 by 20.
    if (!f) return {static_cast<int>(text.size()) * size / 2, size};
    int w = 0, h = 0;
    if (text.empty()) return {0, TTF_FontHeight(f)};
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {w, h};
}

SDL_Surface* SdlAssets::renderText(const std::string& text, const std::string& fontName, int size,
                                   SDL_Color color) {
    TTF_Font* f = font(fontName, size);
    if (!f || text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(f, text.c_str(), color);
}

std::optional<SDL_Rect> SdlAssets::maskBox(const std::string& file) {
    auto it = masks.find(file);
    if (it != masks.end()) return it->second;
    std::optional<SDL_Rect> box;
    if (SDL_Surface* src = picture(file)) {
        // RGBA32 puts the bytes in the order R, G, B, A on either endianness, which the indexing
        // of p below relies on.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
        if (s) {
            // The box starts inside out, so x1 stays below x0 if no pixel qualifies; that case
            // gives an empty box, which hides the masked object.
            int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x) {
                    // Alpha must be at least 128 and the three colours must add up to more than
                    // 381: grey 128 (384) counts, grey 127 (381) does not.
                    const Uint8* p = row + 4 * x;
                    // Bright and not transparent is "shows through".
                    if (p[3] > 127 && (p[0] + p[1] + p[2]) > 3 * 127) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
                }
            }
            SDL_UnlockSurface(s);
            // The limits are inclusive, hence the + 1: columns 10 to 19 are 10 wide.
            if (x1 >= x0)
                box = SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
            else
                box = SDL_Rect{0, 0, 0, 0};
            SDL_FreeSurface(s);
        }
    }
    masks.emplace(file, box);
    return box;
}

}  // namespace engine::sdl
