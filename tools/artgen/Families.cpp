/*
 * Holds the colours of the sides and draws what identifies them: an emblem, a cloth pattern and a
 * pennant that combines the two. One key runs through everything, as table position in family and
 * as case number in emblem and pattern, so those three orders must change together. Key 0 has
 * colours only; emblem and pattern draw nothing for it. The pattern and pennant functions look the
 * family up before touching the context, so a bad key throws with nothing drawn, while emblem does
 * no lookup and ignores a key it does not know.
 */
#include "Families.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace artgen {

const Family& family(int key) {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. Entry 1 is key 2: Gold here, the sun in emblem, the chevrons in pattern.
    static const std::array<Family, 6> families = {{
        {"Hong", "Red", hex(0xd8382a), hex(0x8e1d16), hex(0xfff2d6)},
        {"Huang", "Gold", hex(0xf4bb22), hex(0xb57a0c), hex(0x5a2a08)},
        {"Lan", "Blue", hex(0x2c6fd8), hex(0x173f8c), hex(0xfff2d6)},
        {"Lv", "Green", hex(0x33922c), hex(0x1b5616), hex(0xfff2d6)},
        {"Qing", "Teal", hex(0x22b9c6), hex(0x0f6e7a), hex(0xfff2d6)},
        {"Zi", "Purple", hex(0xa24ccc), hex(0x5c2480), hex(0xfff2d6)},
    }};
    // Key 0: no side's colours (weathered stone and cloth), for pictures that stand for any side.
    static const Family neutral{"", "", hex(0xb3a58c), hex(0x6e6353), hex(0xfff2d6)};
    if (key == 0) return neutral;
    // This check guards the index below, which does none of its own: 7 would read past the sixth
    // entry and -1 before the first.
    if (key < 1 || key > 6) throw std::out_of_range("colour family " + std::to_string(key));
    return families[key - 1];
}

