/*
 * Turns board documents into Board values and draws small framed previews of finished board
 * pictures. Forts are read first, keyed by board number; rivers come from a second document and
 * are appended to boards already in that map, so readBoards has to run before readRivers. Both
 * take the same prefix and lift, which keeps forts and rivers aligned. The preview scales a
 * picture that is already painted and uses the board only for fort dots and the name.
 */
#include "Boards.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Widgets.h"

namespace artgen {

// Keys that lack the prefix, have no number after it or hold something other than an object are
// skipped. An unreadable file, malformed JSON or a fort without its coordinates throws instead.
std::map<int, Board> readBoards(const std::filesystem::path& file, const std::string& prefix, double lift) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    nlohmann::json doc = nlohmann::json::parse(in);
    std::map<int, Board> boards;
    for (auto& [key, value] : doc.items()) {
        if (key.rfind(prefix, 0) != 0 || !value.is_object()) continue;
        int number = 0;
        try {
            // The number is whatever digits lead the rest of the key, so with prefix "map_" the
            // key "map_12" gives 12.
            number = std::stoi(key.substr(prefix.size()));
        } catch (...) {
            continue;
        }
        // Ordered by fort number, because the JSON keys sort as text and would put "fort_10"
        // before "fort_2". The list built from it below relies on this order.
        std::map<int, BoardFort> forts;
        for (auto& [fk, fv] : value.items()) {
            if (fk.rfind("fort_", 0) != 0) continue;
            BoardFort f;
            f.x = fv.at("info").at("x").get<double>();
            // y grows downwards, so subtracting the lift moves the fort up: a design y of 300 with
            // lift 20 becomes 280.
            f.y = fv.at("info").at("y").get<double>() - lift;
            f.kind = fv.value("nodeType", 1);
            if (fv.contains("road"))
                for (auto& r : fv.at("road")) f.road.push_back(r.get<int>());
            forts[std::stoi(fk.substr(5))] = f;
        }
        Board b;
        for (auto& [n, f] : forts) b.forts.push_back(f);
        if (value.contains("text") && value["text"].is_string()) b.name = value["text"].get<std::string>();
        boards[number] = b;
    }
    return boards;
}

// Appends to the rivers already there, so a second call with the same description would double
// them. Entries for boards not in the map are passed over, and a document that is not an array
// changes nothing.
void readRivers(const std::filesystem::path& description, std::map<int, Board>& boards,
                const std::string& prefix, double lift) {
    std::ifstream in(description);
    if (!in) throw std::runtime_error("cannot read " + description.string());
    nlohmann::json doc = nlohmann::json::parse(in);
    if (!doc.is_array()) return;
    for (const auto& entry : doc) {
        std::string key = entry.value("key", "");
        if (key.rfind(prefix, 0) != 0 || !entry.contains("rivers")) continue;
        int number = std::stoi(key.substr(prefix.size()));
        auto it = boards.find(number);
        if (it == boards.end()) continue;
        // Each river is four numbers, x and y of one point and then of another; the lift applies
        // to the two y values only.
        for (const auto& r : entry.at("rivers"))
            it->second.rivers.push_back({r.at(0).get<double>(), r.at(1).get<double>() - lift,
                                         r.at(2).get<double>(), r.at(3).get<double>() - lift});
    }
}

SurfacePtr drawPreview(cairo_surface_t* picture, const std::optional<Board>& board, int width, int height) {
    SurfacePtr s = makeSurface(width, height);
    ContextPtr ctx = makeContext(s.get());
    cairo_t* cr = ctx.get();
    const double m = 10;
    const double ribbonH = 34;
    // The picture gives up 0.6 of the ribbon's height at the foot, so the ribbon overlaps the
    // frame's lower edge. At height 200 this leaves 200 - 20 - 20.4 = 159.6.
    double iw = width - 2 * m, ih = height - 2 * m - ribbonH * 0.6;
    softShadow(
        cr, width, height,
        [&](cairo_t* c) {
            roundedRect(c, m - 4, m - 4, iw + 8, ih + 8, 10);
            cairo_fill(c);
        },
        3, 5, 6, 0.55);
    roundedRect(cr, m - 5, m - 5, iw + 10, ih + 10, 10);
    shadedFill(cr, hex(0xa26a38), 0, 0, width, height, 2.5, 0.25, 0.3);
    cairo_save(cr);
    roundedRect(cr, m, m, iw, ih, 5);
    cairo_clip(cr);
    cairo_translate(cr, m, m);
    // Width and height scale separately so the whole board fills the opening, even if its
    // proportions differ. The fort dots below repeat this mapping by hand, as the transform is
    // undone before they are drawn.
    cairo_scale(cr, iw / boardWidth, ih / boardHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (board) {
        for (const BoardFort& f : board->forts) {
            // a dot where the fort's roads meet
            double x = m + f.x * iw / boardWidth, y = m + (f.y + footDrop) * ih / boardHeight;
            cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
            flatFill(cr, hex(0xfff2d6), 1.6);
        }
    }
    // Stroked after the clip is lifted; inside it, the outer half of the line would be cut off.
    roundedRect(cr, m, m, iw, ih, 5);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (board && !board->name.empty()) {
        // the board's name on a ribbon across the foot of the frame
        double rw = std::min(width - 8.0, textWidth(cr, board->name, 20) + 70);
        // Centred, and at least 4 units from either side, since the ribbon's width is capped at
        // the image width less 8.
        double rx = (width - rw) / 2, ry = height - ribbonH - 2;
        cairo_save(cr);
        cairo_translate(cr, rx, ry);
        ribbonBanner(cr, rw, ribbonH, board->name);
        cairo_restore(cr);
    }
    return s;
}

}  // namespace artgen
