/*
 * Paints the game's large stand-alone pictures (menu and loading screens, chooser pages, weather
 * layers, fight frames, tutorial veils) and writes them as PNG files. writeScreenPictures hands a
 * file name, a size and a painter to picture, which makes the surface, runs the painter and saves
 * the result. The helpers share no state beyond the cairo context they are given, so the order of
 * calls within a painter decides what covers what. Scattered detail comes from generators with
 * fixed seeds. worldPage also reads and rewrites the surface's pixels directly, so it has to start
 * at the origin of a picture-sized surface.
 */
#include "Screens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Forts.h"
#include "Sheet.h"
#include "Widgets.h"
#include "boardart/Decor.h"

namespace artgen {
namespace {

using Painter = std::function<void(cairo_t*, double w, double h)>;

// The inner block ends the context's life before the PNG is written, so the surface is saved with
// no drawing still open on it. The painter gets the size as doubles, in pixels.
void picture(const std::filesystem::path& file, int w, int h, const Painter& paint) {
    SurfacePtr s = makeSurface(w, h);
    {
        ContextPtr cr = makeContext(s.get());
        paint(cr.get(), w, h);
    }
    writePng(s.get(), file);
}

void sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The two sines weigh 0.6 and 0.4, so together they stay within amp of base: with base 500 and amp
// 26 the crest lies between 474 and 526. The gradient starts at base - amp, the highest point the
// crest can reach.
void hills(cairo_t* cr, double w, double base, double amp, double freq, double phase, Rgb c, double h) {
    // The band starts and ends a step outside the picture, so its outline runs along the top only:
    // a stroked side would show as a dark line where a screen's margins repeat the picture.
    cairo_move_to(cr, -8, h + 8);
    for (double x = -8; x <= w + 8; x += 8)
        cairo_line_to(
            cr, x,
            base - amp * (0.6 * std::sin(x * freq + phase) + 0.4 * std::sin(x * freq * 2.3 + phase * 1.7)));
    cairo_line_to(cr, w + 8, h + 8);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, h);
    Rgb a = lighter(c, 0.15), b = darker(c, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    // The path is kept for the outline stroke below; a plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, outline(), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void puff(cairo_t* cr, double cx, double cy, double w, double h, Rgb c, double alpha, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        double x = cx + rng.range(-w * 0.38, w * 0.38), y = cy + rng.range(-h * 0.18, h * 0.2);
        double r = rng.range(h * 0.25, h * 0.42) * (1 - std::abs(x - cx) / w);
        // Without a new sub-path cairo would join each circle to the one before with a straight
        // line, and the fill would take in the slivers between.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    Rgb a = lighter(c, 0.2), b = darker(c, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The painter works on its own clear surface because the blur runs over a whole surface; done on
// the target it would smear what is already there. The result is laid down at the context's
// origin.
void blurred(cairo_t* cr, int w, int h, int radius, const Painter& paint) {
    SurfacePtr s = makeSurface(w, h);
    {
        ContextPtr c = makeContext(s.get());
        paint(c.get(), w, h);
    }
    blur(s.get(), radius);
    cairo_set_source_surface(cr, s.get(), 0, 0);
    cairo_paint(cr);
}

// The shape stands on y = 0 and rises to -200, so base is the ground line and a scale of 1.1 gives
// a castle 220 pixels high and 264 wide. The local array hides the outline() colour inside this
// function.
void castleSilhouette(cairo_t* cr, double x, double base, double scale, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, base);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, -120, 0);
    const double outline[][2] = {
        {-120, -60}, {-110, -60}, {-110, -70}, {-100, -70}, {-100, -60}, {-90, -60},  {-90, -70},  {-80, -70},
        {-80, -60},  {-70, -60},  {-70, -120}, {-80, -120}, {-60, -160}, {-40, -120}, {-50, -120}, {-50, -80},
        {-20, -80},  {-20, -150}, {-30, -150}, {0, -200},   {30, -150},  {20, -150},  {20, -80},   {50, -80},
        {50, -120},  {40, -120},  {60, -160},  {80, -120},  {70, -120},  {70, -60},   {120, -60},  {120, 0}};
    for (const auto& p : outline) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    // The points were transformed as they were added, so the path keeps its place and size after
    // the restore.
    cairo_restore(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// Painted from far to near: sky, sun glow, clouds, castle, then three hill bands, each based lower
// than the one before, so nearer ground covers what lies behind it. The clouds and the castle must
// come before the hills.
void scenery(cairo_t* cr, double w, double h, bool sunset) {
    if (sunset)
        sky(cr, w, h, hex(0x4a78c0), hex(0xf8c890));
    else
        sky(cr, w, h, hex(0x5a9ad8), hex(0xcfe8f4));
    // sun glow, top left (the light of every picture)
    cairo_arc(cr, w * 0.2, h * 0.2, 180, 0, 2 * M_PI);
    // The gradient ends at the same radius as the arc, 180, with zero alpha, so the glow has no
    // visible rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.2, h * 0.2, 20, w * 0.2, h * 0.2, 180);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.8, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.6, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    puff(cr, w * 0.7, h * 0.16, 280, 80, {1, 1, 1}, 0.85, 5);
    puff(cr, w * 0.38, h * 0.28, 200, 60, {1, 1, 1}, 0.7, 9);
    castleSilhouette(cr, w * 0.72, h * 0.58, 1.1, hex(0x7a88a8));
    hills(cr, w, h * 0.6, 26, 0.006, 1.0, hex(0x8ab060), h);
    hills(cr, w, h * 0.7, 30, 0.0045, 2.2, hex(0x6a9a44), h);
    hills(cr, w, h * 0.82, 22, 0.007, 0.3, hex(0x4f8434), h);
}

// Takes its radius from the width alone, so it expects a square picture. The 8 pixels left at the
// edge make room for the arrowheads, which reach 7 pixels out from the ring.
void fightRing(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = w / 2 - 8;
    // a golden ring of eight arrowheads chasing each other, so turning reads at a glance
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, outline(), 0.9);
    // The gold stroke of 3.5 on top of this one leaves 1.75 pixels of dark rim on either side.
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, hex(0xf2c04a));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, px, py);
        // Turns the arrow's own +x direction along the ring. At a = 0, the rightmost point, it
        // points down the screen, so the arrows run clockwise.
        cairo_rotate(cr, a + M_PI / 2);
        cairo_move_to(cr, 9, 0);
        cairo_line_to(cr, -6, -7);
        cairo_line_to(cr, -3, 0);
        cairo_line_to(cr, -6, 7);
        cairo_close_path(cr);
        shadedFill(cr, hex(0xffd65a), -6, -7, 9, 7, 1.8);
        cairo_restore(cr);
    }
}

