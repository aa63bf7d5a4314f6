#include <cmath>
#include <initializer_list>
#include <string>

#include "Faces.h"
#include "Families.h"
#include "Forts.h"
#include "Sheets.h"
#include "Widgets.h"

namespace artgen {
namespace {

const Rgb plate = hex(0x3a2616);

// The troop number over a fort: a dark round plaque with a bold cream figure, readable on any
// terrain and any fort colour.
void troopPlaque(cairo_t* cr, double w, double h, const std::string& label, Rgb face) {
    // The corner radius is half the plaque's height, so the ends are full half circles: in a 46 x
    // 34 frame the body is 40 x 28 with radius 14. The gold ring below repeats this 2 units
    // further in, with its radius cut to 12 so that both curves stay parallel.
    roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    shadedFill(cr, plate, 3, 3, 3, h, 2, 0.18, 0.3);
    roundedRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2);
    setColour(cr, hex(0xd6a24a), 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    text(cr, label, w / 2, h / 2, {h * 0.62, face, 3, outline(), false});
}

void dieFace(cairo_t* cr, double s, int value) {
    double m = 4;
    softShadow(
        cr, int(s), int(s),
        [&](cairo_t* c) {
            roundedRect(c, m, m, s - 2 * m, s - 2 * m, 9);
            cairo_fill(c);
        },
        2, 3, 4, 0.45);
    roundedRect(cr, m, m, s - 2 * m, s - 2 * m, 9);
    shadedFill(cr, hex(0xfbf3e2), m, m, s, s, 2.4, 0.3, 0.18);
    static const int pips[7][7][2] = {
        {},
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    double step = (s - 2 * m) / 3.2;
    double ox = s / 2 - step, oy = s / 2 - step;
    for (int i = 0; i < value; ++i) {
        double px = ox + pips[value][i][0] * step, py = oy + pips[value][i][1] * step;
        cairo_arc(cr, px, py, s * 0.075, 0, 2 * M_PI);
        setColour(cr, value == 1 ? hex(0xc9302a) : hex(0x2a1a10));
        cairo_fill(cr);
    }
}

// A portrait pennant hanging from the top bar: the cloth carries the family pattern and the
// face sits in its lower half, so the part cut off by the screen edge is only cloth.
void portraitCloth(cairo_t* cr, double w, double h, int key, bool grey) {
    // The pennant's outline, kept in a lambda because it is needed once as the clip and once for
    // the stroke. At 80 x 72 the straight sides end at y = 52 and the point reaches y = 69.
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, 4, 0);
        cairo_line_to(c, w - 4, 0);
        cairo_line_to(c, w - 4, h - 20);
        cairo_line_to(c, w / 2, h - 3);
        cairo_line_to(c, 4, h - 20);
        cairo_close_path(c);
    };
    // The family is looked up only for a coloured cloth. A grey one also skips the pattern and the
    // emblem, so key has no effect on it.
    Rgb base = grey ? hex(0x8a8580) : family(key).base;
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    Rgb a = lighter(base, 0.2), b = darker(base, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // cairo_set_source holds its own reference to the gradient, so ours can be dropped here, and
    // has to be or it leaks.
    cairo_pattern_destroy(g);
    if (!grey) pattern(cr, key, 0, 0, w, h, 14);
    cairo_restore(cr);
    // The clip used up the path, and cairo_restore brings back the clip region but not the path,
    // so the shape is built again. Stroking after the restore also keeps the outer half of the
    // line, which the clip would cut away.
    shape(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // gold hem
    cairo_move_to(cr, 8, h - 22);
    cairo_line_to(cr, w / 2, h - 8);
    cairo_line_to(cr, w - 8, h - 22);
    setColour(cr, grey ? hex(0xb0aaa0) : hex(0xf2c04a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // emblem beside the face so the side reads without colour
    if (!grey) emblem(cr, key, w - 11, h * 0.5, 6, family(key).emblemInk, true);
}

// A filled disc with a thin ring 3 units inside its edge. portrait draws this before the face, so
// the face can cover the ring but never the disc's edge.
void medallion(cairo_t* cr, double cx, double cy, double r, bool grey) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    flatFill(cr, grey ? hex(0xa8a29a) : hex(0xf3e2bc), 2.2);
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
    setColour(cr, grey ? hex(0x7a756f) : hex(0xd6a24a));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The portrait hangs from the top bar with its centre 13 units below the screen's top edge, so
// its upper third is off screen: the face sits in the lower part, under the edge.
constexpr int portraitW = 80, portraitH = 72;
// Worked from the frame: its centre is at y = 36, and 13 units below the screen edge puts that
// edge at y = 23. The medallion spans 46 - 21 = 25 to 67, so it starts 2 units under the edge and
// ends above the cloth's tip at 69. Move either number and both ends need checking.
constexpr double faceY = 46, faceR = 21;

// The hanging cloth with its medallion; `face` draws inside the medallion, clipped to it.
template <typename Face>
void portrait(cairo_t* cr, int key, bool beaten, Face face) {
    // Cloth first, then medallion, then face, each lying on the one before. The save and restore
    // around the face keep its round clip from leaking into later drawing, and the clip radius of
    // 19 leaves the disc's outer 2 units free.
    portraitCloth(cr, portraitW, portraitH, key, beaten);
    double cx = portraitW / 2.0, cy = faceY;
    medallion(cr, cx, cy, faceR, beaten);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, faceR - 2, 0, 2 * M_PI);
    cairo_clip(cr);
    face(cx, cy);
    cairo_restore(cr);
}

// Passes portrait a callback that draws the commander 2 units below the medallion's centre. The
// beaten flag goes to both cloth and figure, so the two turn grey together or not at all.
void playerPortrait(cairo_t* cr, int key, int race, bool beaten) {
    portrait(cr, key, beaten, [&](double cx, double cy) { commander(cr, race, cx, cy + 2, 11.5, beaten); });
}

void robotPortrait(cairo_t* cr, int key, int variant, bool beaten) {
    portrait(cr, key, beaten,
             [&](double cx, double cy) { automaton(cr, variant, cx, cy + 3, 11.5, beaten); });
}

// The alpha applies to the plank and, scaled, to the nails; the gold line and the dark edge keep
// their own opacity. At h = 44 the plank ends at y = 40, the gold line is centred on 38 and the
// dark edge on 40.5, so the edge covers the plank's end.
void woodBar(cairo_t* cr, double w, double h, double alpha) {
    cairo_rectangle(cr, 0, 1, w, h - 5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb a = hex(0x8a5a30), b = hex(0x4a2e18);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColour(cr, hex(0xf2c04a), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, h - 6);
    cairo_line_to(cr, w, h - 6);
    cairo_stroke(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 0, h - 3.5);
    cairo_line_to(cr, w, h - 3.5);
    cairo_stroke(cr);
    // nail heads along the plank
    for (double x = 20; x < w; x += 72) {
        cairo_arc(cr, x, h * 0.45, 2.2, 0, 2 * M_PI);
        setColour(cr, hex(0x2a1a10), 0.7 * alpha);
        cairo_fill(cr);
    }
}

void flagFrame(cairo_t* cr, double w, double h, int frame) {
    // A big red-gold war flag waving: the cloth's ripple phase moves with the frame.
    double phase = frame * 2 * M_PI / 10;
    double poleX = 10, top = 14;
    cairo_rectangle(cr, poleX - 3, top, 6, h - top - 2);
    shadedFill(cr, hex(0x8a5a30), poleX - 3, 0, poleX + 3, 0, 2);
    cairo_arc(cr, poleX, top, 5, 0, 2 * M_PI);
    shadedFill(cr, hex(0xf2c04a), poleX - 5, top - 5, poleX + 5, top + 5, 1.8);
    double cw = w - poleX - 8, ch = h * 0.55;
    auto wave = [&](double t) { return std::sin(t * 2.2 * M_PI - phase) * 9 * std::pow(t, 0.8); };
    auto cloth = [&](cairo_t* c) {
        cairo_move_to(c, poleX + 2, top + 4);
        for (double t = 0; t <= 1.0001; t += 0.05) cairo_line_to(c, poleX + 2 + t * cw, top + 4 + wave(t));
        for (double t = 1; t >= -0.0001; t -= 0.05)
            cairo_line_to(c, poleX + 2 + t * cw, top + 4 + ch + wave(t) * 1.1);
        cairo_close_path(c);
    };
    cairo_save(cr);
    cloth(cr);
    cairo_clip(cr);
    setColour(cr, hex(0xc9302a));
    cairo_paint(cr);
    // light and shade bands that travel with the wave
    for (double t = 0; t < 1; t += 0.02) {
        double shade = std::cos(t * 2.2 * M_PI - phase) * std::pow(t, 0.8);
        setColour(cr, shade > 0 ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, std::abs(shade) * 0.22);
        cairo_rectangle(cr, poleX + 2 + t * cw, 0, cw * 0.021, h);
        cairo_fill(cr);
    }
    // gold border stripe
    setColour(cr, hex(0xf2c04a));
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, poleX + 2, top + 4 + ch - 7);
    for (double t = 0; t <= 1.0001; t += 0.05)
        cairo_line_to(cr, poleX + 2 + t * cw, top + 4 + ch - 7 + wave(t) * 1.05);
    cairo_stroke(cr);
    cairo_restore(cr);
    cloth(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // a small star by the pole; the middle of the cloth carries the player's points and level
    double ex = poleX + 2 + cw * 0.13;
    star(cr, ex, top + 4 + ch * 0.3 + wave(0.13), ch * 0.16, ch * 0.07, 5);
    flatFill(cr, hex(0xf2c04a), 1.4);
}

// Only adds the shield outline to the path; the caller fills or strokes it. It is 2 * s wide, and
// its point is at cy + 1.35 * s, so it reaches further below the centre than above it. Callers
// therefore place cy above the middle of their frame.
void shieldShape(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s, cy - s);
    cairo_curve_to(cr, cx - s * 0.3, cy - s * 1.15, cx + s * 0.3, cy - s * 1.15, cx + s, cy - s);
    cairo_line_to(cr, cx + s, cy + s * 0.1);
    cairo_curve_to(cr, cx + s, cy + s * 0.8, cx + s * 0.3, cy + s * 1.15, cx, cy + s * 1.35);
    cairo_curve_to(cr, cx - s * 0.3, cy + s * 1.15, cx - s, cy + s * 0.8, cx - s, cy + s * 0.1);
    cairo_close_path(cr);
}

// A battle strip: the side's cloth sliding in from the screen edge under its dice, pointed at
// its inner end, carrying the family pattern and emblem at the outer end.
void battleStrip(cairo_t* cr, double w, double h, int key) {
    const Family& f = family(key);
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, 0, 6);
        cairo_line_to(c, w - 40, 6);
        cairo_line_to(c, w - 4, h / 2);
        cairo_line_to(c, w - 40, h - 8);
        cairo_line_to(c, 0, h - 8);
        cairo_close_path(c);
    };
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            shape(c);
            cairo_fill(c);
        },
        2, 4, 5, 0.45);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb a = lighter(f.base, 0.25), b = darker(f.base, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    pattern(cr, key, 0, 0, w, h, 22);
    cairo_restore(cr);
    shape(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, 11);
    cairo_line_to(cr, w - 44, 11);
    setColour(cr, hex(0xf2c04a), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    emblem(cr, key, w - 62, h / 2 - 1, 17, f.emblemInk, true);
}

void arrowUp(cairo_t* cr, double w, double h) {
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            cairo_move_to(c, w / 2, 3);
            cairo_line_to(c, w - 3, h * 0.5);
            cairo_line_to(c, w * 0.68, h * 0.5);
            cairo_line_to(c, w * 0.68, h - 4);
            cairo_line_to(c, w * 0.32, h - 4);
            cairo_line_to(c, w * 0.32, h * 0.5);
            cairo_line_to(c, 3, h * 0.5);
            cairo_close_path(c);
            cairo_fill(c);
        },
        2, 2, 4, 0.4);
    cairo_move_to(cr, w / 2, 3);
    cairo_line_to(cr, w - 3, h * 0.5);
    cairo_line_to(cr, w * 0.68, h * 0.5);
    cairo_line_to(cr, w * 0.68, h - 4);
    cairo_line_to(cr, w * 0.32, h - 4);
    cairo_line_to(cr, w * 0.32, h * 0.5);
    cairo_line_to(cr, 3, h * 0.5);
    cairo_close_path(cr);
    shadedFill(cr, hex(0x6ccf3a), 0, 0, w, h, 2.5, 0.35, 0.25);
}