namespace {

// Consumes the current path. The outlined branch needs the preserving fill so that the same path
// is still there to stroke. The width is 0.12r but at least 1: r = 20 gives 2.4, and r = 5 would
// give 0.6 and is raised to 1. The stroke is centred on the edge, so half of it falls outside the
// shape.
void finish(cairo_t* cr, Rgb ink, double r, bool outlined) {
    setColour(cr, ink);
    if (outlined) {
        cairo_fill_preserve(cr);
        setColour(cr, outline());
        cairo_set_line_width(cr, std::max(1.0, r * 0.12));
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// Adds the outline to the path without painting, so that emblem can cut the centre out first.
// Sixteen points stand 22.5 degrees apart, starting straight up at -pi/2; even ones lie at r and
// odd ones at 0.62r, which makes eight rays.
void sunPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    const int rays = 8;
    for (int i = 0; i < rays * 2; ++i) {
        double a = i * M_PI / rays - M_PI / 2;
        double rr = (i % 2 == 0) ? r : r * 0.62;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace

void emblem(cairo_t* cr, int key, double cx, double cy, double r, Rgb ink, bool outlined) {
    cairo_save(cr);
    // The path is not covered by cairo_save, so leftovers from the caller would be painted along
    // with the emblem. It also means that a path the caller was still building is lost.
    cairo_new_path(cr);
    switch (key) {
        case 1:  // star
            star(cr, cx, cy + r * 0.06, r, r * 0.42, 5);
            finish(cr, ink, r, outlined);
            break;
        case 2:  // sun: rayed disc with a hollow heart
            sunPath(cr, cx, cy, r);
            cairo_new_sub_path(cr);
            // Runs against the direction of the outer outline, so under cairo's default winding
            // rule the two cancel and the centre stays open. The new sub-path before it prevents a
            // line from the rays to the circle.
            cairo_arc_negative(cr, cx, cy, r * 0.3, 2 * M_PI, 0);
            finish(cr, ink, r, outlined);
            break;
        case 3:  // crescent moon
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx + r * 0.42, cy - r * 0.22, r * 0.74, 2 * M_PI, 0);
            finish(cr, ink, r, outlined);
            break;
        case 4: {  // pine tree: three stacked tiers on a trunk
            cairo_new_sub_path(cr);
            // Traced as one silhouette, down the right side and back up the left with the x
            // offsets mirrored, so the outline shows no seams between branches and trunk.
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 0.5, cy - r * 0.3);
            cairo_line_to(cr, cx + r * 0.28, cy - r * 0.3);
            cairo_line_to(cr, cx + r * 0.75, cy + r * 0.35);
            cairo_line_to(cr, cx + r * 0.14, cy + r * 0.35);
            cairo_line_to(cr, cx + r * 0.14, cy + r * 0.95);
            cairo_line_to(cr, cx - r * 0.14, cy + r * 0.95);
            cairo_line_to(cr, cx - r * 0.14, cy + r * 0.35);
            cairo_line_to(cr, cx - r * 0.75, cy + r * 0.35);
            cairo_line_to(cr, cx - r * 0.28, cy - r * 0.3);
            cairo_line_to(cr, cx - r * 0.5, cy - r * 0.3);
            cairo_close_path(cr);
            finish(cr, ink, r, outlined);
            break;
        }
        case 5:  // diamond with a facet cut
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 0.7, cy);
            cairo_line_to(cr, cx, cy + r);
            cairo_line_to(cr, cx - r * 0.7, cy);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx, cy - r * 0.45);
            cairo_line_to(cr, cx - r * 0.3, cy);
            cairo_line_to(cr, cx, cy + r * 0.45);
            cairo_line_to(cr, cx + r * 0.3, cy);
            cairo_close_path(cr);
            // Any point inside both diamonds counts as outside, whichever way they were traced,
            // and that opens the facet. The rule belongs to the saved state, so the restore at the
            // end puts the caller's back.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            finish(cr, ink, r, outlined);
            break;
        case 6:  // crown
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx - r * 0.9, cy + r * 0.7);
            cairo_line_to(cr, cx - r * 0.95, cy - r * 0.55);
            cairo_line_to(cr, cx - r * 0.45, cy - r * 0.05);
            cairo_line_to(cr, cx, cy - r * 0.85);
            cairo_line_to(cr, cx + r * 0.45, cy - r * 0.05);
            cairo_line_to(cr, cx + r * 0.95, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.9, cy + r * 0.7);
            cairo_close_path(cr);
            finish(cr, ink, r, outlined);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

// Here s must be positive: each loop advances by a multiple of it and would never end with zero.
// Marks may run past the box, and the caller's clip trims them.
void pattern(cairo_t* cr, int key, double x, double y, double w, double h, double s) {
    const Family& f = family(key);
    cairo_save(cr);
    Rgb ink = mix(f.base, f.deep, 0.55);
    setColour(cr, ink, 0.85);
    cairo_set_line_width(cr, s * 0.22);
    switch (key) {
        case 1:  // upright stripes
            for (double px = x; px < x + w; px += s) {
                cairo_rectangle(cr, px, y, s * 0.32, h);
            }
            cairo_fill(cr);
            break;
        case 2:  // chevrons pointing down
            // Starts one cell early and ends one late in both directions, so the edges show cut
            // chevrons and not gaps.
            for (double py = y - s; py < y + h + s; py += s * 0.9) {
                for (double px = x - s; px < x + w + s; px += s) {
                    cairo_move_to(cr, px, py);
                    cairo_line_to(cr, px + s / 2, py + s * 0.45);
                    cairo_line_to(cr, px + s, py);
                }
            }
            cairo_stroke(cr);
            break;
        case 3:  // waves
            for (double py = y; py < y + h + s; py += s * 0.8) {
                cairo_move_to(cr, x - s, py);
                for (double px = x - s; px < x + w + s; px += s) {
                    // Each cell holds one crest and one trough. With both control points 0.3s
                    // away, the curve itself swings only three quarters of that, about 0.23s.
                    cairo_curve_to(cr, px + s * 0.25, py - s * 0.3, px + s * 0.25, py - s * 0.3, px + s * 0.5,
                                   py);
                    cairo_curve_to(cr, px + s * 0.75, py + s * 0.3, px + s * 0.75, py + s * 0.3, px + s, py);
                }
                cairo_stroke(cr);
            }
            break;
        case 4:  // diagonal bands
            cairo_set_line_width(cr, s * 0.34);
            // Each band climbs h while moving h to the right, so it lies at 45 degrees. The first,
            // at d = -h, just ends at the top left corner; starting at 0 would leave that corner
            // bare.
            for (double d = -h; d < w + h; d += s) {
                cairo_move_to(cr, x + d, y + h);
                cairo_line_to(cr, x + d + h, y);
            }
            cairo_stroke(cr);
            break;
        case 5:  // checks
            // Odd rows shift by 0.6s, half the 1.2s spacing, which gives the checkerboard. The row
            // counter is a double only because it shares the declaration with py, hence the cast
            // before the remainder.
            for (double py = y, row = 0; py < y + h; py += s * 0.6, ++row)
                for (double px = x + (int(row) % 2) * s * 0.6; px < x + w; px += s * 1.2)
                    cairo_rectangle(cr, px, py, s * 0.6, s * 0.6);
            cairo_fill(cr);
            break;
        case 6:  // dots
            // Odd rows shift by half a cell. Without a new sub-path per dot, cairo would join each
            // circle to the one before it with a line.
            for (double py = y, row = 0; py < y + h + s; py += s * 0.7, ++row)
                for (double px = x + (int(row) % 2) * s * 0.5; px < x + w + s; px += s)
                    cairo_new_sub_path(cr), cairo_arc(cr, px, py, s * 0.17, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

void pennant(cairo_t* cr, int key, double x, double y, double height, double clothWidth, double wave) {
    const Family& f = family(key);
    double top = y - height;
    double clothH = clothWidth * 0.78;
    // pole
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, top);
    setColour(cr, outline());
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    // The first stroke used up the path, so the pole is traced again. Wood 1.4 wide over an
    // outline 3.2 wide leaves a dark border of 0.9 on each side.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, top);
    setColour(cr, hex(0x9a6a3a));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // cloth with a swallow tail
    auto cloth = [&](cairo_t* c) {
        cairo_move_to(c, x + 1, top + 2);
        cairo_curve_to(c, x + clothWidth * 0.35, top + 2 - wave, x + clothWidth * 0.65, top + 2 + wave,
                       x + clothWidth, top + 2);
        cairo_line_to(c, x + clothWidth * 0.78, top + 2 + clothH / 2);
        cairo_line_to(c, x + clothWidth, top + 2 + clothH);
        cairo_curve_to(c, x + clothWidth * 0.65, top + 2 + clothH + wave, x + clothWidth * 0.35,
                       top + 2 + clothH - wave, x + 1, top + 2 + clothH);
        cairo_close_path(c);
    };
    cairo_save(cr);
    cloth(cr);
    cairo_clip(cr);
    setColour(cr, f.base);
    cairo_paint(cr);
    pattern(cr, key, x, top, clothWidth, clothH + 4, clothWidth * 0.36);
    cairo_restore(cr);
    // Stroked only after the restore, since the clip would cut away the outer half of the line.
    cloth(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // Centred at 0.4 of the width because the tail's notch cuts in to 0.78, and half of that is
    // 0.39, the middle of the solid cloth.
    emblem(cr, key, x + clothWidth * 0.4, top + 2 + clothH / 2, clothH * 0.36, f.emblemInk, true);
    // pole knob
    cairo_arc(cr, x, top - 1.5, 2.6, 0, 2 * M_PI);
    flatFill(cr, hex(0xf2c04a), 1.2);
}

}  // namespace artgen
