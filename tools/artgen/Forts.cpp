/*
 * Paints one building per picture number in fixed pixel coordinates, so moving or scaling one is
 * left to the context's transform. The entry point is drawFort, which picks a building function
 * and then lays the emblem plate on top. Buildings are put together from shared helpers for walls,
 * roofs, doors and flags, and work from back to front: ground shadow first, then masonry or
 * timber, roofs and flags. The key only selects colours, patterns and emblems; the shapes do not
 * depend on it. A gradient that is lightest at the left ties the parts together.
 */
#include "Forts.h"

#include <cmath>
#include <initializer_list>

#include "Families.h"
#include "Paint.h"

namespace artgen {
namespace {

// Building materials are the same for every side; what tells the sides apart comes in through
// family(key).
const Rgb stone = hex(0xc4b59c);
const Rgb stoneDark = hex(0x8f7f68);
const Rgb wood = hex(0xa06c3c);
const Rgb woodDark = hex(0x6b4424);
const Rgb windowGlow = hex(0xffd46a);

// Cylinder-like shading across a face: lit from the left.
cairo_pattern_t* sideLight(double x, double w, Rgb base) {
    // The caller owns the returned pattern and must destroy it. Base colour is reached at 35% of
    // the width, so on a face 28 wide starting at x = 34 it falls near x = 44. Beyond both ends a
    // cairo gradient repeats its end colour, which is why roofs may overhang the width given here.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    Rgb a = lighter(base, 0.25), b = base, c = darker(base, 0.32);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.35, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
    return g;
}

// Paints and uses up the current path. Destroying the pattern before the stroke is fine because
// the context holds its own reference while the pattern is its source.
void fillLit(cairo_t* cr, double x, double w, Rgb base, double lineWidth = 2.2) {
    cairo_pattern_t* g = sideLight(x, w, base);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, outline());
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The callback draws on the context it is handed, not on cr. A unit circle is stretched to the
    // ellipse, so rx and ry must not be zero, or the scale would put the context into an error
    // state.
    softShadow(
        cr, fortFrameSize, fortFrameSize,
        [&](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx, cy);
            cairo_scale(c, rx, ry);
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
            cairo_fill(c);
        },
        3, 2, 6, 0.45);
}

