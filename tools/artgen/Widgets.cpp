/*
 * Paints buttons, a panel, ribbons, small icons and coins onto a cairo context, each built from
 * paths in back-to-front layers, so later shapes hide the joins of earlier ones. The buttons lay
 * out their own face and then call an optional icon callback with a centre and a radius. Icons
 * scale their geometry by that radius, and many of them finish through two shared helpers that
 * give the same cream body and dark outline. All of it works on the caller's current path, so the
 * path should be empty on entry. Colour and line width are often left changed afterwards, so a
 * caller should set its own before drawing more.
 */
#include "Widgets.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
// The one cream tone shared by both helpers below and by the plus sign on the helmet badge.
const Rgb ink = hex(0xfff4dc);

// Fills whatever path is current, however many subpaths it has, then outlines it. The fill has to
// preserve the path because the stroke still needs it; the stroke then clears it, so the next
// shape starts fresh. The outline has a floor for small icons: r = 10 gives 1.1, raised to 1.6,
// while r = 20 gives 2.2.
void inkFill(cairo_t* cr, double r) {
    setColour(cr, ink);
    cairo_fill_preserve(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, std::max(1.6, r * 0.11));
    cairo_stroke(cr);
}

// Strokes the current path twice, a wide dark pass under a narrower cream one, which leaves a rim
// of 1.6 on each side whatever the width.
void inkStroke(cairo_t* cr, double width) {
    // Saving keeps the round cap, colour and width from leaking into later strokes. The path is
    // not part of the saved state, so the one built by the caller stays available here.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first stroke clears the path, so a copy is taken to lay it down again for the second.
    // The copy belongs to this function and must be destroyed.
    cairo_path_t* p = cairo_copy_path(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, width + 3.2);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    setColour(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    cairo_restore(cr);
}
}  // namespace

// Draws the button to fill a w by h image and returns the caption size it settled on, or 0 when
// there is no caption.
double pillButton(cairo_t* cr, double w, double h, Rgb base, bool pressed, const std::string& caption,
                  const IconFn& icon) {
    const double m = 6;  // margin for the shadow
    // The extra 3 leaves room for the lip. With h = 60 the face is 45 high: at rest it spans 6 to
    // 51 with the lip down to 54, and pressed it spans 9 to 54, exactly where the lip was.
    double bw = w - 2 * m, bh = h - 2 * m - 3;
    double x = m, y = m + (pressed ? 3 : 0);
    double r = bh * 0.42;
    if (!pressed)
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                roundedRect(c, x, y, bw, bh, r);
                cairo_fill(c);
            },
            2, 4, 6, 0.5);
    Rgb face = pressed ? darker(base, 0.18) : base;
    // the lip under the face gives the button its thickness
    roundedRect(cr, x, y + 3, bw, bh, r);
    flatFill(cr, darker(face, 0.45), 2.5);
    roundedRect(cr, x, y, bw, bh, r);
    shadedFill(cr, face, x, y, x + bw * 0.3, y + bh, 2.5, 0.3, 0.2);
    if (!pressed) gloss(cr, x, y, bw, bh, r, 0.4);
    double textX = w / 2;
    if (icon) {
        // The icon sits near the left end, and the caption centre moves right by the icon's radius
        // to balance it.
        icon(cr, x + bh * 0.55, y + bh / 2, bh * 0.3);
        textX += bh * 0.3;
    }
    if (!caption.empty()) {
        double size = bh * 0.5;
        // An icon costs one button height of width, and half a height is kept as padding. For w =
        // 200 and h = 60 that leaves 120.5 with an icon and 165.5 without. The size then drops in
        // steps of 1 until the caption fits or is no longer above 8, so a very long caption can
        // still be wider than the room, and a size that starts at 8 or less is never reduced.
        double room = bw - (icon ? bh : 0) - bh * 0.5;
        while (textWidth(cr, caption, size) > room && size > 8) size -= 1;
        text(cr, caption, textX, y + bh / 2,
             {size, pressed ? darker(tone::cream, 0.1) : tone::cream, size * 0.16});
        return size;
    }
    return 0;
}

