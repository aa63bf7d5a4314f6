#include "Sheet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace artgen {

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

void Sheet::add(const std::string& name, int w, int h, const DrawFn& draw) { addAt(name, -1, -1, w, h, draw); }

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
    draw(cr.get(), w, h);
    list.push_back(std::move(f));
}

bool Sheet::has(const std::string& name) const {
    return std::any_of(list.begin(), list.end(), [&](const Frame& f) { return f.name == name; });
}

int Sheet::pack(int sheetWidth, int gap) {
    // Tallest first keeps shelves tight; the table keeps the order frames were added in.
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return list[a].height > list[b].height; });
    int x = gap, y = gap, shelf = 0;
    for (size_t i : order) {
        Frame& f = list[i];
        if (f.x >= 0) continue;
        if (f.width + 2 * gap > sheetWidth) throw std::runtime_error("frame wider than its sheet: " + f.name);
        if (x + f.width + gap > sheetWidth) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.width + gap;
        shelf = std::max(shelf, f.height);
    }
    return y + shelf + gap;
}

void Sheet::write(const std::filesystem::path& png, const std::filesystem::path& json, int width, int height) const {
    SurfacePtr sheet = makeSurface(width, height);
    ContextPtr cr = makeContext(sheet.get());
    nlohmann::json table;
    table["width"] = width;
    table["height"] = height;
    table["frames"] = nlohmann::json::array();
    for (const Frame& f : list) {
        if (f.x < 0 || f.x + f.width > width || f.y + f.height > height)
            throw std::runtime_error("frame off its sheet: " + f.name);
        cairo_set_source_surface(cr.get(), f.pixels.get(), f.x, f.y);
        cairo_rectangle(cr.get(), f.x, f.y, f.width, f.height);
        cairo_fill(cr.get());
        table["frames"].push_back({{"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}});
    }
    writePng(sheet.get(), png);
    std::ofstream out(json);
    out << table.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + json.string());
}

}  // namespace artgen