// Courses of stone inside a rectangle: the mortar lines that make a wall read as masonry.
void courses(cairo_t* cr, double x, double y, double w, double h, double row) {
    // The clip sits 1 pixel inside the rectangle and keeps the mortar lines off the outer edge.
    // The row height must be positive or the loop never ends.
    cairo_save(cr);
    cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
    cairo_clip(cr);
    setColour(cr, stoneDark, 0.55);
    cairo_set_line_width(cr, 0.9);
    int r = 0;
    for (double py = y + row; py < y + h; py += row, ++r) {
        cairo_move_to(cr, x, py);
        cairo_line_to(cr, x + w, py);
        // Joints are 1.8 rows apart, and every other course shifts by 0.9, half a block. With row
        // = 6 the blocks are 10.8 wide and the shift is 5.4.
        double off = (r % 2) ? row * 0.9 : 0;
        for (double px = x + off; px < x + w; px += row * 1.8) {
            cairo_move_to(cr, px, py - row);
            cairo_line_to(cr, px, py);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The rectangle is traced twice, since the fill uses up the path and courses builds its own. The
// outline goes last so that it lies over both stone and mortar.
void wall(cairo_t* cr, double x, double y, double w, double h, Rgb base = stone, double row = 6) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* g = sideLight(x, w, base);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    courses(cr, x, y, w, h, row);
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

// Crenellated top: n merlons across w, standing on y.
void merlons(cairo_t* cr, double x, double y, double w, int n, double mh, Rgb base = stone) {
    // Across w there are n merlons and n - 1 gaps, all equally wide: 52 pixels with n = 5 make
    // nine steps of about 5.8. The divisor is odd, so it can never be zero.
    double step = w / (2 * n - 1);
    for (int i = 0; i < n; ++i) {
        double mx = x + i * 2 * step;
        // The extra pixel of height sinks the merlon into the wall's top edge, so no gap shows
        // between them.
        cairo_rectangle(cr, mx, y - mh, step, mh + 1);
        fillLit(cr, mx, step, base, 1.8);
    }
}

// The eaves line is baseY, and the roof spreads 3 pixels beyond w on each side. The shape is a
// lambda because it is needed once for the clip and once for the outline, and cairo_clip uses up
// the first path.
void coneRoof(cairo_t* cr, int key, double cx, double baseY, double w, double h) {
    const Family& f = family(key);
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, cx, baseY - h);
        cairo_curve_to(c, cx + w * 0.12, baseY - h * 0.5, cx + w * 0.4, baseY - h * 0.12, cx + w / 2 + 3,
                       baseY);
        cairo_line_to(c, cx - w / 2 - 3, baseY);
        cairo_curve_to(c, cx - w * 0.4, baseY - h * 0.12, cx - w * 0.12, baseY - h * 0.5, cx, baseY - h);
        cairo_close_path(c);
    };
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = sideLight(cx - w / 2, w, f.base);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // shingle rows
    setColour(cr, f.deep, 0.5);
    cairo_set_line_width(cr, 1);
    // The rows run far past the cone on both sides and rely on the clip, so their length need not
    // follow the curve.
    for (double py = baseY - h + 6; py < baseY; py += 4.5) {
        cairo_move_to(cr, cx - w, py);
        cairo_line_to(cr, cx + w, py);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    shape(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // eave band
    roundedRect(cr, cx - w / 2 - 4, baseY - 2.5, w + 8, 5, 2);
    flatFill(cr, f.deep, 1.6);
}

// Here x is the left wall, not the centre as in the other two roofs. The slopes reach 3 pixels
// beyond each wall.
void gableRoof(cairo_t* cr, int key, double x, double baseY, double w, double h) {
    const Family& f = family(key);
    cairo_move_to(cr, x - 3, baseY);
    cairo_line_to(cr, x + w * 0.5, baseY - h);
    cairo_line_to(cr, x + w + 3, baseY);
    cairo_close_path(cr);
    cairo_pattern_t* g = sideLight(x, w, f.base);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Roof swept up at both eaves, for the pagoda.
void sweptRoof(cairo_t* cr, int key, double cx, double baseY, double w, double h) {
    const Family& f = family(key);
    // The tips stand 4 pixels above the base line and 4 beyond the width, while the underside is 1
    // below it and 2 inside. That difference makes the eaves turn up.
    cairo_move_to(cr, cx - w / 2 - 4, baseY - 4);
    cairo_curve_to(cr, cx - w * 0.35, baseY, cx - w * 0.25, baseY - h * 0.7, cx, baseY - h);
    cairo_curve_to(cr, cx + w * 0.25, baseY - h * 0.7, cx + w * 0.35, baseY, cx + w / 2 + 4, baseY - 4);
    cairo_line_to(cr, cx + w / 2 - 2, baseY + 1);
    cairo_line_to(cr, cx - w / 2 + 2, baseY + 1);
    cairo_close_path(cr);
    cairo_pattern_t* g = sideLight(cx - w / 2, w, f.base);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The arch is a half circle of radius w / 2 inside the total height h, so h must be at least w /
// 2. A door 14 wide and 18 high on base 86 springs at 75 and peaks at 68.
void door(cairo_t* cr, double cx, double baseY, double w, double h) {
    cairo_move_to(cr, cx - w / 2, baseY);
    cairo_line_to(cr, cx - w / 2, baseY - h + w / 2);
    cairo_arc(cr, cx, baseY - h + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + w / 2, baseY);
    cairo_close_path(cr);
    flatFill(cr, woodDark, 1.8);
    setColour(cr, darker(woodDark, 0.3));
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, cx, baseY - h + 2);
    cairo_line_to(cr, cx, baseY);
    cairo_stroke(cr);
}

void window(cairo_t* cr, double cx, double cy, double w, double h) {
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, w / 2);
    flatFill(cr, windowGlow, 1.3);
}

// Fixes the cloth's ripple at 2.5 for all buildings; (x, y) is the foot of the pole. With key 0
// this still gives a pole and plain cloth.
void flagOn(cairo_t* cr, int key, double x, double y, double height, double width) {
    pennant(cr, key, x, y, height, width, 2.5);
}

// A family shield hung on a wall: emblem again, large enough to read at phone size.
void shield(cairo_t* cr, int key, double cx, double cy, double s) {
    const Family& f = family(key);
    // Here s is half the width, and the point hangs to cy + 1.3s. With s = 6.5 the shield is 13
    // wide and nearly 15 high, and the emblem's radius is 4.55. It is centred a little low,
    // towards the middle of the shape.
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx + s, cy + s * 0.2);
    cairo_curve_to(cr, cx + s, cy + s * 0.8, cx + s * 0.3, cy + s * 1.1, cx, cy + s * 1.3);
    cairo_curve_to(cr, cx - s * 0.3, cy + s * 1.1, cx - s, cy + s * 0.8, cx - s, cy + s * 0.2);
    cairo_close_path(cr);
    shadedFill(cr, f.base, cx - s, cy - s, cx + s, cy + s, 1.8);
    emblem(cr, key, cx, cy + s * 0.1, s * 0.7, f.emblemInk, true);
}

// A camp of tents inside a palisade.
void camp(cairo_t* cr, int key) {
    const Family& f = family(key);
    groundShadow(cr, 50, 80, 38, 9);
    // back palisade
    for (int i = 0; i < 11; ++i) {
        double x = 14 + i * 6.6;
        // The tops form a shallow curve, 50 in the middle and 56 at both ends. Stakes 6 wide at a
        // spacing of 6.6 leave narrow gaps.
        double top = 50 + std::abs(i - 5) * 1.2;
        cairo_move_to(cr, x, 70);
        cairo_line_to(cr, x, top + 3);
        cairo_line_to(cr, x + 3, top);
        cairo_line_to(cr, x + 6, top + 3);
        cairo_line_to(cr, x + 6, 70);
        cairo_close_path(cr);
        fillLit(cr, x, 6, darker(wood, 0.1), 1.5);
    }
    // tents
    auto tent = [&](double cx, double base, double w, double h) {
        cairo_move_to(cr, cx, base - h);
        cairo_line_to(cr, cx + w / 2, base);
        cairo_line_to(cr, cx - w / 2, base);
        cairo_close_path(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_pattern_t* g = sideLight(cx - w / 2, w, f.base);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        pattern(cr, key, cx - w / 2, base - h, w, h, 9);
        cairo_restore(cr);
        setColour(cr, outline());
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, base - h * 0.55);
        cairo_line_to(cr, cx - w * 0.12, base);
        cairo_line_to(cr, cx + w * 0.12, base);
        cairo_close_path(cr);
        flatFill(cr, darker(f.deep, 0.35), 1.4);
    };
    // tall tents, so they rise clear of the troop number laid over the middle of the token
    tent(31, 70, 38, 44);
    tent(63, 72, 42, 52);
    // front palisade, low so the troop number reads over it
    for (int i = 0; i < 13; ++i) {
        // Drawn after the tents so that it stands before their feet. Its stakes rise to between 72
        // and 75.6, far below the tent peaks at 26 and 20.
        double x = 8 + i * 6.4;
        double top = 72 + std::abs(i - 6) * 0.6;
        cairo_move_to(cr, x, 86);
        cairo_line_to(cr, x, top + 3);
        cairo_line_to(cr, x + 3, top);
        cairo_line_to(cr, x + 6, top + 3);
        cairo_line_to(cr, x + 6, 86);
        cairo_close_path(cr);
        fillLit(cr, x, 6, wood, 1.5);
    }
    // The pole's foot is 2 pixels below the larger tent's peak at (63, 20), so the flag appears to
    // grow out of it.
    flagOn(cr, key, 63, 22, 16, 20);
}

// Timber drawn as straight beams: the dark outline stroked wide, then the wood stroked narrower
// over the same lines.
struct Beam {
    double x0, y0, x1, y1;
};

void outlinedBeams(cairo_t* cr, std::initializer_list<Beam> beams, double outer, double inner, Rgb colour) {
    // All outlines are stroked before any wood. Taking one beam at a time would draw the second
    // beam's dark edge across the first where they cross. A width of 5 against 2.6 leaves a border
    // of 1.2 per side.
    for (int pass = 0; pass < 2; ++pass) {
        setColour(cr, pass == 0 ? outline() : colour);
        cairo_set_line_width(cr, pass == 0 ? outer : inner);
        for (const Beam& b : beams) {
            cairo_move_to(cr, b.x0, b.y0);
            cairo_line_to(cr, b.x1, b.y1);
        }
        cairo_stroke(cr);
    }
}

// A wooden watchtower on stilts.
void watchtower(cairo_t* cr, int key) {
    groundShadow(cr, 52, 84, 24, 7);
    // legs and braces
    outlinedBeams(cr, {{34, 86, 39, 38}, {62, 86, 57, 38}}, 5, 2.6, wood);
    outlinedBeams(cr, {{36, 76, 59, 52}, {60, 76, 37, 52}}, 3.6, 1.6, woodDark);
    // cabin
    cairo_rectangle(cr, 30, 30, 36, 16);
    fillLit(cr, 30, 36, wood);
    setColour(cr, woodDark, 0.8);
    cairo_set_line_width(cr, 0.9);
    // The planks come before the windows, which cover the lines at x = 42 and x = 54.
    for (double x = 36; x < 66; x += 6) {
        cairo_move_to(cr, x, 31);
        cairo_line_to(cr, x, 45);
    }
    cairo_stroke(cr);
    window(cr, 42, 37, 5, 7);
    window(cr, 54, 37, 5, 7);
    // platform rail
    roundedRect(cr, 26, 44, 44, 5, 1.5);
    fillLit(cr, 26, 44, woodDark, 1.8);
    // roof
    coneRoof(cr, key, 48, 31, 44, 22);
    flagOn(cr, key, 48, 10, 12, 18);
}

// A square stone keep with a hanging banner.
void keep(cairo_t* cr, int key) {
    const Family& f = family(key);
    groundShadow(cr, 51, 84, 30, 8);
    wall(cr, 24, 30, 48, 56);
    // Starts 2 pixels left of the wall and is 4 wider, so the battlements overhang evenly on both
    // sides.
    merlons(cr, 22, 30, 52, 5, 7);
    // banner hanging down the face
    cairo_move_to(cr, 38, 34);
    cairo_line_to(cr, 58, 34);
    cairo_line_to(cr, 58, 56);
    cairo_line_to(cr, 48, 51);
    cairo_line_to(cr, 38, 56);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setColour(cr, f.base);
    cairo_fill_preserve(cr);
    pattern(cr, key, 38, 34, 20, 24, 7);
    cairo_restore(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    emblem(cr, key, 48, 42, 6.5, f.emblemInk, true);
    window(cr, 30, 44, 4, 8);
    window(cr, 66, 44, 4, 8);
    door(cr, 48, 86, 14, 18);
    flagOn(cr, key, 66, 23, 18, 18);
}

// A gatehouse between two round towers with cone roofs.
void gatehouse(cairo_t* cr, int key) {
    groundShadow(cr, 50, 84, 40, 8);
    wall(cr, 26, 52, 44, 34);
    merlons(cr, 26, 52, 44, 4, 6);
    door(cr, 48, 86, 16, 22);
    // The towers come after the wall and overlap 5 pixels of it at each end, so it seems to run in
    // behind them. Each is filled, then given courses, then outlined again to keep a firm edge
    // over the mortar.
    for (double cx : {20.0, 76.0}) {
        cairo_rectangle(cr, cx - 11, 40, 22, 46);
        fillLit(cr, cx - 11, 22, stone);
        courses(cr, cx - 11, 40, 22, 46, 6);
        cairo_rectangle(cr, cx - 11, 40, 22, 46);
        setColour(cr, outline());
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        window(cr, cx, 54, 4, 8);
        coneRoof(cr, key, cx, 41, 28, 26);
    }
    // The roof's tip is at 41 - 26 = 15, which is where the pole on the right tower starts.
    flagOn(cr, key, 76, 15, 10, 17);
    // Hung across the top edge of the gate wall, so it must come after the merlons.
    shield(cr, key, 48, 44, 6.5);
}

// A tall round tower.
void roundTower(cairo_t* cr, int key) {
    groundShadow(cr, 51, 84, 22, 7);
    cairo_rectangle(cr, 34, 36, 28, 50);
    fillLit(cr, 34, 28, stone);
    courses(cr, 34, 36, 28, 50, 6);
    cairo_rectangle(cr, 34, 36, 28, 50);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // corbelled gallery
    roundedRect(cr, 30, 33, 36, 7, 2);
    fillLit(cr, 30, 36, stoneDark, 1.8);
    window(cr, 48, 50, 5, 9);
    window(cr, 41, 66, 4, 7);
    coneRoof(cr, key, 48, 34, 40, 30);
    flagOn(cr, key, 48, 5, 8, 17);
    door(cr, 48, 86, 11, 14);
}

// A little walled town: three houses behind a low wall.
void town(cairo_t* cr, int key) {
    groundShadow(cr, 50, 84, 40, 8);
    // Here x is the left wall and base the foot; the roof starts at base - h. Windows are placed
    // by fractions of the width, so houses of different sizes keep the same layout.
    auto house = [&](double x, double base, double w, double h, double roofH) {
        cairo_rectangle(cr, x, base - h, w, h);
        fillLit(cr, x, w, hex(0xe9dcc0));
        // timber frame
        setColour(cr, woodDark);
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, x + w / 2, base - h);
        cairo_line_to(cr, x + w / 2, base);
        cairo_stroke(cr);
        window(cr, x + w * 0.28, base - h * 0.55, 4, 5);
        window(cr, x + w * 0.72, base - h * 0.55, 4, 5);
        gableRoof(cr, key, x, base - h, w, roofH);
    };
    house(12, 66, 24, 18, 14);
    house(58, 64, 26, 20, 15);
    // The middle house comes last to stand in front: it spans 34 to 62 and overlaps its neighbours
    // by 2 and 4 pixels.
    house(34, 58, 28, 24, 17);
    // chimney smoke hint
    setColour(cr, {1, 1, 1}, 0.55);
    cairo_arc(cr, 70, 34, 3, 0, 2 * M_PI);
    cairo_arc(cr, 74, 28, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    wall(cr, 6, 66, 84, 20, stone, 5);
    merlons(cr, 6, 66, 84, 8, 5);
    door(cr, 48, 86, 12, 14);
    // The foot lies on the left slope of the middle house's roof, which passes x = 36 at about y =
    // 29.
    flagOn(cr, key, 36, 30, 14, 17);
}

// A three-tiered pagoda.
void pagoda(cairo_t* cr, int key) {
    groundShadow(cr, 51, 85, 32, 7);
    // plinth
    cairo_rectangle(cr, 22, 78, 52, 8);
    fillLit(cr, 22, 52, stone);
    struct Tier {
        double w, base, h;
    };
    const Tier tiers[] = {{40, 78, 16}, {32, 58, 13}, {24, 41, 11}};
    for (const Tier& t : tiers) {
        cairo_rectangle(cr, 48 - t.w / 2, t.base - t.h, t.w, t.h);
        fillLit(cr, 48 - t.w / 2, t.w, hex(0xd9b98a));
        // pillars
        setColour(cr, hex(0x7a2e1a));
        cairo_set_line_width(cr, 2);
        for (double px : {48 - t.w / 2 + 4, 48 + t.w / 2 - 4}) {
            cairo_move_to(cr, px, t.base - t.h + 2);
            cairo_line_to(cr, px, t.base);
        }
        cairo_stroke(cr);
        window(cr, 48, t.base - t.h / 2, 5, t.h * 0.5);
    }
    // All the tiers are painted before any roof, so each roof can cover the foot of the storey
    // above: this one peaks at 54, while the second tier starts at 58.
    sweptRoof(cr, key, 48, 63, 56, 9);
    sweptRoof(cr, key, 48, 46, 46, 8);
    sweptRoof(cr, key, 48, 31, 36, 12);
    // finial
    cairo_move_to(cr, 48, 19);
    cairo_line_to(cr, 48, 8);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_arc(cr, 48, 9, 2.8, 0, 2 * M_PI);
    flatFill(cr, hex(0xf2c04a), 1.2);
    flagOn(cr, key, 74, 64, 20, 16);
}

// The citadel: a great keep with towers and a curtain wall.
void citadel(cairo_t* cr, int key) {
    const Family& f = family(key);
    groundShadow(cr, 50, 85, 44, 8);
    // keep
    wall(cr, 34, 24, 28, 40);
    coneRoof(cr, key, 48, 25, 34, 18);
    window(cr, 48, 38, 5, 9);
    // side towers
    for (double cx : {16.0, 80.0}) {
        // The towers end at x = 26 and begin again at x = 70, exactly where the curtain wall
        // between them starts and stops.
        cairo_rectangle(cr, cx - 10, 44, 20, 42);
        fillLit(cr, cx - 10, 20, stone);
        courses(cr, cx - 10, 44, 20, 42, 6);
        cairo_rectangle(cr, cx - 10, 44, 20, 42);
        setColour(cr, outline());
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        merlons(cr, cx - 12, 44, 24, 3, 6);
    }
    // curtain wall
    wall(cr, 26, 58, 44, 28);
    merlons(cr, 26, 58, 44, 4, 6);
    door(cr, 48, 86, 14, 18);
    // gold trim: the grandest building gets a gilded keep band
    cairo_rectangle(cr, 34, 46, 28, 3);
    flatFill(cr, hex(0xf2c04a), 1.2);
    flagOn(cr, key, 16, 37, 16, 16);
    flagOn(cr, key, 48, 7, 10, 19);
    shield(cr, key, 80, 58, 6);
    (void)f;
}

// The side's emblem on a dark plate at the token's left, beside the troop number, the same spot
// on every picture: near-white on near-black reads by shape alone, so a player who cannot tell red from
// green (or blue from purple) still tells the sides apart, and the troop number below stays clear.
void emblemPlate(cairo_t* cr, int key) {
    const Family& f = family(key);
    const double cx = emblemPlateX, cy = emblemPlateY, r = emblemPlateRadius;
    // Two discs on top of each other: the smaller dark one leaves a ring of family colour 3 pixels
    // wide. The emblem's radius is another 1.5 smaller, so emblemPlateRadius must stay above 4.5.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    flatFill(cr, f.base, 2.2);
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
    flatFill(cr, hex(0x2a1d14), 1.2);
    emblem(cr, key, cx, cy, r - 4.5, hex(0xfffaf0), true);
}

}  // namespace

// A key outside 0..6 makes family throw std::out_of_range, possibly with part of the picture
// already painted: watchtower draws its shadow, legs and cabin before its roof looks the key up.
void drawFort(cairo_t* cr, int picture, int key) {
    // The boards make kinds 1-4 plain forts, 5-6 chokepoints and 7-8 capitals, so each picture
    // gets a building that reads its worth: small posts, then gates and temples, then a citadel
    // and a walled town. (Picture 008 is kind 1, 005 kind 2, 006 kind 3, 002 kind 4, 007 kind 5,
    // 004 kind 6, 003 kind 7, 001 kind 8.)
    switch (picture) {
        case 8:
            camp(cr, key);
            break;
        case 5:
            watchtower(cr, key);
            break;
        case 6:
            roundTower(cr, key);
            break;
        case 2:
            keep(cr, key);
            break;
        case 7:
            gatehouse(cr, key);
            break;
        case 4:
            pagoda(cr, key);
            break;
        case 3:
            citadel(cr, key);
            break;
        case 1:
            town(cr, key);
            break;
        default:
            // Returns and does not break, so an unknown picture leaves the frame untouched and
            // does not get a lone plate.
            return;
    }
    // Key 0 has no emblem, so the plate would be an empty disc. It goes on last to lie over any
    // building.
    if (key != 0) emblemPlate(cr, key);
}

}  // namespace artgen