// Draws one frame, 0 to 4, of the clash in a cell that starts at ox. With t running from 0.2 to
// 1.0 the outer radius goes 15, 22, 29, 30, 30, so the burst stops growing at frame 3. From there
// it fades instead: alpha is 0.7 in frame 3 and 0.4 in frame 4.
void clashFrame(cairo_t* cr, double ox, double w, double h, int frame) {
    double cx = ox + w / 2, cy = h / 2;
    double t = (frame + 1) / 5.0;
    // white-gold burst that grows then scatters into sparks
    int rays = 10;
    double outer = 8 + 22 * std::min(1.0, t * 1.6);
    double inner = outer * 0.45;
    double alpha = frame < 3 ? 1.0 : 1.0 - (frame - 2) * 0.3;
    star(cr, cx, cy, outer, inner, rays, frame * 0.3);
    setColour(cr, hex(0xff9a2a), alpha);
    cairo_fill_preserve(cr);
    setColour(cr, outline(), alpha * 0.8);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The pale inner star is turned 0.2 further than the orange one, so its points do not lie
    // exactly on the points behind it.
    star(cr, cx, cy, outer * 0.7, inner * 0.6, rays, frame * 0.3 + 0.2);
    setColour(cr, hex(0xfff2a0), alpha);
    cairo_fill(cr);
    // crossed blades in the first frames
    if (frame < 3) {
        cairo_save(cr);
        // The frames sit side by side in one strip, so the blades are clipped to this cell and
        // cannot spill into the next. They grow with the burst, from 14 to 16 to 18.
        cairo_rectangle(cr, ox, 0, w, h);
        cairo_clip(cr);
        iconSwords(cr, cx, cy, 14 + frame * 2);
        cairo_restore(cr);
    }
    Rng rng(uint64_t(frame) + 3);
    for (int i = 0; i < 8; ++i) {
        double a = rng.range(0, 2 * M_PI), d = outer * (0.8 + t);
        double sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d;
        // A spark has a radius of 2.2, so a margin of 3 keeps it whole inside the cell; one that
        // would cross the margin is dropped rather than moved.
        if (sx < ox + 3 || sx > ox + w - 3 || sy < 3 || sy > h - 3) continue;
        cairo_arc(cr, sx, sy, 2.2, 0, 2 * M_PI);
        setColour(cr, hex(0xffe27a), alpha);
        cairo_fill(cr);
    }
}