// The round counterpart of pillButton, with the same margin, lip and 3 unit press travel. For size
// = 60 the disc has radius 22.5 and its centre moves from y = 28.5 to 31.5 when pressed.
void roundButton(cairo_t* cr, double size, Rgb base, bool pressed, const IconFn& icon) {
    const double m = 6;
    double d = size - 2 * m - 3;
    double cx = size / 2, cy = m + d / 2 + (pressed ? 3 : 0);
    double r = d / 2;
    if (!pressed)
        softShadow(
            cr, int(size), int(size),
            [&](cairo_t* c) {
                cairo_arc(c, cx, cy, r, 0, 2 * M_PI);
                cairo_fill(c);
            },
            2, 4, 6, 0.5);
    Rgb face = pressed ? darker(base, 0.18) : base;
    cairo_arc(cr, cx, cy + 3, r, 0, 2 * M_PI);
    flatFill(cr, darker(face, 0.45), 2.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    shadedFill(cr, face, cx - r, cy - r, cx + r * 0.4, cy + r, 2.5, 0.3, 0.22);
    // inner ring
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    // The colour is taken from the face, not the base, so the ring darkens along with a pressed
    // button.
    setColour(cr, darker(face, 0.25), 0.6);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    if (!pressed) {
        cairo_save(cr);
        // The highlight disc stays just inside the face: its centre is about 0.43r away and its
        // radius is 0.55r, which reaches 0.98r. The gradient ends at 0.6r around the same centre,
        // so it has almost faded out at the disc's edge.
        cairo_arc(cr, cx - r * 0.25, cy - r * 0.35, r * 0.55, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.45, 1, cx - r * 0.25,
                                                         cy - r * 0.35, r * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context holds its own reference to the pattern while it is the source, so this only
        // gives up ours. The restore then brings back the previous source.
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    if (icon) icon(cr, cx, cy, r * 0.55);
}

// Draws a wooden frame with a parchment sheet inset by border on all four sides. The sheet's size
// is w and h less twice the border, so both must be larger than that.
void panel(cairo_t* cr, double x, double y, double w, double h, double border) {
    softShadow(
        cr, int(x * 2 + w), int(y * 2 + h),
        [&](cairo_t* c) {
            roundedRect(c, x, y, w, h, 22);
            cairo_fill(c);
        },
        4, 7, 10, 0.55);
    roundedRect(cr, x, y, w, h, 22);
    shadedFill(cr, tone::wood, x, y, x + w * 0.4, y + h, 3, 0.22, 0.3);
    // wood grain
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 22);
    // The grain lines run the full width and wobble by up to 3, so without the clip they would
    // cross the rounded corners. The restore below lifts the clip again before the sheet and studs
    // are drawn.
    cairo_clip(cr);
    // The seed depends on size alone, so moving a panel does not change it: 300 by 200 gives 9500
    // at any position.
    Rng rng(uint64_t(w * 31 + h));
    setColour(cr, darker(tone::wood, 0.35), 0.35);
    cairo_set_line_width(cr, 1);
    // The strands gather as separate subpaths and are stroked together after the loop. The random
    // step must stay positive, or the loop would not end.
    for (double py = y + 4; py < y + h; py += rng.range(4, 9)) {
        cairo_move_to(cr, x, py);
        cairo_curve_to(cr, x + w * 0.3, py + rng.range(-3, 3), x + w * 0.6, py + rng.range(-3, 3), x + w, py);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    double ix = x + border, iy = y + border, iw = w - 2 * border, ih = h - 2 * border;
    roundedRect(cr, ix, iy, iw, ih, 14);
    // The outer radius of 0.75 times the longer side reaches past the corners, even on a square
    // sheet: at 300 by 300 the corner is about 212 from the centre and the radius is 225.
    cairo_pattern_t* g = cairo_pattern_create_radial(ix + iw * 0.35, iy + ih * 0.3, 10, ix + iw / 2,
                                                     iy + ih / 2, std::max(iw, ih) * 0.75);
    Rgb a = lighter(tone::parchment, 0.35), b = darker(tone::parchment, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    // The sheet's path is kept so that the outline further down can reuse it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // corner studs
    for (double sx : {x + border * 0.5, x + w - border * 0.5})
        for (double sy : {y + border * 0.5, y + h - border * 0.5}) {
            // Studs are centred in the frame's border. With border = 20 the centre is 10 from the
            // edge and the radius 5.6, leaving 4.4 on either side.
            cairo_arc(cr, sx, sy, border * 0.28, 0, 2 * M_PI);
            shadedFill(cr, tone::gold, sx - 4, sy - 4, sx + 4, sy + 4, 1.4);
        }
}

// Draws a ribbon across the full width w. The caption starts at textSize and shrinks as in
// pillButton, down to about 8.
void ribbon(cairo_t* cr, double w, double h, Rgb base, const std::string& caption, double textSize) {
    double tail = h * 0.55;
    // The body stops short of the full height so that the tails can hang 8 below it. With h = 60
    // the body spans 4 to 50 and the tails 14 to 58.
    double bodyY = 4, bodyH = h - 14;
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            cairo_rectangle(c, tail * 0.6, bodyY, w - tail * 1.2, bodyH);
            cairo_fill(c);
        },
        2, 4, 6, 0.45);
    // tails
    for (int side = 0; side < 2; ++side) {
        double sx = side == 0 ? 2 : w - 2;
        // The sign mirrors the same five points for the right-hand tail.
        double dir = side == 0 ? 1 : -1;
        cairo_move_to(cr, sx, bodyY + 10);
        // The tails reach under the body, which is painted later and hides their inner ends. With
        // h = 60 the left tail runs from 2 to 44.9 and the body starts at 29.7.
        cairo_line_to(cr, sx + dir * tail * 1.3, bodyY + 10);
        cairo_line_to(cr, sx + dir * tail * 1.3, bodyY + bodyH + 8);
        cairo_line_to(cr, sx, bodyY + bodyH + 8);
        // The notch point lies halfway between the tail's top and bottom edges.
        cairo_line_to(cr, sx + dir * tail * 0.45, bodyY + 10 + (bodyH - 2) / 2);
        cairo_close_path(cr);
        flatFill(cr, darker(base, 0.3), 2.2);
    }
    cairo_move_to(cr, tail * 0.9, bodyY);
    // Control points 4 above the ends lift the middle by 3, so the crest reaches y = 1. The lower
    // edge uses the same lift, which keeps the body's height constant along its length.
    cairo_curve_to(cr, w * 0.35, bodyY - 4, w * 0.65, bodyY - 4, w - tail * 0.9, bodyY);
    cairo_line_to(cr, w - tail * 0.9, bodyY + bodyH);
    cairo_curve_to(cr, w * 0.65, bodyY + bodyH - 4, w * 0.35, bodyY + bodyH - 4, tail * 0.9, bodyY + bodyH);
    cairo_close_path(cr);
    shadedFill(cr, base, 0, bodyY, w * 0.3, bodyY + bodyH, 2.5, 0.3, 0.2);
    gloss(cr, tail, bodyY, w - 2 * tail, bodyH, 6, 0.25);
    if (!caption.empty()) {
        double size = textSize;
        while (textWidth(cr, caption, size) > w - tail * 2.4 && size > 8) size -= 1;
        text(cr, caption, w / 2, bodyY + bodyH / 2 - 1, {size, tone::cream, size * 0.16});
    }
}

// A red ribbon whose drawing is 10 taller than h, so the target needs that much height. With h =
// 50 the ribbon is 60 high, its body 46 and the caption starts at 27.5.
void ribbonBanner(cairo_t* cr, double w, double h, const std::string& caption) {
    ribbon(cr, w, h + 10, hex(0xc9432f), caption, h * 0.55);
}

void iconPlay(cairo_t* cr, double cx, double cy, double r) {
    // The triangle reaches further right than left so that its centre of mass falls close to cx,
    // at about -0.07r, and it looks centred in a button.
    cairo_move_to(cr, cx - r * 0.6, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx - r * 0.6, cy + r);
    cairo_close_path(cr);
    inkFill(cr, r);
}

void iconPause(cairo_t* cr, double cx, double cy, double r) {
    // Both bars go into one path and are inked once. Each bar is 0.5r wide, and so is the gap
    // between them.
    roundedRect(cr, cx - r * 0.75, cy - r, r * 0.5, r * 2, r * 0.15);
    roundedRect(cr, cx + r * 0.25, cy - r, r * 0.5, r * 2, r * 0.15);
    inkFill(cr, r);
}

// Traces eight teeth as 32 points, four to a tooth: two on the outer radius, then two at 0.76r.
void iconGear(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        double rr = (i % 4 < 2) ? r : r * 0.76;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    // Without a new subpath, cairo_arc_negative would first draw a line from the rim to the hub.
    cairo_new_sub_path(cr);
    // The hub runs the opposite way round to the teeth. Under cairo's default winding rule the two
    // cancel, which leaves a hole; a plain cairo_arc here would fill it in.
    cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * M_PI, 0);
    inkFill(cr, r);
}

void iconTrophy(cairo_t* cr, double cx, double cy, double r) {
    // handles
    cairo_arc(cr, cx - r * 0.62, cy - r * 0.35, r * 0.32, M_PI * 0.5, M_PI * 1.5);
    // There is still a current point, so cairo_arc joins the two handles with a straight line at
    // cy - 0.67r. That line runs behind the cup, which is why the handles are drawn first.
    cairo_arc(cr, cx + r * 0.62, cy - r * 0.35, r * 0.32, -M_PI * 0.5, M_PI * 0.5);
    inkStroke(cr, r * 0.16);
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.8);
    cairo_curve_to(cr, cx + r * 0.7, cy + r * 0.1, cx + r * 0.3, cy + r * 0.3, cx + r * 0.12, cy + r * 0.35);
    cairo_line_to(cr, cx + r * 0.12, cy + r * 0.6);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.75);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.95);
    cairo_line_to(cr, cx - r * 0.5, cy + r * 0.95);
    cairo_line_to(cr, cx - r * 0.5, cy + r * 0.75);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.6);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.35);
    cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.3, cx - r * 0.7, cy + r * 0.1, cx - r * 0.7, cy - r * 0.8);
    cairo_close_path(cr);
    inkFill(cr, r);
    star(cr, cx, cy - r * 0.3, r * 0.28, r * 0.12, 5);
    setColour(cr, hex(0xe0a020));
    cairo_fill(cr);
}