void pointingHand(cairo_t* cr, double w, double h) {
    // A white cartoon glove pointing straight down at the thing to tap.
    const Rgb glove = hex(0xfdf8ee);
    double cx = w / 2;
    auto shape = [&](cairo_t* c) {
        roundedRect(c, cx - 8, 34, 16, h - 40, 8);  // index finger
        roundedRect(c, cx - 21, 12, 40, 34, 13);    // back of the hand
    };
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            shape(c);
            cairo_fill(c);
        },
        3, 4, 5, 0.45);
    roundedRect(cr, cx - 8, 34, 16, h - 40, 8);
    shadedFill(cr, glove, cx - 8, 34, cx + 8, h, 2.6, 0.2, 0.12);
    roundedRect(cr, cx - 21, 12, 40, 34, 13);
    shadedFill(cr, glove, cx - 21, 12, cx + 19, 46, 2.6, 0.2, 0.12);
    // curled fingers along the right, thumb on the left
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, cx + 4, 24 + i * 7.5, 17, 8.5, 4.2);
        shadedFill(cr, glove, cx + 4, 24, cx + 21, 48, 2, 0.2, 0.15);
    }
    roundedRect(cr, cx - 25, 20, 12, 20, 6);
    shadedFill(cr, glove, cx - 25, 20, cx - 13, 40, 2, 0.2, 0.15);
    // stitching on the back of the glove
    setColour(cr, hex(0xb8ab98));
    cairo_set_line_width(cr, 1.4);
    for (double x : {cx - 8.0, cx - 2.0}) {
        cairo_move_to(cr, x, 17);
        cairo_line_to(cr, x, 28);
    }
    cairo_stroke(cr);
    // cuff
    roundedRect(cr, cx - 20, 2, 40, 12, 5);
    shadedFill(cr, hex(0xf2b630), cx - 20, 2, cx + 20, 14, 2.2);
}