// A flake's radius lies between half of size and size, so 3.6 gives 1.8 to 3.6. Each flake takes
// three numbers from the generator in a fixed order, so raising count adds flakes and leaves the
// earlier ones where they were.
void snowLayer(cairo_t* cr, double w, double h, uint64_t seed, int count, double size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(size * 0.5, size);
        // a faint blue shadow keeps a flake visible over snowy ground
        cairo_arc(cr, x + r * 0.3, y + r * 0.45, r * 1.05, 0, 2 * M_PI);
        setColour(cr, hex(0x5a7090), 0.3);
        cairo_fill(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.75);
        // Zero alpha at the rim gives the flake a soft edge instead of a hard disc.
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.95, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// A broken bank of vapour: a few loose clumps of flat billows along a wavy band, torn by holes,
// with thin streaks trailing from them. Painted as an opaque mask: the caller sets how much of
// it shows.
void cloudMask(cairo_t* c, double w, double h, uint64_t seed, double fullness) {
    Rng rng(seed);
    const int clumps = 4;
    for (int k = 0; k < clumps; ++k) {
        // Each clump gets its own quarter of the middle band and is jittered inside it. The first
        // lies between 0.23 and 0.29 of the width, the last between 0.68 and 0.77, so clumps keep
        // clear of the picture's sides.
        const double cx = w * (0.2 + 0.6 * (k + rng.range(0.2, 0.8)) / clumps);
        const double cy = h * (0.5 + rng.range(-0.14, 0.14));
        const double size = h * fullness * rng.range(0.75, 1.15);
        // Billows: wide, flat ellipses, rounder towards the clump's middle.
        for (int i = 0; i < 7; ++i) {
            const double dx = rng.range(-1.6, 1.6) * size, dy = rng.range(-0.35, 0.25) * size;
            // The radius drops with distance from the clump's middle, down to three quarters at
            // the farthest dx of 1.6 sizes.
            const double r = size * rng.range(0.35, 0.7) * (1 - 0.25 * std::abs(dx) / (1.6 * size));
            cairo_save(c);
            cairo_translate(c, cx + dx, cy + dy);
            cairo_scale(c, r * rng.range(1.6, 2.6), r * rng.range(0.55, 0.8));
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
            cairo_fill(c);
        }
        // Streaks trailing off both sides.
        for (int i = 0; i < 3; ++i) {
            // len is half the streak's length, since it scales a circle of radius 1. A streak is
            // thus 3 to 6 sizes long and at most about a quarter of a size thick.
            const double len = size * rng.range(1.5, 3.0), side = rng.uniform() < 0.5 ? -1 : 1;
            cairo_save(c);
            cairo_translate(c, cx + side * size * rng.range(1.2, 2.2), cy + rng.range(-0.5, 0.6) * size);
            cairo_rotate(c, rng.range(-0.08, 0.08));
            cairo_scale(c, len, size * rng.range(0.06, 0.12));
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
            cairo_fill(c);
        }
    }
    // Tears: the holes that keep it from reading as one sheet.
    cairo_save(c);
    // CLEAR wipes the mask to transparent wherever a shape is filled, whatever its colour. The
    // restore after the loop gives back the normal operator. The tears must come after the billows
    // and streaks, or later shapes would fill them again.
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.range(0.08, 0.92) * w, y = rng.range(0.3, 0.7) * h,
                     r = h * rng.range(0.03, 0.08);
        cairo_save(c);
        cairo_translate(c, x, y);
        cairo_scale(c, r * rng.range(1.5, 3.0), r);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(c);
        cairo_fill(c);
    }
    cairo_restore(c);
}

// Thin, broken, mostly transparent: the cloud drifts over the board at the size it was drawn, and
// a troop number under its thickest part must stay readable against its badge. Each layer (the
// bank, and its brighter cores) is painted once from a blurred mask, so overlapping billows never
// build up: the thickest point is 1 - (1 - 0.2)(1 - 0.09), under 0.28.
void cloud(cairo_t* cr, double w, double h, uint64_t seed) {
    const int iw = int(w), ih = int(h);
    // Builds one tinted mask, fades its edges, blurs it and lays it on the picture at the given
    // alpha. dx and dy shift the cloud inside the mask; fullness sets the size of the clumps and
    // blurPart the blur as a part of the height, so 0.03 of 280 gives a radius of 8.
    auto layer = [&](uint64_t layerSeed, double fullness, double blurPart, double alpha, Rgb tint,
                     double dx = 0, double dy = 0) {
        SurfacePtr mask = makeSurface(iw, ih);
        {
            ContextPtr c = makeContext(mask.get());
            setColour(c.get(), tint);
            cairo_translate(c.get(), dx, dy);
            cloudMask(c.get(), w, h, layerSeed, fullness);
            // The fade below belongs to the picture's edges, not to the shifted cloud, so the dx
            // and dy move is undone first.
            cairo_identity_matrix(c.get());
            // Faded out towards the picture's edges, so no billow is ever cut off square.
            for (bool across : {true, false}) {
                cairo_pattern_t* g = across ? cairo_pattern_create_linear(0, 0, w, 0)
                                            : cairo_pattern_create_linear(0, 0, 0, h);
                cairo_pattern_add_color_stop_rgba(g, 0.0, 0, 0, 0, 0);
                cairo_pattern_add_color_stop_rgba(g, 0.16, 0, 0, 0, 1);
                cairo_pattern_add_color_stop_rgba(g, 0.84, 0, 0, 0, 1);
                cairo_pattern_add_color_stop_rgba(g, 1.0, 0, 0, 0, 0);
                // DEST_IN multiplies what is already in the mask by the gradient's alpha and
                // ignores its colour. The two passes multiply: 8% in from the left at mid height
                // half of the cloud is left, and 8% in from both sides near a corner a quarter.
                cairo_set_operator(c.get(), CAIRO_OPERATOR_DEST_IN);
                cairo_set_source(c.get(), g);
                cairo_paint(c.get());
                cairo_pattern_destroy(g);
            }
        }
        blur(mask.get(), std::max(1, int(h * blurPart)));
        cairo_set_source_surface(cr, mask.get(), 0, 0);
        cairo_paint_with_alpha(cr, alpha);
    };
    // Its shadow on the ground below first: it shows the cloud over bright ground and only
    // deepens a badge, which the white then lifts less than it would bare.
    layer(seed, 0.2, 0.05, 0.14, hex(0x304050), w * 0.02, h * 0.07);
    // Same seed and fullness as the shadow, so the bank repeats its shape. On a picture of 640 by
    // 280 the shadow lies about 13 pixels right of it and 20 below.
    layer(seed, 0.2, 0.03, 0.2, hex(0xeef2f8));
    // With the same seed the clumps keep their centres while the smaller fullness shrinks the
    // billows, so the bright cores sit inside the bank.
    layer(seed, 0.12, 0.02, 0.09, hex(0xffffff));
}