void iconPodium(cairo_t* cr, double cx, double cy, double r) {
    // The three steps touch side by side and share a base line at cy + 0.9r; only their tops
    // differ.
    cairo_rectangle(cr, cx - r * 0.35, cy - r * 0.4, r * 0.7, r * 1.3);
    cairo_rectangle(cr, cx - r * 1.0, cy + r * 0.05, r * 0.65, r * 0.85);
    cairo_rectangle(cr, cx + r * 0.35, cy + r * 0.3, r * 0.65, r * 0.6);
    inkFill(cr, r);
    star(cr, cx, cy - r * 0.75, r * 0.3, r * 0.13, 5);
    inkFill(cr, r);
}

void iconPeople(cairo_t* cr, double cx, double cy, double r) {
    auto person = [&](double px, double py, double s) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py - s * 0.45, s * 0.32, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, px - s * 0.62, py + s * 0.75);
        cairo_curve_to(cr, px - s * 0.62, py - s * 0.05, px + s * 0.62, py - s * 0.05, px + s * 0.62,
                       py + s * 0.75);
        cairo_close_path(cr);
        // Uses the icon's r rather than the figure's own s, so both figures get the same outline
        // weight despite their different sizes.
        inkFill(cr, r);
    };
    // Order matters here: the larger figure is inked second and overlaps the first.
    person(cx - r * 0.42, cy + r * 0.05, r * 0.8);
    person(cx + r * 0.38, cy + r * 0.15, r * 0.9);
}