// Answers the caption's font size: `size`, or by default as much as the plate's height holds well.
double captionPlate(cairo_t* cr, double w, double h, const std::string& s, Rgb base, double size = 0) {
    roundedRect(cr, 4, 4, w - 8, h - 10, (h - 10) / 2);
    shadedFill(cr, base, 4, 4, 4, h, 2.4, 0.25, 0.25);
    if (size <= 0) size = (h - 10) * 0.58;
    text(cr, s, w / 2, h / 2 - 2, {size, tone::cream, 3.5});
    return size;
}

// Answers the caption's font size.
double kindPlate(cairo_t* cr, double w, double h, const std::string& caption, int kind) {
    roundedRect(cr, 4, 4, w - 8, h - 10, 14);
    Rgb base = kind == 0 ? hex(0x8c8478) : kind == 1 ? hex(0x4f78a8) : hex(0xc07a2a);
    shadedFill(cr, base, 4, 4, w, h, 2.5, 0.25, 0.25);
    gloss(cr, 4, 4, w - 8, h - 10, 14, 0.25);
    // The icon stands clear of the set-up screen's left arrow, which overlaps the plate's end.
    double iconX = 84, cy = h / 2 - 2;
    cairo_arc(cr, iconX, cy, 22, 0, 2 * M_PI);
    flatFill(cr, darker(base, 0.35), 2);
    if (kind == 0) {
        cairo_arc(cr, iconX, cy, 12, 0, 2 * M_PI);
        setColour(cr, tone::cream, 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, iconX - 9, cy + 9);
        cairo_line_to(cr, iconX + 9, cy - 9);
        cairo_stroke(cr);
    } else if (kind == 1) {
        cairo_save(cr);
        cairo_arc(cr, iconX, cy, 21, 0, 2 * M_PI);
        cairo_clip(cr);
        automaton(cr, 1, iconX, cy + 2, 13, false);
        cairo_restore(cr);
    } else {
        cairo_save(cr);
        cairo_arc(cr, iconX, cy, 21, 0, 2 * M_PI);
        cairo_clip(cr);
        commander(cr, 1, iconX, cy + 4, 12, false);
        cairo_restore(cr);
    }
    const double size = 28;
    text(cr, caption, (w + 70) / 2, cy, {size, tone::cream, 4});
    return size;
}

// An unchosen plate has the same height but starts 3 units lower and has no gloss, so the chosen
// one looks raised. The chevrons stay at the same height in both states.
void speedItem(cairo_t* cr, double w, double h, int chevrons, bool chosen) {
    Rgb base = chosen ? hex(0xe8a82a) : hex(0x8c7a62);
    roundedRect(cr, 5, chosen ? 4 : 7, w - 10, h - 12, 12);
    shadedFill(cr, base, 5, 4, w, h, 2.5, 0.3, 0.25);
    if (chosen) gloss(cr, 5, 4, w - 10, h - 12, 12, 0.35);
    // The row is centred from its total width. For three chevrons in a 92 wide frame the total is
    // 47 and x0 is 26.5, so they start at 26.5, 39.5 and 52.5 and the last tip is at 64.5.
    double total = chevrons * 13 + 8;
    double x0 = w / 2 - total / 2 + 4, cy = h / 2 - 1;
    for (int i = 0; i < chevrons; ++i) {
        double x = x0 + i * 13;
        cairo_move_to(cr, x, cy - 11);
        cairo_line_to(cr, x + 12, cy);
        cairo_line_to(cr, x, cy + 11);
        cairo_close_path(cr);
        flatFill(cr, chosen ? tone::cream : hex(0xd8cfc0), 1.8);
    }
}

