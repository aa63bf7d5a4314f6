#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Assets.h"
#include "engine/ContentArea.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine::sdl {

// Pictures and fonts for the SDL backend. A picture's size comes from its PNG header; its pixels
// are decoded once, on first use (with the content area's image-variant rule), and kept as
// surfaces until the renderer turns them into textures; a missing
// file is logged once and then answers "absent". Fonts are opened once per (file, size).
class SdlAssets : public Assets {
public:
    SdlAssets(Files& files, Log& log, const ContentArea& content, double scaleFactor);
    ~SdlAssets() override;

    std::optional<Size> pictureSize(const std::string& file) override;
    Size measureText(const std::string& text, const std::string& font, int size) override;
    void mapFont(const std::string& name, const std::string& file) override;
    void providePicture(const std::string& name, int width, int height,
                        const std::vector<std::uint32_t>& argb) override;
    void dropPicture(const std::string& name) override;
    // The names provided or dropped since the last call: the renderer lets its textures of them
    // go before it draws. Then releaseReplaced() frees the pixels they were made from, which a
    // frame being drawn may still have been reading when they were replaced.
    std::vector<std::string> takeChanged();
    void releaseReplaced();
    void fetchFirst(const std::vector<std::string>& files, bool sceneWaits) override;

    // The decoded picture (owned here), null when missing. variantScale() is how many of its
    // pixels make one pixel of the named file (2 for an "@2x" variant, 1 without one).
    SDL_Surface* picture(const std::string& file);
    double variantScale(const std::string& file);
    // A rendered line of text (caller owns the surface), null on failure.
    SDL_Surface* renderText(const std::string& text, const std::string& font, int size, SDL_Color color);
    TTF_Font* font(const std::string& name, int size);
    // The brightness-bounding box of a mask picture, in its own pixels.
    std::optional<SDL_Rect> maskBox(const std::string& file);

    // True while the picture is not there yet because the page is still fetching it.
    bool pictureLate(const std::string& file) const {
        auto it = surfaces.find(file);
        return it != surfaces.end() && it->second.late;
    }

private:
    std::string fontFile(const std::string& name) const;
    Files& files;
    Log& log;
    ContentArea content;
    double scaleFactor;
    // A picture's file (the variant chosen) and size are known when it is first named; its
    // pixels are decoded on first use (a draw or a mask), as the size alone is what a layout needs.
    struct Picture {
        std::string path;
        SDL_Surface* surface = nullptr;
        double scale = 1;
        int w = 0, h = 0;
        bool decoded = false;
        bool missing = false;  // logged once
        bool late = false;     // the page is still fetching it (web build only)
    };
    Picture& entry(const std::string& file);
    std::unordered_map<std::string, Picture> surfaces;
    std::vector<std::string> changed;
    std::vector<SDL_Surface*> replaced;
    std::unordered_map<std::string, std::optional<SDL_Rect>> masks;
    std::map<std::string, std::string> fontFiles;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    bool ttfReady = false;
};

}  // namespace engine::sdl