void iconGrid(cairo_t* cr, double cx, double cy, double r) {
    // Two tiles of 0.9s at a pitch of 1.1s span exactly -s to +s, which keeps the grid centred
    // with a gap of 0.2s. With r = 20, s is 15.6 and the gap about 3.1.
    double s = r * 0.78;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            roundedRect(cr, cx - s + i * s * 1.1, cy - s + j * s * 1.1, s * 0.9, s * 0.9, s * 0.2);
    inkFill(cr, r);
}

// One closed outline, clockwise from the roof's peak. The doorway is a notch in the lower edge, so
// it needs no separate shape and shows whatever lies behind the icon.
void iconHouse(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy - r * 0.05);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.05);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.9);
    cairo_line_to(cr, cx + r * 0.18, cy + r * 0.9);
    cairo_line_to(cr, cx + r * 0.18, cy + r * 0.35);
    cairo_line_to(cr, cx - r * 0.18, cy + r * 0.35);
    cairo_line_to(cr, cx - r * 0.18, cy + r * 0.9);
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.9);
    cairo_line_to(cr, cx - r * 0.7, cy - r * 0.05);
    cairo_line_to(cr, cx - r, cy - r * 0.05);
    cairo_close_path(cr);
    inkFill(cr, r);
}

void iconMap(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy - r * 0.7);
    cairo_line_to(cr, cx - r * 0.33, cy - r * 0.95);
    cairo_line_to(cr, cx + r * 0.33, cy - r * 0.7);
    cairo_line_to(cr, cx + r, cy - r * 0.95);
    cairo_line_to(cr, cx + r, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.33, cy + r * 0.95);
    cairo_line_to(cr, cx - r * 0.33, cy + r * 0.7);
    cairo_line_to(cr, cx - r, cy + r * 0.95);
    cairo_close_path(cr);
    inkFill(cr, r);
    setColour(cr, outline(), 0.7);
    cairo_set_line_width(cr, 1.4);
    // The two creases join the corners of the outline at -0.33r and +0.33r, so these coordinates
    // must change together with those above.
    cairo_move_to(cr, cx - r * 0.33, cy - r * 0.95);
    cairo_line_to(cr, cx - r * 0.33, cy + r * 0.7);
    cairo_move_to(cr, cx + r * 0.33, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.33, cy + r * 0.95);
    cairo_stroke(cr);
    // the trail with its X
    cairo_set_line_width(cr, 2);
    setColour(cr, hex(0xc9432f));
    cairo_move_to(cr, cx + r * 0.45, cy - r * 0.3);
    cairo_line_to(cr, cx + r * 0.75, cy);
    cairo_move_to(cr, cx + r * 0.75, cy - r * 0.3);
    cairo_line_to(cr, cx + r * 0.45, cy);
    cairo_stroke(cr);
}