// Answers the caption's font size.
double difficultyItem(cairo_t* cr, double w, double h, const std::string& caption, int skulls, bool chosen) {
    Rgb base = chosen ? (skulls == 1   ? hex(0x5cae3a)
                         : skulls == 2 ? hex(0xe8a82a)
                         : skulls == 3 ? hex(0xc9432f)
                                       : hex(0x6b3a9c))
                      : hex(0x8c7a62);
    roundedRect(cr, 5, chosen ? 4 : 7, w - 10, h - 12, 14);
    shadedFill(cr, base, 5, 4, w, h, 2.5, 0.3, 0.25);
    if (chosen) gloss(cr, 5, 4, w - 10, h - 12, 14, 0.35);
    // Shown at 0.62 on the set-up screen: the caption is as large as the pill holds beside its
    // ticks (36 px, 22 units, where it fits), so it reads on a long phone.
    const double ticksEnd = 16 + (skulls - 1) * 7 + 4, room = w - 10 - ticksEnd - 8;
    double size = 36;
    while (size > 26 && textWidth(cr, caption, size) > room) size -= 1;
    text(cr, caption, ticksEnd + 4 + room / 2, h / 2 - 1, {size, chosen ? tone::cream : hex(0xe8e0d0), 3.5});
    // swords to count the difficulty, so the choice reads without its colour
    for (int i = 0; i < skulls; ++i) {
        double sx = 16 + i * 7, sy = h / 2 - 1;
        cairo_move_to(cr, sx, sy - 10);
        cairo_line_to(cr, sx, sy + 10);
        setColour(cr, outline());
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_move_to(cr, sx, sy - 10);
        cairo_line_to(cr, sx, sy + 10);
        setColour(cr, tone::cream);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    return size;
}

void toggleIcon(cairo_t* cr, double s, bool music, bool off) {
    roundButton(cr, s, off ? hex(0x8c7a62) : hex(0x3d82c8), false,
                [&](cairo_t* c, double cx, double cy, double r) {
                    if (music)
                        iconNote(c, cx, cy, r * 1.05);
                    else
                        iconSpeaker(c, cx, cy, r * 1.05);
                    if (off) iconSlash(c, cx, cy, r * 1.1);
                });
}

// Round icon buttons come in a default and a pressed ("_1") frame, in sheet order.
struct RoundButtonLook {
    const char* name;
    Rgb base;
    IconFn icon;
};

// Adds two frames per look, the plain one directly followed by its "_1" twin. The paint function
// captures by copy, which copies the whole look and not the reference to it, so it does not depend
// on the list, which is gone once the call ends.
void addRoundButtons(Sheet& s, int size, std::initializer_list<RoundButtonLook> looks) {
    for (const RoundButtonLook& b : looks)
        for (int pressed = 0; pressed <= 1; ++pressed)
            s.add(std::string(b.name) + (pressed ? "_1" : ""), size, size,
                  [=](cairo_t* cr, double w, double) { roundButton(cr, w, b.base, pressed, b.icon); });
}

// The frames of the forts of every colour and the troop and dice frames, in the order the sheet packs them.
void addFortFrames(Sheet& s) {
    // Forts: every colour family of every building.
    for (int key = 1; key <= 6; ++key)
        for (int picture = 1; picture <= 8; ++picture)
            s.add(family(key).word + "00" + std::to_string(picture), fortFrameSize, fortFrameSize,
                  [=](cairo_t* cr, double, double) { drawFort(cr, picture, key); });

    for (int n = 1; n <= 10; ++n)
        s.add("score_" + std::to_string(n), 46, 34, [=](cairo_t* cr, double w, double h) {
            troopPlaque(cr, w, h, std::to_string(n), tone::cream);
        });
    s.add("what", 46, 34, [](cairo_t* cr, double w, double h) { troopPlaque(cr, w, h, "?", hex(0xf2c04a)); });
    for (int v = 1; v <= 6; ++v)
        s.add("s_" + std::to_string(v), 58, 58, [=](cairo_t* cr, double w, double) { dieFace(cr, w, v); });

    s.add("numBg", 96, 76, [](cairo_t* cr, double w, double h) {
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                shieldShape(c, w / 2, h * 0.4, h * 0.36);
                cairo_fill(c);
            },
            2, 3, 5, 0.5);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.42);
        cairo_scale(cr, 1.35, 1);
        shieldShape(cr, 0, 0, h * 0.36);
        cairo_restore(cr);
        shadedFill(cr, hex(0x4a3020), 0, 0, w, h, 2.5, 0.2, 0.3);
    });
    s.add("dun", 84, 96, [](cairo_t* cr, double w, double h) {
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                shieldShape(c, w / 2, h * 0.4, w * 0.38);
                cairo_fill(c);
            },
            3, 4, 5, 0.5);
        shieldShape(cr, w / 2, h * 0.4, w * 0.38);
        shadedFill(cr, hex(0xb8c0ca), 0, 0, w, h, 3, 0.4, 0.25);
        shieldShape(cr, w / 2, h * 0.42, w * 0.28);
        shadedFill(cr, hex(0x3d82c8), 0, 0, w, h, 2, 0.3, 0.25);
        cairo_move_to(cr, w / 2, h * 0.14);
        cairo_line_to(cr, w / 2, h * 0.8);
        cairo_move_to(cr, w * 0.25, h * 0.38);
        cairo_line_to(cr, w * 0.75, h * 0.38);
        setColour(cr, hex(0xf2c04a));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    });
    s.add("up", 40, 52, [](cairo_t* cr, double w, double h) { arrowUp(cr, w, h); });
    for (int v = 1; v <= 4; ++v)
        s.add("fly_0" + std::to_string(v), 34, 34,
              [=](cairo_t* cr, double w, double h) { coin(cr, w / 2 - 1, h / 2 - 1, 14, v); });
    for (int key = 1; key <= 6; ++key)
        s.add("game_tools_" + std::to_string(key), 760, 74,
              [=](cairo_t* cr, double w, double h) { battleStrip(cr, w, h, key); });
}