void dust(cairo_t* cr, double w, double h, uint64_t seed) {
    blurred(cr, int(w), int(h), 4, [&](cairo_t* c, double, double) {
        Rng rng(seed);
        for (int i = 0; i < 14; ++i) {
            double x = rng.range(w * 0.1, w * 0.9), r = rng.range(h * 0.2, h * 0.42);
            // The centre stands 0.8 of the radius above the bottom edge, so the lowest fifth of
            // the radius is cut off and the dust rests flat on the ground. With h 100 and r 40 the
            // centre is at 68 and the circle would end at 108.
            double y = h - r * 0.8;
            cairo_arc(c, x, y, r, 0, 2 * M_PI);
            setColour(c, hex(0xc8a878), rng.range(0.25, 0.45));
            cairo_fill(c);
        }
    });
}

void spotlight(cairo_t* cr, double w, double h, double x, double y) {
    // A dim veil over the board with a bright hole over the fort the step asks for.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_arc(cr, x, y, 62, 0, 2 * M_PI);
    setColour(cr, hex(0x10080a), 0.55);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_arc(cr, x, y, 62, 0, 2 * M_PI);
    setColour(cr, outline(), 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, 62, 0, 2 * M_PI);
    setColour(cr, hex(0xf2c04a));
    double dashes[] = {14, 9};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The dash pattern stays on the context until it is changed, so it is cleared for whatever is
    // stroked next.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// One map's place on a chooser page. dx and dy are pixels from the page's centre, with y growing
// downwards; map picks the terrain of the little picture and seeds its details.
struct ChooserSpot {
    int page;
    double dx, dy;
    int map;
};

// The order of the rows matters: worldPage joins a page's spots with trails in table order, so
// page 1 runs through maps 6, 16, 24, 20, 9 and 5. Moving a spot also moves the land, the clear
// ground around it and the trail ends.
constexpr ChooserSpot chooserSpots[] = {
    {1, -72, -160, 6},   {1, 90, -214, 16},  {1, -222, 32, 24},  {1, -80, 92, 20},
    {1, 246, 24, 9},     {1, 74, -10, 5},    {2, -136, -204, 3}, {2, -70, -86, 10},
    {2, 66, -52, 15},    {2, -210, 60, 27},  {2, 124, 74, 7},    {3, -198, -208, 1},
    {3, -100, -122, 30}, {3, 236, -160, 14}, {3, -260, 42, 17},  {3, 104, 112, 13},
};

// page has to be 1 to 3, since it indexes the titles directly. The steps build on each other: the
// parchment is read back as the paper colour under land and sea, props need the coast, trails run
// over the props, and the soft edges go on last.
void worldPage(cairo_t* cr, double w, double h, int page) {
    // An old campaign map on parchment; each map's spot wears its own terrain.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.45, h * 0.4, 40, w / 2, h / 2, w * 0.7);
    Rgb a = hex(0xf6e6c0), b = hex(0xcfae78);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Rng rng(uint64_t(page) * 131);
    double cx = w / 2, cy = h / 2;
    std::vector<const ChooserSpot*> spots;
    for (const ChooserSpot& s : chooserSpots)
        if (s.page == page) spots.push_back(&s);
    // Land and sea painted pixel by pixel: a hand-inked continent on parchment.
    uint32_t seed = uint32_t(page) * 977u;
    // Above zero is land, below is sea. Without noise and spots the coast is an ellipse reaching
    // 430 pixels sideways and 320 up and down. A spot adds 0.5 at its centre and nothing from 110
    // pixels on, so a point 55 pixels away gains 0.25.
    auto landness = [&](double x, double y) {
        double dx = (x - cx) / 430, dy = (y - cy) / 320;
        double v = 1.0 - std::sqrt(dx * dx + dy * dy) + (fbm(x / 150, y / 150, seed, 4) - 0.5) * 0.7;
        for (const ChooserSpot* sp : spots) {
            double d = std::hypot(x - cx - sp->dx, y - cy - sp->dy);
            v += std::max(0.0, (110 - d) / 110) * 0.5;  // every map spot stands on land
        }
        return v;
    };
    cairo_surface_t* target = cairo_get_target(cr);
    // cairo may still hold back drawing, so the surface is flushed before its memory is read and
    // marked dirty after it is written. Leaving out either call could lose pixels.
    cairo_surface_flush(target);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
    // cairo gives the stride in bytes and may pad rows, so the row step is the stride over 4 bytes
    // per pixel, not the width.
    int stride = cairo_image_surface_get_stride(target) / 4;
    int iw = int(w), ih = int(h);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            double v = landness(x, y);
            uint32_t p = px[y * stride + x];
            // The page was filled with opaque colour first, so the premultiplied channels equal
            // the plain ones and can be used without dividing by alpha.
            Rgb paper = {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
            Rgb c;
            if (v > 0.0) {
                double t = fbm(x / 90.0, y / 90.0, seed + 3, 3);
                // Noise of 0.35 or less gives the first land colour, 0.65 or more the second, and
                // 0.5 an even mix.
                Rgb land = mix(hex(0xd8cc8a), hex(0xb4c078), std::clamp((t - 0.35) / 0.3, 0.0, 1.0));
                c = mix(paper, land, 0.75);
                if (v < 0.022) c = mix(c, hex(0x6a4a2a), 0.8);  // inked coastline
            } else {
                // The sea deepens with distance from the coast: a value of -0.2 gives half depth,
                // and from -0.4 on the colour stays at its darkest.
                double depth = std::clamp(-v * 2.5, 0.0, 1.0);
                Rgb sea = mix(hex(0x9cc8c4), hex(0x6ea2b0), depth);
                c = mix(paper, sea, 0.7);
                if (v > -0.04) c = mix(c, hex(0xe8f0e0), 0.5);  // shallows
            }
            double grain = valueNoise(x / 1.7, y / 1.7, seed + 9) - 0.5;
            c = grain > 0 ? lighter(c, grain * 0.06) : darker(c, -grain * 0.08);
            // Clamps first, so a channel cannot run over into its neighbour, then adds 0.5 to
            // round: 0.5 becomes 128.
            auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
            px[y * stride + x] = 0xff000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
        }
    cairo_surface_mark_dirty(target);
    // paper blotches over everything, as on an old map
    for (int i = 0; i < 40; ++i) {
        cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(10, 60), 0, 2 * M_PI);
        setColour(cr, hex(0xb08a50), 0.05);
        cairo_fill(cr);
    }
    // waves on the sea and hills and woods on the land, clear of the map spots
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(20, w - 20), y = rng.range(20, h - 20);
        // Waves keep beyond the pale shallows, which end at -0.04. A skipped try is not repeated,
        // so 70 is the upper limit, not the count.
        if (landness(x, y) > -0.08) continue;
        cairo_move_to(cr, x - 9, y);
        cairo_curve_to(cr, x - 5, y - 5, x - 1, y - 5, x, y);
        cairo_curve_to(cr, x + 1, y - 5, x + 5, y - 5, x + 9, y);
        setColour(cr, hex(0x3e6e80), 0.5);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    std::vector<Prop> props;
    // Stops at 70 props or after 900 tries, whichever comes first, so a page with little free land
    // still finishes.
    for (int i = 0; i < 900 && props.size() < 70; ++i) {
        double x = rng.range(40, w - 40), y = rng.range(40, h - 40);
        if (landness(x, y) < 0.15) continue;
        bool nearSpot = false;
        for (const ChooserSpot* sp : spots)
            nearSpot |= std::hypot(x - cx - sp->dx, (y - cy - sp->dy) * 1.3) < 95;
        if (nearSpot || std::abs(y - (cy + 300)) < 30) continue;
        bool crowded = false;
        for (const Prop& q : props) crowded |= std::hypot(q.x - x, q.y - y) < 22;
        if (crowded) continue;
        // About half of the props move next to one already placed, up to 26 pixels sideways and 16
        // up or down, which gathers them into woods and ranges. The reference is read before
        // push_back, which may move the vector's elements.
        if (!props.empty() && rng.uniform() < 0.5) {
            const Prop& near = props[size_t(rng.whole(0, int(props.size()) - 1))];
            x = near.x + rng.range(-26, 26);
            y = near.y + rng.range(-16, 16);
        }
        // The noise changes slowly, over some 200 pixels, so peaks gather in regions of their own;
        // elsewhere trees and pines are drawn at even odds.
        PropKind k = fbm(x / 200, y / 200, seed + 5, 2) > 0.5
                         ? PropKind::Peak
                         : (rng.uniform() < 0.5 ? PropKind::Tree : PropKind::Pine);
        props.push_back(
            {x, y, k == PropKind::Peak ? rng.range(16, 22) : rng.range(9, 12), k, rng.whole(0, 9)});
    }
    // Sorted from top to bottom, so a prop lower on the page is drawn later and overlaps those
    // behind it.
    std::sort(props.begin(), props.end(), [](const Prop& a, const Prop& b) { return a.y < b.y; });
    for (const Prop& p : props)
        drawProp(cr, p, page == 2 ? Terrain::Snow : page == 1 ? Terrain::Steppe : Terrain::Grass);
    // trails between the spots, in the order a campaign would go
    setColour(cr, hex(0x8a5a30), 0.7);
    cairo_set_line_width(cr, 3);
    double dashes[] = {8, 7};
    cairo_set_dash(cr, dashes, 2, 0);
    for (size_t i = 1; i < spots.size(); ++i) {
        double ax = cx + spots[i - 1]->dx, ay = cy + spots[i - 1]->dy;
        double bx = cx + spots[i]->dx, by = cy + spots[i]->dy;
        cairo_move_to(cr, ax, ay);
        // The control points keep the height of their own end and cross over in x, which bends the
        // trail into an S. From x 100 to 300 they lie at 230 and 170.
        cairo_curve_to(cr, (ax + bx) / 2 + 30, ay, (ax + bx) / 2 - 30, by, bx, by);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    // Drawn after the trails, which run to the spots' centres, so the trail ends disappear under
    // the terrain pictures.
    for (const ChooserSpot* s : spots)
        terrainVignette(cr, terrainOf(s->map), cx + s->dx, cy + s->dy + 6, 62, uint64_t(s->map) * 37);
    // compass rose in a free corner
    double rx = cx + 300, ry = cy + 210;
    star(cr, rx, ry, 40, 9, 4);
    shadedFill(cr, hex(0xc9432f), rx - 40, ry - 40, rx + 40, ry + 40, 2);
    // Turned by 45 degrees, the shorter gold star shows its points between those of the red one.
    star(cr, rx, ry, 24, 6, 4, M_PI / 4);
    shadedFill(cr, hex(0xf2c04a), rx - 24, ry - 24, rx + 24, ry + 24, 1.5);
    text(cr, "N", rx, ry - 52, {20, hex(0x5a3a1c), 0, outline(), false});
    // The page title sits in the lower left corner, across from the compass: the chooser's next
    // button stands at the bottom centre and would hide a centred title on every screen size.
    const char* titles[] = {"", "The Sunlit South", "The Frozen North", "The Far Kingdoms"};
    text(cr, titles[page], cx - 325, cy + 280, {28, hex(0x6a4424), 5, hex(0xf3e2bc), false});
    // soft edges so neighbouring pages meet on plain parchment at any screen width
    for (int side = 0; side < 2; ++side) {
        // Both strips are opaque at the picture's border and clear 120 pixels inwards. The stop
        // positions swap with the side, so the same gradient serves left and right.
        double x0 = side == 0 ? 0 : w - 120;
        cairo_rectangle(cr, x0, 0, 120, h);
        cairo_pattern_t* e = cairo_pattern_create_linear(x0, 0, x0 + 120, 0);
        Rgb p = hex(0xe0c898);
        cairo_pattern_add_color_stop_rgba(e, side == 0 ? 0 : 1, p.r, p.g, p.b, 1);
        cairo_pattern_add_color_stop_rgba(e, side == 0 ? 1 : 0, p.r, p.g, p.b, 0);
        cairo_set_source(cr, e);
        cairo_fill(cr);
        cairo_pattern_destroy(e);
    }
}

void woodTable(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, hex(0x6a4424));
    cairo_fill(cr);
    Rng rng(42);
    // Planks repeat every 64 pixels: 62 of wood and a dark seam of 2. A last plank that does not
    // fit is cut by the picture's edge.
    for (double y = 0; y < h; y += 64) {
        Rgb plank = mix(hex(0x7a4e2a), hex(0x5e3a1e), rng.uniform());
        cairo_rectangle(cr, 0, y, w, 62);
        setColour(cr, plank);
        cairo_fill(cr);
        setColour(cr, darker(plank, 0.3), 0.4);
        cairo_set_line_width(cr, 1.2);
        for (int k = 0; k < 7; ++k) {
            // The grain starts at least 4 pixels inside the plank, and control points up to 5 off
            // bend the curve by less than 4, so a line keeps to its own plank.
            double gy = y + rng.range(4, 58);
            cairo_move_to(cr, 0, gy);
            cairo_curve_to(cr, w * 0.3, gy + rng.range(-5, 5), w * 0.6, gy + rng.range(-5, 5), w, gy);
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, 0, y + 62, w, 2);
        setColour(cr, hex(0x2a1a10), 0.8);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, w, h);
    // Lightens the table a little near the upper left and darkens it towards the corners. The
    // alpha changes along with the colour, so the wood still shows through everywhere.
    cairo_pattern_t* v = cairo_pattern_create_radial(w * 0.4, h * 0.35, h * 0.3, w / 2, h / 2, w * 0.65);
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 0.9, 0.7, 0.12);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

}  // namespace