void iconRestart(cairo_t* cr, double cx, double cy, double r) {
    // Sweeps 324 degrees, from -63 to 261, leaving a 36 degree gap at the upper right.
    cairo_arc(cr, cx, cy, r * 0.7, -M_PI * 0.35, M_PI * 1.45);
    inkStroke(cr, r * 0.3);
    // Must match the arc's start angle, as the arrowhead is placed around that end and painted
    // over its round cap.
    double a = -M_PI * 0.35;
    double ax = cx + r * 0.7 * std::cos(a), ay = cy + r * 0.7 * std::sin(a);
    cairo_move_to(cr, ax + r * 0.45, ay - r * 0.15);
    cairo_line_to(cr, ax - r * 0.05, ay + r * 0.5);
    cairo_line_to(cr, ax - r * 0.35, ay - r * 0.4);
    cairo_close_path(cr);
    inkFill(cr, r);
}

// Stems and top bar are one open stroke; the slanted beam and then the two heads are painted over
// it.
void iconNote(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r * 0.35, cy + r * 0.55);
    cairo_line_to(cr, cx - r * 0.35, cy - r * 0.75);
    cairo_line_to(cr, cx + r * 0.75, cy - r * 1.0);
    cairo_line_to(cr, cx + r * 0.75, cy + r * 0.35);
    inkStroke(cr, r * 0.2);
    cairo_move_to(cr, cx - r * 0.35, cy - r * 0.75);
    cairo_line_to(cr, cx + r * 0.75, cy - r * 1.0);
    cairo_line_to(cr, cx + r * 0.75, cy - r * 0.62);
    cairo_line_to(cr, cx - r * 0.35, cy - r * 0.38);
    cairo_close_path(cr);
    inkFill(cr, r);
    for (auto [x, y] : {std::pair{cx - r * 0.6, cy + r * 0.6}, std::pair{cx + r * 0.5, cy + r * 0.4}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.25, 0.9);
        cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * M_PI);
        // Restored before inking: the path keeps its stretched shape, but the outline is drawn
        // with an unscaled pen and so has even thickness.
        cairo_restore(cr);
        inkFill(cr, r);
    }
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy - r * 0.35);
    cairo_line_to(cr, cx - r * 0.5, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.1, cy - r * 0.9);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.9);
    cairo_line_to(cr, cx - r * 0.5, cy + r * 0.35);
    cairo_line_to(cr, cx - r, cy + r * 0.35);
    cairo_close_path(cr);
    inkFill(cr, r);
    // Each wave must begin with an empty path, since cairo_arc would otherwise draw a line to it
    // from the current point. Both arcs share a centre and span 90 degrees.
    cairo_new_path(cr);
    cairo_arc(cr, cx + r * 0.15, cy, r * 0.45, -M_PI / 4, M_PI / 4);
    inkStroke(cr, r * 0.14);
    cairo_new_path(cr);
    cairo_arc(cr, cx + r * 0.15, cy, r * 0.8, -M_PI / 4, M_PI / 4);
    inkStroke(cr, r * 0.14);
}