// The frames of the match screen, in the order the sheet packs them.
void addMatchHudFrames(Sheet& s) {
    // Match HUD.
    s.add("bar", 1136, 44, [](cairo_t* cr, double w, double h) { woodBar(cr, w, h, 0.96); });
    // The score band reaches below the score numbers (their 38-unit line starts 63 units down),
    // so white digits never stand on bare snow or sand.
    s.add("bar_1", 1136, 116, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h - 6);
        setColour(cr, hex(0x2a1a10), 0.55);
        cairo_fill(cr);
        cairo_move_to(cr, 0, h - 5);
        cairo_line_to(cr, w, h - 5);
        setColour(cr, hex(0xf2c04a), 0.7);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    s.add("specialHelp", 150, 48, [](cairo_t* cr, double w, double h) {
        ribbon(cr, w, h, hex(0x5cae3a), "+10", 24);
        iconSwords(cr, 34, h / 2 - 4, 12);
    });
    s.add("q_25", portraitW, portraitH, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 4, 0);
        cairo_line_to(cr, w - 4, 0);
        cairo_line_to(cr, w - 4, h - 20);
        cairo_line_to(cr, w / 2, h - 3);
        cairo_line_to(cr, 4, h - 20);
        cairo_close_path(cr);
        setColour(cr, hex(0x1a1008), 0.45);
        cairo_fill(cr);
    });
    s.add("player_0", portraitW, portraitH,
          [](cairo_t* cr, double, double) { playerPortrait(cr, 1, 1, false); });
    for (int k = 1; k <= 5; ++k)
        s.add("player_" + std::to_string(k), portraitW, portraitH,
              [=](cairo_t* cr, double, double) { playerPortrait(cr, k + 1, k + 1, false); });
    s.add("player_lose", portraitW, portraitH,
          [](cairo_t* cr, double, double) { playerPortrait(cr, 1, 1, true); });
    for (int k = 1; k <= 5; ++k)
        s.add("robot_" + std::to_string(k), portraitW, portraitH,
              [=](cairo_t* cr, double, double) { robotPortrait(cr, k + 1, k, false); });
    s.add("robot_lose", portraitW, portraitH,
          [](cairo_t* cr, double, double) { robotPortrait(cr, 1, 1, true); });
    for (int pressed = 0; pressed <= 1; ++pressed)
        s.add(pressed ? "btn_pause_1" : "btn_pause", 84, 84,
              [=](cairo_t* cr, double w, double) { roundButton(cr, w, hex(0x8a5a30), pressed, iconPause); });
    s.add("btn_add", 104, 104, [](cairo_t* cr, double w, double) {
        roundButton(cr, w, hex(0xe8a82a), false, [](cairo_t* c, double cx, double cy, double r) {
            iconHelmet(c, cx - r * 0.1, cy + r * 0.1, r * 1.1, true);
        });
    });
}

// The frames of the tutorial, in the order the sheet packs them.
void addTutorialFrames(Sheet& s) {
    // Tutorial.
    s.add("btn_help", 64, 92, [](cairo_t* cr, double w, double h) { pointingHand(cr, w, h); });
    s.add("help_bg", 720, 150, [](cairo_t* cr, double w, double h) {
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                roundedRect(c, 6, 6, w - 12, h - 14, 20);
                cairo_fill(c);
            },
            3, 5, 6, 0.5);
        // Parchment: the lesson's text takes the plain text brown, which a dark panel swallows.
        roundedRect(cr, 6, 6, w - 12, h - 14, 20);
        shadedFill(cr, tone::parchment, 6, 6, w, h, 3, 0.15, 0.2);
        roundedRect(cr, 12, 12, w - 24, h - 26, 15);
        setColour(cr, hex(0x8a5640), 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

// The frames of the main menu, in the order the sheet packs them.
void addMenuFrames(Sheet& s) {
    // Main menu.
    for (int f = 1; f <= 10; ++f)
        s.add("flag_" + std::to_string(f), 150, 130,
              [=](cairo_t* cr, double w, double h) { flagFrame(cr, w, h, f - 1); });
    s.add("btn_start", 440, 70, [](cairo_t* cr, double w, double h) {
        // On a dark plate of its own: the menu's hills behind it are as light as the cream.
        roundedRect(cr, 40, 4, w - 80, h - 8, (h - 8) / 2);
        setColour(cr, hex(0x2e1c10), 0.82);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0xe8c890), 0.9);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        text(cr, "Tap to Start", w / 2, h / 2, {40, tone::cream, 5});
    });
    addRoundButtons(s, 110,
                    {{"btn_moregame", hex(0x9044bf), iconGrid},
                     {"btn_option", hex(0x8a5a30), iconGear},
                     {"btn_gamecenter", hex(0x3d82c8), iconPodium},
                     {"googleplay", hex(0x46a834), iconTrophy},
                     {"btn_facebook", hex(0x2c6fd8), iconPeople}});
}

