#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the display tree needs to know about pictures and fonts before anything is drawn: a
// picture's natural size and a text's size. The SDL backend answers from decoded files and
// SDL_ttf; a test may answer with fixed sizes. Picture names are relative to the resource
// directory ("image/loading.png"); the image-variant rule is applied by the implementation.
class Assets {
public:
    struct Size {
        int width = 0, height = 0;
    };
    virtual ~Assets() = default;
    // Absent when the file is missing or unreadable (logged once by the implementation).
    virtual std::optional<Size> pictureSize(const std::string& file) = 0;
    virtual Size measureText(const std::string& text, const std::string& font, int size) = 0;
    // Maps a font name the game uses ("Squealer") to a font file (absolute, or relative to the
    // resource directory). Unmapped names and missing files fall back to the default font.
    virtual void mapFont(const std::string& name, const std::string& file) {
        (void)name;
        (void)file;
    }

    // A picture the game paints while it runs (a generated board), shown under `name` as a file
    // of that name would be, in place of any file. Pixels are row by row, 0xAARRGGBB each.
    // Providing a name again replaces the picture; dropping it lets its pixels go (an image still
    // showing it then draws the file of that name, or nothing). Either takes effect from the
    // next frame drawn.
    virtual void providePicture(const std::string& name, int width, int height,
                                const std::vector<std::uint32_t>& argb) {
        (void)name, (void)width, (void)height, (void)argb;
    }
    virtual void dropPicture(const std::string& name) { (void)name; }
    // Pictures the game is about to show that may not be at hand yet (the web page fetches a
    // board's pictures in the background): they are fetched before anything else still to come.
    // With `sceneWaits` the next scene change waits until they are here, as its layout needs their
    // sizes. The desktop has every file at hand.
    virtual void fetchFirst(const std::vector<std::string>& files, bool sceneWaits) {
        (void)files;
        (void)sceneWaits;
    }
};

// Fixed answers, for tests of layout and input that need no pictures.
class FixedAssets : public Assets {
public:
    Size picture{100, 100};
    std::optional<Size> pictureSize(const std::string&) override { return picture; }
    Size measureText(const std::string& text, const std::string&, int size) override {
        return {static_cast<int>(text.size()) * size / 2, size};
    }
    struct FetchFirst {
        std::vector<std::string> files;
        bool sceneWaits = false;
    };
    std::vector<FetchFirst> fetchedFirst;  // every fetchFirst asked, in order
    void fetchFirst(const std::vector<std::string>& files, bool sceneWaits) override {
        fetchedFirst.push_back({files, sceneWaits});
    }
};

}  // namespace engine