void iconCross(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.7);
    cairo_move_to(cr, cx + r * 0.7, cy - r * 0.7);
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.7);
    // Both bars are stroked as one path, so the whole dark pass lies under the cream one and no
    // outline cuts through the crossing.
    inkStroke(cr, r * 0.38);
}

void iconArrow(cairo_t* cr, double cx, double cy, double r, bool right) {
    // Flips each horizontal offset, so one set of points serves both directions.
    double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * r * 0.9, cy - r * 0.35);
    cairo_line_to(cr, cx + d * r * 0.05, cy - r * 0.35);
    cairo_line_to(cr, cx + d * r * 0.05, cy - r * 0.9);
    cairo_line_to(cr, cx + d * r, cy);
    cairo_line_to(cr, cx + d * r * 0.05, cy + r * 0.9);
    cairo_line_to(cr, cx + d * r * 0.05, cy + r * 0.35);
    cairo_line_to(cr, cx - d * r * 0.9, cy + r * 0.35);
    cairo_close_path(cr);
    inkFill(cr, r);
}

void iconBack(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx + r * 0.8, cy + r * 0.8);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.2, cx + r * 0.2, cy - r * 0.4, cx - r * 0.3, cy - r * 0.4);
    // The shaft ends at cx - 0.3r, inside the arrowhead inked next, which hides its round end.
    inkStroke(cr, r * 0.32);
    cairo_move_to(cr, cx - r * 0.95, cy - r * 0.4);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 1.0);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.2);
    cairo_close_path(cr);
    inkFill(cr, r);
}

