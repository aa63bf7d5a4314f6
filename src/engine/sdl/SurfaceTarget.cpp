/*
 * Draws a stage into an in-memory surface through SDL's software renderer, then gives the result
 * out as a PNG file or as single pixel values. The constructor builds a chain of surface, renderer
 * and tree, and the other methods lean on how far that chain got. A screenshot draws first,
 * encodes into a string, then writes that string to disk, while pixel() reads whatever the last
 * drawing left.
 */
#include "engine/sdl/SurfaceTarget.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine::sdl {

namespace {
ContentArea sized(int w, int h) {
    ContentArea c;
    c.width = w;
    c.height = h;
    return c;
}
}  // namespace

SurfaceTarget::SurfaceTarget(SdlAssets& assets, int contentWidth, int contentHeight)
    : SurfaceTarget(assets, sized(contentWidth, contentHeight), contentWidth, contentHeight) {}

SurfaceTarget::SurfaceTarget(SdlAssets& assets, const ContentArea& content, int screenWidth,
                             int screenHeight) {
    // Each step runs only if the one before it succeeded, so a non-null tree implies a renderer
    // and a surface; draw() and screenshot() therefore test tree alone.
    target = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target) renderer = SDL_CreateSoftwareRenderer(target);
    if (renderer) tree = std::make_unique<SdlRenderer>(renderer, assets, content);
}

SurfaceTarget::~SurfaceTarget() {
    // Reverse order of building: the tree was given the renderer, and the renderer draws into the
    // surface.
    tree.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
}

void SurfaceTarget::draw(const Group& stage) {
    if (!tree) return;
    tree->draw(stage);
    // SDL may batch drawing commands, so the pixels are sure to be in the surface only after this.
    SDL_RenderPresent(renderer);
}

bool SurfaceTarget::screenshot(const Group& stage, const std::string& file, std::string& error) {
    if (!tree) {
        error = "no software renderer";
        return false;
    }
    draw(stage);
    // Encoded in memory first: SDL's file writer does not report a write that fails when its
    // buffer is flushed (a full disk, /dev/full), so the file is written here, every byte checked.
    std::string png;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        error = std::string("cannot encode the screenshot: ") + SDL_GetError();
        return false;
    }
    out->hidden.unknown.data1 = &png;
    // The stream can only be appended to: size and seek answer -1 and read gives nothing.
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 makes SDL_image close the stream, which runs the lambda above and frees it, so
    // it must not be freed again here.
    if (IMG_SavePNG_RW(target, out, 1) != 0) {
        error = "cannot encode the screenshot: " + std::string(IMG_GetError());
        return false;
    }
    // Truncates only after encoding succeeded, so a failed encoding leaves an earlier file as it
    // was.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < png.size()) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A write may be partial: of 5000 bytes, 4096 may go first and the next turn sends the
        // other 904.
        done += static_cast<std::size_t>(n);
    }
    // Kept before close() can change errno; EIO stands in when a write stopped short without
    // setting one.
    const int writeErrno = done < png.size() ? (errno ? errno : EIO) : 0;
    const bool closed = ::close(fd) == 0;
    if (writeErrno || !closed) {
        error = "cannot write " + file + ": " + std::strerror(writeErrno ? writeErrno : errno);
        return false;
    }
    return true;
}

SDL_Color SurfaceTarget::pixel(int x, int y) const {
    if (!target || x < 0 || y < 0 || x >= target->w || y >= target->h) return {0, 0, 0, 0};
    SDL_LockSurface(target);
    // The pitch is in bytes and a pixel takes 4: with a pitch of 400, pixel (5, 2) is at index 2 *
    // 100 + 5 = 205.
    Uint32 v = static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x];
    SDL_UnlockSurface(target);
    SDL_Color c;
    SDL_GetRGBA(v, target->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine::sdl
