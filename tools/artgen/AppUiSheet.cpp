#include <cmath>
#include <string>

#include "Faces.h"
#include "Families.h"
#include "MatchExtras.h"
#include "Sheets.h"
#include "Widgets.h"

namespace artgen {
namespace {

struct Spot {
    const char* name;
    int x, y, w, h;
};

// The fixed layout of the second sheet: the game's frame table has always placed these frames
// here, so the positions are part of the sheet's contract.
constexpr Spot spots[] = {
    {"btn_endturn_1", 629, 740, 300, 102},       {"btn_endturn_1_1", 1623, 834, 300, 102},
    {"btn_endturn_2", 1623, 730, 300, 102},      {"btn_endturn_2_1", 1623, 626, 300, 102},
    {"btn_endturn_3", 1136, 721, 300, 102},      {"btn_endturn_3_1", 1136, 617, 300, 102},
    {"btn_endturn_4", 1695, 522, 300, 102},      {"btn_endturn_4_1", 1695, 418, 300, 102},
    {"btn_endturn_5", 1695, 314, 300, 102},      {"btn_endturn_5_1", 1695, 210, 300, 102},
    {"btn_endturn_6", 1695, 106, 300, 102},      {"btn_endturn_6_1", 1695, 2, 300, 102},
    {"head_portrait_1", 2, 927, 183, 235},       {"head_portrait_2", 1064, 1202, 183, 235},
    {"head_portrait_3", 1301, 1091, 183, 235},   {"head_portrait_4", 1773, 938, 183, 235},
    {"head_portrait_5", 1588, 938, 183, 235},    {"head_portrait_6", 879, 977, 183, 235},
    {"head_portrait_bg_1", 694, 844, 183, 235},  {"head_portrait_bg_2", 509, 844, 183, 235},
    {"head_portrait_bg_3", 1116, 965, 183, 235}, {"head_portrait_bg_4", 1403, 854, 183, 235},
    {"head_portrait_bg_5", 931, 740, 183, 235},  {"head_portrait_bg_6", 1438, 617, 183, 235},
};

void endTurn(cairo_t* cr, double w, double h, int key, bool pressed) {
    const Family& f = family(key);
    // The button stands 40 units from the top with its 102-unit frame centred there, so its top
    // 11 units are off screen: the body starts lower in the frame than it ends above the bottom.
    // On the 960-unit screen the frame's left end reaches over the fifth slot's portrait, which
    // ends 23 units inside it: the body starts clear of that.
    const double m = 7, left = 30, top = 15;
    double bw = w - left - m, bh = h - top - m - 4;
    double x = left, y = top + (pressed ? 3 : 0);
    double r = bh * 0.4;
    if (!pressed)
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                roundedRect(c, x, y, bw, bh, r);
                cairo_fill(c);
            },
            2, 4, 6, 0.5);
    Rgb face = pressed ? darker(f.base, 0.2) : f.base;
    roundedRect(cr, x, y + 4, bw, bh, r);
    flatFill(cr, darker(face, 0.45), 2.8);
    cairo_save(cr);
    roundedRect(cr, x, y, bw, bh, r);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + bh);
    Rgb a = lighter(face, 0.3), b = darker(face, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    pattern(cr, key, x, y, bw, bh, 26);
    cairo_restore(cr);
    roundedRect(cr, x, y, bw, bh, r);
    setColour(cr, outline());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (!pressed) gloss(cr, x, y, bw, bh, r, 0.35);
    // emblem medallion at the left, caption at the right
    double ex = x + bh * 0.55, ey = y + bh / 2;
    cairo_arc(cr, ex, ey, bh * 0.36, 0, 2 * M_PI);
    flatFill(cr, darker(f.deep, 0.2), 2.5);
    emblem(cr, key, ex, ey, bh * 0.25, tone::cream, true);  // light ink reads on the dark medallion
    Rgb textFill = pressed ? darker(tone::cream, 0.1) : tone::cream;
    text(cr, "End Turn", x + bh + (bw - bh) / 2 - 4, ey, {38, textFill, 6});
}

void portraitBackground(cairo_t* cr, double w, double h, int key) {
    const Family& f = family(key);
    auto shape = [&](cairo_t* c) { roundedRect(c, 6, 6, w - 12, h - 12, 18); };
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.35, 10, w / 2, h / 2, h * 0.7);
    Rgb a = lighter(f.base, 0.35), b = darker(f.base, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    pattern(cr, key, 0, 0, w, h, 30);
    // a large faint emblem behind where the face sits
    emblem(cr, key, w / 2, h * 0.42, 62, lighter(f.base, 0.45), false);
    cairo_restore(cr);
    // gilded frame
    shape(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    setColour(cr, hex(0xe8b040));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    roundedRect(cr, 13, 13, w - 26, h - 26, 13);
    setColour(cr, outline(), 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // name plate with the emblem, so the side is told by shape as well as colour
    roundedRect(cr, w / 2 - 34, h - 40, 68, 28, 10);
    shadedFill(cr, hex(0x3a2616), 0, h - 40, 0, h - 12, 2.2, 0.2, 0.2);
    emblem(cr, key, w / 2, h - 26, 10, tone::cream, true);
}

}  // namespace

void buildAppUiSheet(Sheet& s) {
    for (const Spot& spot : spots) {
        std::string name = spot.name;
        DrawFn draw;
        if (name.rfind("btn_endturn_", 0) == 0) {
            int key = name[12] - '0';
            bool pressed = name.size() > 13;
            draw = [=](cairo_t* cr, double w, double h) { endTurn(cr, w, h, key, pressed); };
        } else if (name.rfind("head_portrait_bg_", 0) == 0) {
            int key = name.back() - '0';
            draw = [=](cairo_t* cr, double w, double h) { portraitBackground(cr, w, h, key); };
        } else {
            int race = name.back() - '0';
            // The face is centred in the frame, drawn over the background of its side.
            draw = [=](cairo_t* cr, double w, double h) {
                softShadow(
                    cr, int(w), int(h),
                    [&](cairo_t* c) {
                        cairo_arc(c, w / 2, h * 0.44, 58, 0, 2 * M_PI);
                        cairo_fill(c);
                    },
                    3, 5, 10, 0.16);
                cairo_save(cr);
                roundedRect(cr, 14, 14, w - 28, h - 58, 12);
                cairo_clip(cr);
                commander(cr, race, w / 2, h * 0.4, 56, false);
                cairo_restore(cr);
            };
        }
        s.addAt(name, spot.x, spot.y, spot.w, spot.h, draw);
    }
    addMatchExtras(s);
}

}  // namespace artgen