// Paints plume, dome, band, visor and gleam in that order, so the plume's root disappears behind
// the dome. Only the plume, dome and badge have a minimum or fixed outline; the other strokes
// scale with r.
void iconHelmet(cairo_t* cr, double cx, double cy, double r, bool withPlus) {
    // plume sweeping back from the crown
    cairo_move_to(cr, cx - r * 0.05, cy - r * 0.8);
    cairo_curve_to(cr, cx + r * 0.3, cy - r * 1.35, cx + r * 1.05, cy - r * 1.2, cx + r * 1.1, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.75, cy - r * 0.8, cx + r * 0.4, cy - r * 0.78, cx + r * 0.15,
                   cy - r * 0.55);
    cairo_close_path(cr);
    shadedFill(cr, hex(0xd8402a), cx, cy - r * 1.3, cx + r, cy - r * 0.4, std::max(1.5, r * 0.08));
    // the helm: dome over cheek guards
    cairo_move_to(cr, cx - r * 0.78, cy + r * 0.85);
    cairo_line_to(cr, cx - r * 0.8, cy - r * 0.05);
    cairo_curve_to(cr, cx - r * 0.8, cy - r * 1.0, cx + r * 0.8, cy - r * 1.0, cx + r * 0.8, cy - r * 0.05);
    cairo_line_to(cr, cx + r * 0.78, cy + r * 0.85);
    cairo_curve_to(cr, cx + r * 0.4, cy + r * 1.0, cx - r * 0.4, cy + r * 1.0, cx - r * 0.78, cy + r * 0.85);
    cairo_close_path(cr);
    shadedFill(cr, hex(0xc8ccd4), cx - r, cy - r, cx + r * 0.6, cy + r, std::max(1.6, r * 0.1), 0.35, 0.3);
    // brow band with rivets
    cairo_move_to(cr, cx - r * 0.8, cy - r * 0.22);
    cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.34, cx + r * 0.3, cy - r * 0.34, cx + r * 0.8, cy - r * 0.22);
    setColour(cr, hex(0xd8a030));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    for (double dx : {-0.5, 0.0, 0.5}) {
        cairo_arc(cr, cx + r * dx, cy - r * 0.27, r * 0.05, 0, 2 * M_PI);
        setColour(cr, hex(0x7a5418));
        cairo_fill(cr);
    }
    // T-shaped visor: eye slit and nose gap
    cairo_move_to(cr, cx - r * 0.6, cy + r * 0.02);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.02);
    cairo_move_to(cr, cx, cy + r * 0.02);
    cairo_line_to(cr, cx, cy + r * 0.62);
    setColour(cr, hex(0x1c1410));
    cairo_set_line_width(cr, r * 0.2);
    cairo_stroke(cr);
    // a gleam on the dome, from the light at the top left
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.55, r * 0.12, 0, 2 * M_PI);
    setColour(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
    if (withPlus) {
        // The badge reaches beyond the icon's nominal radius. With r = 20 the disc has radius 9.66
        // and ends about 25.3 to the right of cx, so leave room for it.
        double px = cx + r * 0.78, py = cy + r * 0.62, s = r * 0.42;
        cairo_arc(cr, px, py, s * 1.15, 0, 2 * M_PI);
        shadedFill(cr, hex(0x5cae3a), px - s, py - s, px + s, py + s, 1.8);
        cairo_move_to(cr, px - s * 0.6, py);
        cairo_line_to(cr, px + s * 0.6, py);
        cairo_move_to(cr, px, py - s * 0.6);
        cairo_line_to(cr, px, py + s * 0.6);
        setColour(cr, ink);
        cairo_set_line_width(cr, s * 0.35);
        cairo_stroke(cr);
    }
}

void iconSlash(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy + r);
    cairo_line_to(cr, cx + r, cy - r);
    cairo_save(cr);
    // The same two-pass stroke as inkStroke, but with a red core, a rim of 1.5 and whatever line
    // cap the context already has.
    cairo_path_t* p = cairo_copy_path(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, r * 0.34 + 3);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    setColour(cr, hex(0xe04a32));
    cairo_set_line_width(cr, r * 0.34);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    cairo_restore(cr);
}