// Sizes everything from the title: it starts at 0.62 of the height and shrinks in steps of 2 until
// its ink fits in the width less 60. The plate, the outline, the gleam and the chain then scale or
// shift with that size.
void drawLogo(cairo_t* cr, double w, double h) {
    const std::string title = "Fortlink";
    double size = h * 0.62;
    while (textWidth(cr, title, size) > w - 60) size -= 2;
    double cy = h * 0.46;
    // shield and crossed swords behind the title
    cairo_save(cr);
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            // This must stay the same shape as the red plate drawn next, or the shadow no longer
            // matches it.
            roundedRect(c, 30, cy - size * 0.55, w - 60, size * 1.1, size * 0.3);
            cairo_fill(c);
        },
        4, 6, 8, 0.5);
    roundedRect(cr, 30, cy - size * 0.55, w - 60, size * 1.1, size * 0.3);
    shadedFill(cr, hex(0x8e1d16), 0, cy - size, 0, cy + size, 4, 0.25, 0.35);
    roundedRect(cr, 40, cy - size * 0.55 + 10, w - 80, size * 1.1 - 20, size * 0.24);
    setColour(cr, hex(0xf2c04a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the title: drop shadow, thick dark outline, gold face graded from the light above
    cairo_save(cr);
    textPath(cr, title, w / 2 + size * 0.04, cy + size * 0.07, size);
    setColour(cr, hex(0x1a0c06), 0.6);
    cairo_set_line_width(cr, size * 0.16);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // Filling clears the path, so the title is laid out again, here and once more for the gleam.
    textPath(cr, title, w / 2, cy, size);
    setColour(cr, outline());
    // The gold covers the inner half of this stroke, so at size 100 the outline shows 7.5 pixels
    // outside the letters.
    cairo_set_line_width(cr, size * 0.15);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, cy - size * 0.4, 0, cy + size * 0.4);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.95, 0.62);
    cairo_pattern_add_color_stop_rgb(gold, 0.45, 1.0, 0.8, 0.22);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.88, 0.5, 0.08);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
    // a thin gleam across the upper half of the letters
    textPath(cr, title, w / 2, cy, size);
    // Limits the gleam to the letters; the restore below lifts the clip before the chain is drawn.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - size * 0.5, w, size * 0.22);
    setColour(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    // a chain link under the name: the "link" of the forts
    for (int i = -2; i <= 2; ++i) {
        // Links are 32 pixels wide from line centre to line centre and stand 34 apart, so their
        // strokes meet and the row reads as a chain.
        double lx = w / 2 + i * 34, ly = cy + size * 0.7;
        cairo_save(cr);
        cairo_translate(cr, lx, ly);
        cairo_scale(cr, 1.6, 1);
        cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
        // Restored before stroking, since the pen follows the current scale: under 1.6 by 1 the
        // line would come out thicker at the sides.
        cairo_restore(cr);
        setColour(cr, outline());
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, lx, ly);
        cairo_scale(cr, 1.6, 1);
        cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
        cairo_restore(cr);
        // The remainder is -1 or 1 for the odd links, which both count as true, so links run gold,
        // silver, gold, silver, gold.
        setColour(cr, (i % 2) ? hex(0xc8ccd2) : hex(0xf2c04a));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

// Writes the pictures below out, in its image and map folders. The tutorial board affects just the
// two help pictures; without it they are still written, with the light at the centre.
void writeScreenPictures(const std::filesystem::path& out, const std::optional<Board>& tutorial) {
    const int W = screenWidth, H = screenHeight;
    picture(out / "image/loading.png", W, H, [](cairo_t* cr, double w, double h) {
        scenery(cr, w, h, true);
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, hex(0x1a1008), 0.18);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2 - 300, h / 2 - 170);
        drawLogo(cr, 600, 220);
        cairo_restore(cr);
        text(cr, "Marching to battle...", w / 2, h / 2 + 120, {36, tone::cream, 5});
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, w / 2 - 150 + i * 100 - 48, h / 2 + 150);
            const int pictures[] = {2, 6, 4};  // keep, round tower, pagoda
            drawFort(cr, pictures[i], 1 + i * 2);
            cairo_restore(cr);
        }
    });
    picture(out / "image/mainmenu_background.png", W, H, [](cairo_t* cr, double w, double h) {
        scenery(cr, w, h, false);
        // a few forts of different colours on the hills, the game at a glance
        // a road winding up from the foreground to the far castle, narrowing with distance
        {
            const double p[4][2] = {
                {w * 0.5, h + 10}, {w * 0.3, h * 0.85}, {w * 0.75, h * 0.72}, {w * 0.69, h * 0.6}};
            // Point on a cubic Bézier curve: t = 0 gives the first control point, t = 1 the last,
            // and k picks x or y.
            auto at = [&](double t, int k) {
                double u = 1 - t;
                return u * u * u * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] +
                       t * t * t * p[3][k];
            };
            // The dark edge is laid along the whole road before the light surface. Done piece by
            // piece, the edge of one piece would cover the surface of the piece before.
            for (int pass = 0; pass < 2; ++pass)
                for (int i = 0; i < 40; ++i) {
                    double t0 = i / 40.0, t1 = (i + 1) / 40.0;
                    // Narrows from 46 in the foreground to 6 at the castle; halfway the surface is
                    // 26 wide and the dark edge under it 32.
                    double width = 46 * (1 - t0) + 6 * t0;
                    cairo_move_to(cr, at(t0, 0), at(t0, 1));
                    cairo_line_to(cr, at(t1, 0), at(t1, 1));
                    setColour(cr, pass == 0 ? hex(0x7a5630) : hex(0xc8a06a));
                    cairo_set_line_width(cr, pass == 0 ? width + 6 : width);
                    cairo_stroke(cr);
                }
        }
        // (kept to the sides and the far hills: the title sits in the middle, the buttons below)
        const double spots[][4] = {
            {0.3, 0.55, 4, 0.8}, {0.62, 0.57, 2, 0.8}, {0.19, 0.67, 7, 1.4}, {0.81, 0.68, 6, 1.4}};
        const int keys[] = {5, 3, 1, 6};
        for (int i = 0; i < 4; ++i) {
            double sc = spots[i][3];
            cairo_save(cr);
            // Puts the point (48, 74) of the fort's own drawing on the chosen spot at any scale;
            // at 1.4 the origin moves back by 67.2 and 103.6.
            cairo_translate(cr, w * spots[i][0] - 48 * sc, h * spots[i][1] - 74 * sc);
            cairo_scale(cr, sc, sc);
            drawFort(cr, int(spots[i][2]), keys[i]);
            cairo_restore(cr);
        }
        // darker ground strip under the button row
        cairo_rectangle(cr, 0, h - 200, w, 200);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, h - 200, 0, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.06, 0.02, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.06, 0.02, 0.55);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    picture(out / "image/menu_logo.png", 600, 220,
            [](cairo_t* cr, double w, double h) { drawLogo(cr, w, h); });
    picture(out / "image/background.png", W, H, [](cairo_t* cr, double w, double h) { woodTable(cr, w, h); });
    picture(out / "image/enemies_bg.png", 880, 580,
            [](cairo_t* cr, double w, double h) { panel(cr, 10, 10, w - 24, h - 26, 20); });
    for (int right = 0; right <= 1; ++right)
        for (int pressed = 0; pressed <= 1; ++pressed) {
            // The name is put together from the two flags: right and pressed give
            // enemies_right_1.png, left and not pressed enemies_left.png.
            std::string name =
                std::string("image/enemies_") + (right ? "right" : "left") + (pressed ? "_1" : "") + ".png";
            picture(out / name, 72, 72, [=](cairo_t* cr, double w, double) {
                roundButton(cr, w, hex(0xe8a82a), pressed, [=](cairo_t* c, double cx, double cy, double r) {
                    iconArrow(c, cx, cy, r * 1.1, right);
                });
            });
        }
    picture(out / "image/pause_bg.png", W, H, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, hex(0x140c06), 0.6);
        cairo_fill(cr);
    });
    // The level bar's mask: white shows the strips, black hides them; a black border and sizes in
    // multiples of four keep any mask implementation happy.
    picture(out / "image/result_mask.png", 308, 36, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, {0, 0, 0});
        cairo_fill(cr);
        // On 308 by 36 the white bar runs from 4 to 304 and from 5 to 31, with ends rounded at
        // radius 13, half its height.
        roundedRect(cr, 4, 5, w - 8, h - 10, (h - 10) / 2);
        setColour(cr, {1, 1, 1});
        cairo_fill(cr);
    });
    picture(out / "image/fight_1.png", 124, 124,
            [](cairo_t* cr, double w, double h) { fightRing(cr, w, h); });
    // A strip of five cells, 62 wide, with one frame in each. The clip stops a burst or its
    // outline from showing at the edge of the neighbouring frame.
    picture(out / "image/fight_2.png", 62 * 5, 63, [](cairo_t* cr, double, double h) {
        for (int f = 0; f < 5; ++f) {
            cairo_save(cr);
            cairo_rectangle(cr, f * 62, 0, 62, h);
            cairo_clip(cr);
            clashFrame(cr, f * 62, 62, h, f);
            cairo_restore(cr);
        }
    });
    picture(out / "image/snow01.png", W, H,
            [](cairo_t* cr, double w, double h) { snowLayer(cr, w, h, 1, 190, 3.6); });
    picture(out / "image/snow02.png", W, H,
            [](cairo_t* cr, double w, double h) { snowLayer(cr, w, h, 2, 120, 5.5); });
    // Drawn at the size they cross the board, so the match shows them at scale 1.
    picture(out / "image/cloud01.png", 640, 280,
            [](cairo_t* cr, double w, double h) { cloud(cr, w, h, 11); });
    picture(out / "image/cloud02.png", 520, 240,
            [](cairo_t* cr, double w, double h) { cloud(cr, w, h, 23); });
    picture(out / "image/dust_01.png", 300, 100, [](cairo_t* cr, double w, double h) { dust(cr, w, h, 5); });
    picture(out / "image/dust_02.png", 260, 90, [](cairo_t* cr, double w, double h) { dust(cr, w, h, 8); });
    for (int page = 1; page <= 3; ++page)
        picture(out / ("map/mapselect_" + std::to_string(page) + ".png"), W, H,
                [=](cairo_t* cr, double w, double h) { worldPage(cr, w, h, page); });
    // Tutorial steps 1 and 2 light up fort 1 and fort 2 of the tutorial board; the board is
    // centred on the screen, so design spots move by half the picture's extra size.
    for (int step = 1; step <= 2; ++step)
        picture(out / ("map/help_" + std::to_string(step) + ".png"), W, H,
                [&](cairo_t* cr, double w, double h) {
                    double x = w / 2, y = h / 2;
                    // With no tutorial board, or too few forts on it, the light stays at the
                    // picture's centre.
                    if (tutorial && int(tutorial->forts.size()) >= step) {
                        // A picture 100 pixels wider than the board shifts the fort by 50. Steps
                        // count from 1 and forts from 0, hence the step - 1.
                        x = (w - boardWidth) / 2 + tutorial->forts[size_t(step - 1)].x;
                        y = (h - boardHeight) / 2 + tutorial->forts[size_t(step - 1)].y;
                    }
                    spotlight(cr, w, h, x, y);
                });
}

}  // namespace artgen