// The frames of the map chooser, in the order the sheet packs them.
void addChooserFrames(Sheet& s) {
    // Map chooser.
    for (int pressed = 0; pressed <= 1; ++pressed) {
        s.add(pressed ? "mapselect_icon_1" : "mapselect_icon", 72, 80, [=](cairo_t* cr, double w, double h) {
            // a banner pin planted in the world map
            double cx = w / 2, base = h - 6;
            cairo_save(cr);
            cairo_translate(cr, cx, base);
            cairo_scale(cr, 1, 0.35);
            cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, outline(), 0.35);
            cairo_fill(cr);
            double lift = pressed ? 2 : 0;
            cairo_move_to(cr, cx, base + lift);
            cairo_curve_to(cr, cx - 8, base - 20, cx - 26, base - 30, cx - 26, base - 48);
            cairo_arc(cr, cx, base - 48, 26, M_PI, 2 * M_PI);
            cairo_curve_to(cr, cx + 26, base - 30, cx + 8, base - 20, cx, base + lift);
            cairo_close_path(cr);
            shadedFill(cr, pressed ? darker(tone::red, 0.2) : tone::red, cx - 26, base - 74, cx + 26, base,
                       2.5);
            cairo_arc(cr, cx, base - 48, 16, 0, 2 * M_PI);
            flatFill(cr, tone::cream, 2);
            // a little keep: the pin marks a battlefield
            double tx = cx, ty = base - 40;
            cairo_move_to(cr, tx - 8, ty);
            cairo_line_to(cr, tx - 8, ty - 14);
            for (int i = 0; i < 3; ++i) {
                double mx = tx - 8 + i * 6;
                cairo_line_to(cr, mx, ty - 17);
                cairo_line_to(cr, mx + 4, ty - 17);
                cairo_line_to(cr, mx + 4, ty - 14);
                if (i < 2) cairo_line_to(cr, mx + 6, ty - 14);
            }
            cairo_line_to(cr, tx + 8, ty);
            cairo_close_path(cr);
            flatFill(cr, hex(0x8a5a30), 1.6);
            cairo_move_to(cr, tx - 3, ty);
            cairo_line_to(cr, tx - 3, ty - 5);
            cairo_arc(cr, tx, ty - 5, 3, M_PI, 2 * M_PI);
            cairo_line_to(cr, tx + 3, ty);
            cairo_close_path(cr);
            setColour(cr, outline());
            cairo_fill(cr);
        });
        s.add(pressed ? "mapselect_icon1_1" : "mapselect_icon1", 96, 100,
              [=](cairo_t* cr, double w, double h) {
                  roundButton(cr, w, hex(0x46a834), pressed, [](cairo_t* c, double cx, double cy, double r) {
                      text(c, "?", cx, cy, {r * 2.4, tone::cream, 4});
                  });
                  ribbon(cr, w, 30, hex(0xe8a82a), "Learn", 16);
                  (void)h;
              });
    }
    s.add("point_select", 26, 26, [](cairo_t* cr, double w, double) {
        cairo_arc(cr, w / 2, w / 2, 8, 0, 2 * M_PI);
        flatFill(cr, hex(0x8c7a62), 2.2);
    });
    s.add("point_empty", 26, 26, [](cairo_t* cr, double w, double) {
        cairo_arc(cr, w / 2, w / 2, 11, 0, 2 * M_PI);
        shadedFill(cr, hex(0xf2c04a), 0, 0, w, w, 2.2, 0.4, 0.2);
        cairo_arc(cr, w / 2 - 3, w / 2 - 3, 3, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    });
    for (int pressed = 0; pressed <= 1; ++pressed) {
        s.add(pressed ? "btn_next_1" : "btn_next", 240, 84, [=](cairo_t* cr, double w, double h) {
            pillButton(cr, w, h, hex(0x5cae3a), pressed, "Next", iconPlay);
        });
        s.add(pressed ? "enemies_back_1" : "enemies_back", 96, 96,
              [=](cairo_t* cr, double w, double) { roundButton(cr, w, hex(0x8a5a30), pressed, iconBack); });
    }
    for (int right = 0; right <= 1; ++right)
        s.add(right ? "right" : "left", 64, 84, [=](cairo_t* cr, double w, double h) {
            double d = right ? 1 : -1, cx = w / 2, cy = h / 2;
            auto shape = [&](cairo_t* c) {
                cairo_move_to(c, cx + d * 24, cy);
                cairo_line_to(c, cx - d * 16, cy - 34);
                cairo_line_to(c, cx - d * 16, cy - 14);
                cairo_line_to(c, cx - d * 26, cy - 14);
                cairo_line_to(c, cx - d * 26, cy + 14);
                cairo_line_to(c, cx - d * 16, cy + 14);
                cairo_line_to(c, cx - d * 16, cy + 34);
                cairo_close_path(c);
            };
            softShadow(
                cr, int(w), int(h),
                [&](cairo_t* c) {
                    shape(c);
                    cairo_fill(c);
                },
                2, 3, 4, 0.45);
            shape(cr);
            shadedFill(cr, hex(0xf2b630), 0, 0, w, h, 2.8, 0.35, 0.25);
        });
}

