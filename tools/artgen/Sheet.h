#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Paint.h"

// An image sheet in the making: named frames, each drawn into its own surface, then placed
// (packed, or at fixed spots) and written as one PNG plus its frame table
// {"width","height","frames":[{"name","x","y","width","height"}...]} in sheet order; a frame that
// carries text also has "caption": the font size in pixels of its smallest line of it.
namespace artgen {

struct Frame {
    std::string name;
    int width = 0;
    int height = 0;
    SurfacePtr pixels{nullptr, cairo_surface_destroy};
    int x = -1;  // placement on the sheet
    int y = -1;
    double captionPx = 0;  // none written
};

using DrawFn = std::function<void(cairo_t*, double w, double h)>;

class Sheet {
public:
    // Adds a frame drawn by `draw` onto a transparent w x h surface.
    void add(const std::string& name, int w, int h, const DrawFn& draw);
    // Adds a frame at a fixed sheet position.
    void addAt(const std::string& name, int x, int y, int w, int h, const DrawFn& draw);

    // Shelf-packs the frames without a fixed spot into a sheet of the given width, with a gap so
    // filtering never bleeds one frame into the next; returns the height used.
    int pack(int sheetWidth, int gap = 2);

    // Writes `png` and `json`; the sheet is `width` x `height` (fixed sheets) or the packed size.
    void write(const std::filesystem::path& png, const std::filesystem::path& json, int width,
               int height) const;

    // Notes the font size of the frame's smallest line of text, for the frame table.
    void setCaption(const std::string& name, double px);

    const std::vector<Frame>& frames() const { return list; }
    bool has(const std::string& name) const;

private:
    std::vector<Frame> list;
};

// Writes a surface as PNG, making folders as needed.
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

}  // namespace artgen