void iconSwords(cairo_t* cr, double cx, double cy, double r) {
    for (int side = -1; side <= 1; side += 2) {
        // Each sword is drawn upright around the origin and turned 45 degrees. Restoring on every
        // pass keeps the second turn from adding to the first. The sword pointing to the upper
        // right comes last and lies on top.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, side * M_PI / 4);
        cairo_move_to(cr, -r * 0.12, -r);
        cairo_line_to(cr, 0, -r * 1.15);
        cairo_line_to(cr, r * 0.12, -r);
        cairo_line_to(cr, r * 0.12, r * 0.45);
        cairo_line_to(cr, -r * 0.12, r * 0.45);
        cairo_close_path(cr);
        shadedFill(cr, hex(0xdfe3e8), -r * 0.2, -r, r * 0.2, r, 1.5);
        // The guard overlaps the blade's lower end by 0.03r, so no gap shows between them.
        cairo_rectangle(cr, -r * 0.38, r * 0.42, r * 0.76, r * 0.14);
        flatFill(cr, hex(0xf2b630), 1.3);
        cairo_rectangle(cr, -r * 0.08, r * 0.56, r * 0.16, r * 0.38);
        flatFill(cr, hex(0x7a4a22), 1.3);
        cairo_restore(cr);
    }
}

void iconFlag(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r * 0.6, cy + r);
    cairo_line_to(cr, cx - r * 0.6, cy - r);
    inkStroke(cr, r * 0.16);
    // The cloth starts at -0.55r, over the pole centred on -0.6r, so the two join without a gap.
    cairo_move_to(cr, cx - r * 0.55, cy - r);
    cairo_curve_to(cr, cx, cy - r * 1.2, cx + r * 0.3, cy - r * 0.7, cx + r * 0.9, cy - r * 0.9);
    cairo_line_to(cr, cx + r * 0.9, cy - r * 0.05);
    // The top edge in reverse, lowered by 0.85r at each point, so the cloth keeps the same height
    // along its wave.
    cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.15, cx, cy - r * 0.35, cx - r * 0.55, cy - r * 0.15);
    cairo_close_path(cr);
    inkFill(cr, r);
}

void coin(cairo_t* cr, double cx, double cy, double r, int variant) {
    // The darker disc behind gives the coin its thickness. Its offset is fixed, so the edge looks
    // relatively thicker on small coins.
    cairo_arc(cr, cx + 1, cy + 2, r, 0, 2 * M_PI);
    flatFill(cr, hex(0xa86a10), 1.8);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    shadedFill(cr, hex(0xf4c23a), cx - r, cy - r, cx + r, cy + r, 1.8, 0.4, 0.2);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    setColour(cr, hex(0xb8800e), 0.8);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    Rgb mark = hex(0x9a6408);
    // Each case only builds a path; the colour and fill after the switch are shared, so a new case
    // should not fill by itself. Any value other than 1, 2 or 3, including 0 and negatives, gives
    // the diamond.
    switch (variant) {
        case 1:
            star(cr, cx, cy, r * 0.5, r * 0.22, 5);
            break;
        case 2:
            cairo_rectangle(cr, cx - r * 0.25, cy - r * 0.25, r * 0.5, r * 0.5);
            break;
        case 3:
            cairo_arc(cr, cx, cy, r * 0.32, 0, 2 * M_PI);
            break;
        default:
            cairo_move_to(cr, cx, cy - r * 0.45);
            cairo_line_to(cr, cx + r * 0.38, cy);
            cairo_line_to(cr, cx, cy + r * 0.45);
            cairo_line_to(cr, cx - r * 0.38, cy);
            cairo_close_path(cr);
            break;
    }
    setColour(cr, mark);
    cairo_fill(cr);
    // glint
    cairo_arc(cr, cx - r * 0.4, cy - r * 0.4, r * 0.15, 0, 2 * M_PI);
    setColour(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
}

}  // namespace artgen