// The frames of the encounter set-up, in the order the sheet packs them.
void addSetupFrames(Sheet& s) {
    // Encounter set-up. Each frame notes its caption's size: the set-up's test reads how high
    // every line stands on a phone.
    const char* kinds[] = {"enemies_none", "enemies_computer", "enemies_player"};
    const char* kindCaptions[] = {"Empty", "Computer", "Player"};
    double px = 0;
    for (int kind = 0; kind < 3; ++kind) {
        s.add(kinds[kind], 320, 72,
              [&](cairo_t* cr, double w, double h) { px = kindPlate(cr, w, h, kindCaptions[kind], kind); });
        s.setCaption(kinds[kind], px);
    }
    for (int pressed = 0; pressed <= 1; ++pressed) {
        const char* name = pressed ? "enemies_start_1" : "enemies_start";
        s.add(name, 260, 90, [&](cairo_t* cr, double w, double h) {
            px = pillButton(
                cr, w, h, hex(0xc9432f), pressed, "Battle!",
                [](cairo_t* c, double cx, double cy, double r) { iconSwords(c, cx, cy, r * 1.1); });
        });
        s.setCaption(name, px);
    }
    s.add("enemies_help", 250, 130, [](cairo_t* cr, double w, double h) {
        // The hint stock. The set-up screen writes two figures over it, 40 left of and 50 right
        // of the centre: the wins still needed (small) between "Next in" and "wins", and the
        // hints held (large) right of the helmet's "x". Both spots stay bare parchment, light
        // enough for the figures' plain brown to read.
        roundedRect(cr, 6, 6, w - 12, h - 14, 16);
        shadedFill(cr, tone::parchment, 6, 6, w, h, 2.5, 0.15, 0.2);
        roundedRect(cr, 11, 11, w - 22, h - 24, 12);
        setColour(cr, hex(0x8a5640), 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const Rgb ink = hex(0x5a3a24);
        // Shown at full size: captions of 23 px stand 2.5 mm high on a long phone.
        text(cr, "Mercenaries", w / 2, 22, {23, tone::gold, 3});
        text(cr, "Next in", 85, 45, {23, ink, 0, ink, false});
        text(cr, "wins", 85, 103, {23, ink, 0, ink, false});
        iconHelmet(cr, 134, 66, 14, false);
        text(cr, "x", 155, 70, {23, ink, 0, ink, false});
        text(cr, "held", 175, 103, {23, ink, 0, ink, false});
    });
    s.setCaption("enemies_help", 23);
    const char* difficulties[] = {"btn_easy", "btn_normal", "btn_hard", "btn_expert"};
    const char* difficultyCaptions[] = {"Easy", "Normal", "Hard", "Expert"};
    for (int i = 0; i < 4; ++i)
        for (int chosen = 0; chosen <= 1; ++chosen) {
            const std::string name = std::string(difficulties[i]) + (chosen ? "" : "_1");
            s.add(name, 170, 70, [&](cairo_t* cr, double w, double h) {
                px = difficultyItem(cr, w, h, difficultyCaptions[i], i + 1, chosen);
            });
            s.setCaption(name, px);
        }
    // Shown at 0.62 under the difficulty items: a caption of 34 px has a line 2.5 mm high on a
    // long phone, as the items' own captions do.
    const char* scores[] = {"+score", "-score"};
    const char* scoreCaptions[] = {"+ Points", "- Points"};
    const Rgb scoreColours[] = {hex(0x5cae3a), hex(0xc9432f)};
    for (int i = 0; i < 2; ++i) {
        s.add(scores[i], 180, 56, [&](cairo_t* cr, double w, double h) {
            px = captionPlate(cr, w, h, scoreCaptions[i], scoreColours[i], 34);
        });
        s.setCaption(scores[i], px);
    }
}

// The frames of the result overlay, in the order the sheet packs them.
void addResultFrames(Sheet& s) {
    // Result overlay.
    s.add("result_bg", 600, 440,
          [](cairo_t* cr, double w, double h) { panel(cr, 10, 10, w - 24, h - 26, 18); });
    s.add("victory", 420, 104,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, hex(0xe8a82a), "Victory!", 50); });
    s.add("failure", 420, 104,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, hex(0x6a6e78), "Defeat", 50); });
    for (int v = 1; v <= 2; ++v) {
        s.add("result_win" + std::to_string(v), 240, 170, [=](cairo_t* cr, double w, double h) {
            // the winning fort with a raised flag (citadel or pagoda)
            cairo_save(cr);
            cairo_arc(cr, w / 2, h / 2 + 6, 76, 0, 2 * M_PI);
            cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 4, w / 2, h / 2, 80);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.5, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            for (int i = 0; i < 12; ++i) {
                double a = i * M_PI / 6 + v;
                cairo_move_to(cr, w / 2, h / 2);
                cairo_line_to(cr, w / 2 + 120 * std::cos(a - 0.08), h / 2 + 120 * std::sin(a - 0.08));
                cairo_line_to(cr, w / 2 + 120 * std::cos(a + 0.08), h / 2 + 120 * std::sin(a + 0.08));
                cairo_close_path(cr);
            }
            setColour(cr, {1, 0.92, 0.6}, 0.35);
            cairo_fill(cr);
            cairo_translate(cr, w / 2 - 72, h / 2 - 84);
            cairo_scale(cr, 1.5, 1.5);
            // In no side's colours: the same picture follows every winner's banner.
            drawFort(cr, v == 1 ? 3 : 4, 0);  // citadel, pagoda
            cairo_restore(cr);
        });
        s.add("result_lose" + std::to_string(v), 240, 170, [=](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            cairo_translate(cr, w / 2 - 72, h / 2 - 80);
            cairo_scale(cr, 1.5, 1.5);
            drawFort(cr, v == 1 ? 2 : 7, 0);  // keep, gatehouse
            cairo_restore(cr);
            // smoke and a white flag over the lost fort
            Rng rng(uint64_t(v) * 77);
            for (int i = 0; i < 9; ++i) {
                cairo_arc(cr, w / 2 + rng.range(-50, 50), rng.range(10, 70), rng.range(10, 22), 0, 2 * M_PI);
                setColour(cr, hex(0x4a4440), 0.45);
                cairo_fill(cr);
            }
            cairo_move_to(cr, w * 0.72, h - 20);
            cairo_line_to(cr, w * 0.72, 30);
            setColour(cr, outline());
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            cairo_move_to(cr, w * 0.72, 32);
            cairo_curve_to(cr, w * 0.8, 26, w * 0.84, 40, w * 0.92, 34);
            cairo_line_to(cr, w * 0.92, 62);
            cairo_curve_to(cr, w * 0.84, 68, w * 0.8, 54, w * 0.72, 60);
            cairo_close_path(cr);
            flatFill(cr, hex(0xf4f0e8), 2);
        });
    }
    s.add("result_level", 140, 44,
          [](cairo_t* cr, double w, double h) { captionPlate(cr, w, h, "Level", hex(0x8a5a30)); });
    for (int key = 1; key <= 6; ++key)
        s.add("result_player" + std::to_string(key), 300, 70, [=](cairo_t* cr, double w, double h) {
            ribbon(cr, w, h, family(key).base, "", 28);
            emblem(cr, key, 58, h / 2 - 6, 14, family(key).emblemInk, true);
            text(cr, family(key).caption + " wins!", w / 2 + 16, h / 2 - 6, {28, tone::cream, 4.5});
        });
    addRoundButtons(s, 104,
                    {{"result_restart", hex(0x5cae3a), iconRestart},
                     {"result_map", hex(0xe8a82a), iconMap},
                     {"result_menu", hex(0x8a5a30), iconHouse},
                     {"result_gamecenter", hex(0x3d82c8), iconPodium},
                     {"result_googleplay", hex(0x46a834), iconTrophy}});
    s.add("banner_background", 380, 64, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 4, 4, w - 8, h - 10, (h - 10) / 2);
        shadedFill(cr, hex(0x4a3020), 4, 4, 4, h, 2.5, 0.2, 0.2);
    });
    s.add("banner_bg", 324, 36, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        flatFill(cr, hex(0x1f140c), 2.2);
    });
    const std::pair<const char*, Rgb> strips[] = {
        {"banner_reduce", hex(0xd8402a)}, {"banner_add", hex(0x6ccf3a)}, {"banner_front", hex(0xf2b630)}};
    for (const auto& [name, colour] : strips)
        s.add(name, 300, 26, [c = colour](cairo_t* cr, double w, double h) {
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            Rgb a = lighter(c, 0.35), b = darker(c, 0.25);
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 0.5, c.r, c.g, c.b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            setColour(cr, {1, 1, 1}, 0.25);
            for (double x = -h; x < w; x += 18) {
                cairo_move_to(cr, x, h);
                cairo_line_to(cr, x + 8, h);
                cairo_line_to(cr, x + 8 + h, 0);
                cairo_line_to(cr, x + h, 0);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        });
    s.add("banner_level", 104, 104, [](cairo_t* cr, double w, double) {
        double c = w / 2;
        softShadow(
            cr, int(w), int(w),
            [&](cairo_t* x) {
                star(x, c, c, 48, 38, 12);
                cairo_fill(x);
            },
            2, 3, 5, 0.5);
        star(cr, c, c, 48, 38, 12);
        shadedFill(cr, hex(0xe8a82a), 0, 0, w, w, 2.5, 0.35, 0.25);
        cairo_arc(cr, c, c, 31, 0, 2 * M_PI);
        shadedFill(cr, hex(0x8e1d16), 0, 0, w, w, 2.2, 0.2, 0.3);
    });
    // The badge's text (size 40, at the frame's centre) sits in the middle of the bubble; the
    // badge rides below the level bar, so its tail rises from the bubble's top towards the bar.
    s.add("banner_score", 150, 88, [](cairo_t* cr, double w, double h) {
        const double top = 14, bottom = h - 4;
        softShadow(
            cr, int(w), int(h),
            [&](cairo_t* c) {
                roundedRect(c, 4, top, w - 8, bottom - top, 14);
                cairo_fill(c);
            },
            2, 3, 4, 0.45);
        roundedRect(cr, 4, top, w - 8, bottom - top, 14);
        shadedFill(cr, hex(0xfff2c8), 4, top, w, bottom, 2.4, 0.3, 0.15);
        cairo_move_to(cr, 14, top + 3);
        cairo_line_to(cr, 24, top - 10);
        cairo_line_to(cr, 34, top + 3);
        flatFill(cr, hex(0xfff2c8), 2);
    });
}

