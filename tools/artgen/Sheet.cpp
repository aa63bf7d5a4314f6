/*
 * Draws each named frame into a surface of its own, then settles where the frames go on one sheet
 * and writes the picture with its JSON table. Adding a frame runs its drawing at once; a frame
 * without a fixed spot keeps x = -1 until pack() places it, and write() refuses a frame still
 * unplaced. So the order of calls is add, then pack, then write, with captions noted at any time
 * between adding and writing.
 */
#include "Sheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>

namespace artgen {

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

void Sheet::add(const std::string& name, int w, int h, const DrawFn& draw) {
    addAt(name, -1, -1, w, h, draw);
}

void Sheet::addAt(const std::string& name, int x, int y, int w, int h, const DrawFn& draw) {
    if (has(name)) throw std::runtime_error("frame drawn twice: " + name);
    Frame f;
    f.name = name;
    f.width = w;
    f.height = h;
    f.x = x;
    f.y = y;
    f.pixels = makeSurface(w, h);
    ContextPtr cr = makeContext(f.pixels.get());
    // Runs before the frame joins the list, so a value the callback stores through a captured
    // reference is ready when add() returns, and a throwing callback adds nothing.
    draw(cr.get(), w, h);
    list.push_back(std::move(f));
}

bool Sheet::has(const std::string& name) const {
    return std::any_of(list.begin(), list.end(), [&](const Frame& f) { return f.name == name; });
}

int Sheet::pack(int sheetWidth, int gap) {
    // Skyline packing, tallest first: each frame goes where it would sit lowest (leftmost on a
    // tie) on the outline of what is placed so far. Tighter than shelves, so the sheet stays
    // within the 2048 square that older phones can hold as one texture.
    struct Span {
        // Spans touch, run left to right and together cover the whole sheet width; y is the first
        // free row below what is placed there.
        int x, width, y;
    };
    std::vector<Span> sky = {{0, sheetWidth, 0}};
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not frames, so the frame table keeps the order of adding.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (list[a].height != list[b].height) return list[a].height > list[b].height;
        return list[a].width > list[b].width;
    });
    int used = 0;
    for (size_t i : order) {
        Frame& f = list[i];
        if (f.x >= 0) continue;
        int w = f.width + gap, h = f.height + gap;
        // w already holds the left gap, and the second one keeps the right edge clear: at width
        // 100 and gap 2 the widest frame is 96.
        if (w + gap > sheetWidth) throw std::runtime_error("frame wider than its sheet: " + f.name);
        int bestY = INT32_MAX, bestX = 0;
        size_t bestSpan = 0;
        for (size_t k = 0; k < sky.size(); ++k) {
            int x = sky[k].x;
            // Later spans start further right, so none of them can fit either.
            if (x + w + gap > sheetWidth) break;
            int top = 0, covered = 0;
            for (size_t j = k; j < sky.size() && covered < w; ++j) {
                top = std::max(top, sky[j].y);
                // Distance from x to the end of span j, not a sum, which works because spans leave
                // no holes.
                covered = sky[j].x + sky[j].width - x;
            }
            if (top < bestY) {
                bestY = top;
                bestX = x;
                bestSpan = k;
            }
        }
        f.x = bestX + gap;
        f.y = bestY + gap;
        used = std::max(used, bestY + h + gap);
        // raise the skyline under the new frame
        Span placed{bestX, w, bestY + h};
        std::vector<Span> next(sky.begin(), sky.begin() + long(bestSpan));
        next.push_back(placed);
        for (size_t j = bestSpan; j < sky.size(); ++j) {
            int end = sky[j].x + sky[j].width;
            // Spans wholly under the new frame vanish, and one partly under it keeps its right
            // part. At width 100, gap 2, a 40 x 30 frame turns {0,100,0} into {0,42,32} and
            // {42,58,0}.
            if (end <= placed.x + placed.width) continue;
            int start = std::max(sky[j].x, placed.x + placed.width);
            next.push_back({start, end - start, sky[j].y});
        }
        // merge neighbours at the same height
        sky.clear();
        for (const Span& sp : next) {
            if (!sky.empty() && sky.back().y == sp.y)
                sky.back().width += sp.width;
            else
                sky.push_back(sp);
        }
    }
    return used;
}

void Sheet::setCaption(const std::string& name, double px) {
    for (Frame& f : list)
        if (f.name == name) {
            f.captionPx = px;
            return;
        }
    // Reached also when the caption is set before its frame is added.
    throw std::runtime_error("caption for a frame not drawn: " + name);
}

void Sheet::write(const std::filesystem::path& png, const std::filesystem::path& json, int width,
                  int height) const {
    SurfacePtr sheet = makeSurface(width, height);
    ContextPtr cr = makeContext(sheet.get());
    nlohmann::json table;
    table["width"] = width;
    table["height"] = height;
    table["frames"] = nlohmann::json::array();
    for (const Frame& f : list) {
        if (f.x < 0 || f.x + f.width > width || f.y + f.height > height)
            throw std::runtime_error("frame off its sheet: " + f.name);
        // The offset lines the frame's own top left pixel up with its spot, and the rectangle
        // confines the fill to that frame.
        cairo_set_source_surface(cr.get(), f.pixels.get(), f.x, f.y);
        cairo_rectangle(cr.get(), f.x, f.y, f.width, f.height);
        cairo_fill(cr.get());
        nlohmann::json frame = {
            {"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}};
        // Keeps one decimal, so 34.64 is written as 34.6; zero leaves the key out.
        if (f.captionPx > 0) frame["caption"] = std::round(f.captionPx * 10) / 10;
        table["frames"].push_back(std::move(frame));
    }
    writePng(sheet.get(), png);
    // Only the picture's folder is created, so the table's folder must be that one or exist
    // already.
    std::ofstream out(json);
    out << table.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + json.string());
}

}  // namespace artgen