// The frames of the pause, resume and options overlays, in the order the sheet packs them.
void addOverlayFrames(Sheet& s) {
    // Pause, resume and options overlays.
    // Wide enough at 0.7 for the resume prompt's two buttons side by side under its 360-unit text.
    s.add("help_arms_bg", 800, 640,
          [](cairo_t* cr, double w, double h) { panel(cr, 10, 10, w - 24, h - 26, 18); });
    for (int pressed = 0; pressed <= 1; ++pressed) {
        s.add(pressed ? "help_arms_close_1" : "help_arms_close", 80, 80,
              [=](cairo_t* cr, double w, double) { roundButton(cr, w, hex(0xc9432f), pressed, iconCross); });
        s.add(pressed ? "btn_resume_1" : "btn_resume", 320, 82, [=](cairo_t* cr, double w, double h) {
            pillButton(cr, w, h, hex(0x5cae3a), pressed, "Resume", iconPlay);
        });
        s.add(pressed ? "btn_restart_1" : "btn_restart", 320, 82, [=](cairo_t* cr, double w, double h) {
            pillButton(cr, w, h, hex(0xc9432f), pressed, "Give Up", iconFlag);
        });
        s.add(pressed ? "btn_menu_1" : "btn_menu", 320, 82, [=](cairo_t* cr, double w, double h) {
            pillButton(cr, w, h, hex(0x3d82c8), pressed, "Menu", iconHouse);
        });
    }
    s.add("imgSpeed", 260, 48, [](cairo_t* cr, double w, double h) {
        text(cr, "Game Speed", w / 2, h / 2, {32, hex(0x8a5640), 0, outline(), false});
    });
    for (int n = 1; n <= 3; ++n)
        for (int chosen = 0; chosen <= 1; ++chosen)
            s.add("btn" + std::to_string(n) + (chosen ? "" : "_1"), 92, 72,
                  [=](cairo_t* cr, double w, double h) { speedItem(cr, w, h, n, chosen); });
    s.add("save_top", 340, 72,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, hex(0x3d82c8), "Unfinished Battle", 28); });
    for (int off = 0; off <= 1; ++off) {
        s.add(off ? "btn_music_1" : "btn_music", 128, 128,
              [=](cairo_t* cr, double w, double) { toggleIcon(cr, w, true, off); });
        s.add(off ? "btn_sound_1" : "btn_sound", 128, 128,
              [=](cairo_t* cr, double w, double) { toggleIcon(cr, w, false, off); });
    }
}

}  // namespace

// The frames of the ui sheet, screen by screen; the order is the packing order, so the frames'
// places in the sheet stay where the frame table and the pictures put them.
void buildUiSheet(Sheet& s) {
    addFortFrames(s);
    addMatchHudFrames(s);
    addTutorialFrames(s);
    addMenuFrames(s);
    addChooserFrames(s);
    addSetupFrames(s);
    addResultFrames(s);
    addOverlayFrames(s);
}

}  // namespace artgen
