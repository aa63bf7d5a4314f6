/*
 * Draws two kinds of bust, a human head and a visored helm, as cairo paths painted back to front.
 * Both public functions measure from the head centre and scale every shape by r, so another size
 * needs no other numbers. The commander function settles the race and greys skin and hair once,
 * then hands the same centre and radius to the head, eyes, mouth and headgear helpers in turn,
 * while automaton paints everything in one body. Later shapes cover earlier ones, so the call
 * order is part of the drawing. Defeat shows through greyed colours and through different strokes
 * for the features.
 */
#include "Faces.h"

#include <array>
#include <cmath>

#include "Paint.h"

namespace artgen {
namespace {

struct Look {
    Rgb skin, hair;
};

// Indexed by race - 1, so the row order must match the case numbers in hatOrHair: race 4 takes the
// fourth row here and the topknot there. The sixth row goes with that switch's default branch.
const std::array<Look, 6> looks = {{
    {hex(0xf3c9a0), hex(0x5a3418)},  // knight
    {hex(0xe8b48a), hex(0xc8642a)},  // northman
    {hex(0xd9a27a), hex(0x2a1a10)},  // archer
    {hex(0xf1c48e), hex(0x1c1410)},  // general
    {hex(0xc98e64), hex(0x3a2a20)},  // monk
    {hex(0xf6d0b0), hex(0x7a2e1c)},  // warrior queen
}};

// Weighs the channels by how bright they look to the eye: {1, 0, 0} gives l = 0.3 and {0, 1, 0}
// gives 0.59. The weights add up to 1, so a colour that is already grey keeps its level. Mixing at
// 0.85 and not at 1 leaves a trace of the hue.
Rgb grey(Rgb c) {
    double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return mix(c, {l, l, l}, 0.85);
}

// The step of 2 runs the body for s = -1 and s = 1 only, and multiplying an x offset by s mirrors
// it. Offsets without s, like the pupil's, go the same way in both eyes and give the face one
// direction of gaze.
void eyes(cairo_t* cr, double cx, double cy, double r, bool beaten) {
    for (int s = -1; s <= 1; s += 2) {
        double ex = cx + s * r * 0.36, ey = cy - r * 0.05;
        if (beaten) {
            setColour(cr, outline());
            cairo_set_line_width(cr, r * 0.09);
            cairo_move_to(cr, ex - r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, ex + r * 0.12, ey + r * 0.12);
            cairo_move_to(cr, ex + r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, ex - r * 0.12, ey + r * 0.12);
            cairo_stroke(cr);
        } else {
            // The scale makes an ellipse 0.13r by about 0.16r in half axes. Points enter the path
            // already transformed and the path is not part of the saved state, so the shape
            // survives the restore, while the outline drawn afterwards keeps an even width.
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_scale(cr, 1, 1.25);
            cairo_arc(cr, 0, 0, r * 0.13, 0, 2 * M_PI);
            cairo_restore(cr);
            flatFill(cr, {1, 1, 1}, r * 0.04);
            // Shifted right by 0.03r with a radius of 0.08r, the pupil reaches 0.11r sideways and
            // stays inside the white's half width of 0.13r.
            cairo_arc(cr, ex + r * 0.03, ey + r * 0.02, r * 0.08, 0, 2 * M_PI);
            setColour(cr, outline());
            cairo_fill(cr);
            cairo_arc(cr, ex + r * 0.01, ey - r * 0.03, r * 0.03, 0, 2 * M_PI);
            setColour(cr, {1, 1, 1});
            cairo_fill(cr);
        }
        // brow
        setColour(cr, outline());
        cairo_set_line_width(cr, r * 0.08);
        // Subtracting the s term gives the end nearer the nose. Beaten, that end sits 0.2r above
        // the eye centre and the outer one 0.3r, so the brow drops towards the nose; otherwise
        // 0.26r and 0.22r tilt it gently the other way.
        cairo_move_to(cr, ex - s * r * 0.17, ey - r * (beaten ? 0.2 : 0.26));
        cairo_line_to(cr, ex + s * r * 0.15, ey - r * (beaten ? 0.3 : 0.22));
        cairo_stroke(cr);
    }
}

// Angles grow clockwise on screen because y points down. From 1.15 to 1.85 pi the arc is the top
// of its circle, a frown whose crest is at cy + 0.38r; from 0.2 to 0.8 pi it is the bottom, a
// smile whose lowest point is at cy + 0.48r. The circle centres differ to keep both mouths in the
// same area.
void mouth(cairo_t* cr, double cx, double cy, double r, bool beaten) {
    setColour(cr, darker(hex(0x8a3a2a), 0.2));
    cairo_set_line_width(cr, r * 0.07);
    if (beaten) {
        cairo_arc(cr, cx, cy + r * 0.58, r * 0.2, M_PI * 1.15, M_PI * 1.85);
    } else {
        cairo_arc(cr, cx, cy + r * 0.22, r * 0.26, M_PI * 0.2, M_PI * 0.8);
    }
    cairo_stroke(cr);
}

// Takes no beaten flag: the caller passes skin that is already greyed. The ears come first because
// their centres lie on the head's edge, 0.92r out, and the head must cover their inner halves,
// leaving them to stick out to 1.12r.
void headShape(cairo_t* cr, double cx, double cy, double r, Rgb skin) {
    // ears
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * r * 0.92, cy + r * 0.05, r * 0.2, 0, 2 * M_PI);
        shadedFill(cr, skin, cx - r, cy - r, cx + r, cy + r, r * 0.06);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 0.92, 1.0);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    shadedFill(cr, skin, cx - r, cy - r, cx + r * 0.6, cy + r, r * 0.07, 0.25, 0.18);
    // cheeks
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * r * 0.5, cy + r * 0.28, r * 0.14, 0, 2 * M_PI);
        setColour(cr, hex(0xe86a5a), 0.35);
        cairo_fill(cr);
    }
    // nose
    cairo_move_to(cr, cx + r * 0.02, cy + r * 0.0);
    cairo_curve_to(cr, cx + r * 0.14, cy + r * 0.18, cx + r * 0.08, cy + r * 0.26, cx - r * 0.06,
                   cy + r * 0.24);
    setColour(cr, darker(skin, 0.35));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
}

// Expects race in 1..6, as commander leaves it, and hair already greyed when beaten; the fixed
// colours of metal and cloth are greyed here. It has to run after the face, since helms, hoods and
// beards lie over the skin.
void hatOrHair(cairo_t* cr, int race, double cx, double cy, double r, Rgb hair, bool beaten) {
    Rgb steel = beaten ? grey(hex(0xc8ccd2)) : hex(0xc8ccd2);
    Rgb red = beaten ? grey(hex(0xc9432f)) : hex(0xc9432f);
    switch (race) {
        case 1:  // knight: steel helm with nose guard and plume
            // The plume goes before the helm so that its root at cy - r disappears under the dome,
            // whose top is at cy - 1.15r.
            cairo_move_to(cr, cx + r * 0.05, cy - r * 1.0);
            cairo_curve_to(cr, cx + r * 0.4, cy - r * 1.7, cx + r * 1.2, cy - r * 1.5, cx + r * 1.25,
                           cy - r * 0.7);
            cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.1, cx + r * 0.5, cy - r * 1.0, cx + r * 0.2,
                           cy - r * 0.8);
            cairo_close_path(cr);
            flatFill(cr, red, r * 0.07);
            cairo_arc(cr, cx, cy - r * 0.15, r * 1.0, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + r * 1.0, cy - r * 0.05);
            cairo_line_to(cr, cx - r * 1.0, cy - r * 0.05);
            cairo_close_path(cr);
            shadedFill(cr, steel, cx - r, cy - r, cx + r, cy, r * 0.07);
            cairo_rectangle(cr, cx - r * 0.08, cy - r * 0.3, r * 0.16, r * 0.45);
            shadedFill(cr, steel, cx - r, cy - r, cx + r, cy, r * 0.05);
            break;
        case 2:  // northman: horned cap and a big beard
            // The beard's upper edge dips to about cy + 0.53r in the middle, just under the
            // smile's lowest point, so the mouth still shows although the beard is painted after
            // it.
            cairo_move_to(cr, cx - r * 0.75, cy + r * 0.3);
            cairo_curve_to(cr, cx - r * 0.8, cy + r * 1.3, cx + r * 0.8, cy + r * 1.3, cx + r * 0.75,
                           cy + r * 0.3);
            cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.6, cx - r * 0.4, cy + r * 0.6, cx - r * 0.75,
                           cy + r * 0.3);
            flatFill(cr, hair, r * 0.07);
            for (int s = -1; s <= 1; s += 2) {
                // Both ends of the horn's base fall inside the cap's half disc, so the cap drawn
                // after the loop hides where they are attached.
                cairo_move_to(cr, cx + s * r * 0.7, cy - r * 0.55);
                cairo_curve_to(cr, cx + s * r * 1.3, cy - r * 0.7, cx + s * r * 1.4, cy - r * 1.2,
                               cx + s * r * 1.2, cy - r * 1.55);
                cairo_curve_to(cr, cx + s * r * 1.15, cy - r * 1.05, cx + s * r * 0.9, cy - r * 0.95,
                               cx + s * r * 0.55, cy - r * 0.85);
                cairo_close_path(cr);
                shadedFill(cr, hex(0xf3ead2), cx - r, cy - r, cx + r, cy, r * 0.06);
            }
            cairo_arc(cr, cx, cy - r * 0.25, r * 0.95, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            shadedFill(cr, steel, cx - r, cy - r, cx + r, cy, r * 0.07);
            break;
        case 3:  // archer: green hood
            // One closed outline: up and over the outside of the hood, then back along the face
            // opening, whose upper edge is at cy - 0.75r. The face stays visible without cutting a
            // hole.
            cairo_move_to(cr, cx - r * 1.05, cy + r * 0.8);
            cairo_curve_to(cr, cx - r * 1.25, cy - r * 0.9, cx - r * 0.2, cy - r * 1.5, cx + r * 0.4,
                           cy - r * 1.45);
            cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.2, cx + r * 1.2, cy - r * 0.6, cx + r * 1.05,
                           cy + r * 0.8);
            cairo_curve_to(cr, cx + r * 0.9, cy - r * 0.3, cx + r * 0.5, cy - r * 0.75, cx, cy - r * 0.75);
            cairo_curve_to(cr, cx - r * 0.5, cy - r * 0.75, cx - r * 0.9, cy - r * 0.3, cx - r * 1.05,
                           cy + r * 0.8);
            shadedFill(cr, beaten ? grey(hex(0x4f8a3a)) : hex(0x4f8a3a), cx - r, cy - r, cx + r, cy + r,
                       r * 0.07);
            break;
        case 4:  // general: topknot and long moustache
            cairo_arc(cr, cx, cy - r * 0.25, r * 0.93, M_PI * 1.02, M_PI * 1.98);
            cairo_close_path(cr);
            flatFill(cr, hair, r * 0.07);
            cairo_arc(cr, cx, cy - r * 1.1, r * 0.28, 0, 2 * M_PI);
            flatFill(cr, hair, r * 0.07);
            // The band spans cy - 0.95r to cy - 0.83r and covers the place where the knot,
            // reaching down to cy - 0.82r, meets the hair, so it must follow both.
            cairo_rectangle(cr, cx - r * 0.3, cy - r * 0.95, r * 0.6, r * 0.12);
            flatFill(cr, beaten ? grey(hex(0xf2b630)) : hex(0xf2b630), r * 0.05);
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, cx, cy + r * 0.3);
                cairo_curve_to(cr, cx + s * r * 0.4, cy + r * 0.2, cx + s * r * 0.55, cy + r * 0.5,
                               cx + s * r * 0.6, cy + r * 0.85);
                setColour(cr, hair);
                cairo_set_line_width(cr, r * 0.1);
                cairo_stroke(cr);
            }
            break;
        case 5:  // monk: shaved head with a red headband
            cairo_arc(cr, cx, cy - r * 0.45, r * 0.9, M_PI * 1.1, M_PI * 1.9);
            setColour(cr, {1, 1, 1}, 0.25);
            cairo_set_line_width(cr, r * 0.1);
            cairo_stroke(cr);
            cairo_rectangle(cr, cx - r * 0.9, cy - r * 0.5, r * 1.8, r * 0.2);
            flatFill(cr, red, r * 0.05);
            for (double dx : {-0.3, 0.0, 0.3}) {
                cairo_arc(cr, cx + r * dx, cy - r * 0.72, r * 0.06, 0, 2 * M_PI);
                // The same colour value as the monk's skin in looks, darkened; a change there
                // needs the same change here.
                setColour(cr, darker(hex(0xc98e64), 0.4));
                cairo_fill(cr);
            }
            break;
        default:  // warrior queen: braid and circlet
            cairo_arc(cr, cx, cy - r * 0.2, r * 1.0, M_PI * 0.95, M_PI * 2.05);
            cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.6, cx - r * 0.3, cy - r * 0.9, cx - r * 0.9,
                           cy - r * 0.1);
            cairo_close_path(cr);
            flatFill(cr, hair, r * 0.07);
            for (int i = 0; i < 3; ++i) {
                // Centres are 0.32r apart and each bead is 0.34r across, so the three overlap
                // slightly and read as one braid.
                cairo_arc(cr, cx + r * 1.0, cy + r * (0.1 + i * 0.32), r * 0.17, 0, 2 * M_PI);
                flatFill(cr, hair, r * 0.05);
            }
            cairo_move_to(cr, cx - r * 0.7, cy - r * 0.75);
            cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.95, cx + r * 0.3, cy - r * 0.95, cx + r * 0.7,
                           cy - r * 0.75);
            setColour(cr, beaten ? grey(hex(0xf2b630)) : hex(0xf2b630));
            cairo_set_line_width(cr, r * 0.1);
            cairo_stroke(cr);
            star(cr, cx, cy - r * 0.92, r * 0.14, r * 0.06, 4);
            flatFill(cr, beaten ? grey(hex(0x5fd0e0)) : hex(0x5fd0e0), r * 0.03);
            break;
    }
}

}  // namespace

void commander(cairo_t* cr, int race, double cx, double cy, double r, bool beaten) {
    // Wraps any number into 1..6. The inner remainder can be negative in C++, hence the added 6:
    // race 0 gives -1, then 5, then 6, and race 7 gives 1. Both the table index and the switch in
    // hatOrHair rely on it.
    race = ((race - 1) % 6 + 6) % 6 + 1;
    Look look = looks[race - 1];
    Rgb skin = beaten ? grey(look.skin) : look.skin;
    Rgb hair = beaten ? grey(look.hair) : look.hair;
    // shoulders
    cairo_move_to(cr, cx - r * 1.25, cy + r * 1.9);
    cairo_curve_to(cr, cx - r * 1.2, cy + r * 0.9, cx + r * 1.2, cy + r * 0.9, cx + r * 1.25, cy + r * 1.9);
    cairo_close_path(cr);
    Rgb cloth = beaten ? grey(hex(0x8a5a34)) : hex(0x8a5a34);
    // The two races with steel headgear get a metal tone for the shoulders as well; the others
    // keep the brown cloth.
    if (race == 1 || race == 2) cloth = beaten ? grey(hex(0xaab0b8)) : hex(0xaab0b8);
    shadedFill(cr, cloth, cx - r, cy + r, cx + r, cy + 2 * r, r * 0.07);
    headShape(cr, cx, cy, r, skin);
    eyes(cr, cx, cy, r, beaten);
    mouth(cr, cx, cy, r, beaten);
    hatOrHair(cr, race, cx, cy, r, hair, beaten);
}

// Unlike race, variant is not wrapped: 1 to 4 select their own crest and any other number gets the
// pair of side fins. The beaten helm has crosses for eyes and a crack besides its greyed metal.
void automaton(cairo_t* cr, int variant, double cx, double cy, double r, bool beaten) {
    Rgb brass = beaten ? grey(hex(0xc9963a)) : hex(0xc9963a);
    Rgb iron = beaten ? grey(hex(0x8d97a3)) : hex(0x8d97a3);
    // shoulders
    cairo_move_to(cr, cx - r * 1.25, cy + r * 1.9);
    cairo_curve_to(cr, cx - r * 1.2, cy + r * 0.9, cx + r * 1.2, cy + r * 0.9, cx + r * 1.25, cy + r * 1.9);
    cairo_close_path(cr);
    shadedFill(cr, iron, cx - r, cy + r, cx + r, cy + 2 * r, r * 0.07);
    // crest by seat so two computer seats never look alike
    Rgb crest = beaten ? grey(hex(0xc9432f)) : hex(0xc9432f);
    switch (variant) {
        case 1:
            cairo_rectangle(cr, cx - r * 0.12, cy - r * 1.45, r * 0.24, r * 0.5);
            break;
        case 2:
            star(cr, cx, cy - r * 1.15, r * 0.35, r * 0.15, 5);
            break;
        case 3:
            cairo_arc(cr, cx, cy - r * 1.1, r * 0.28, 0, 2 * M_PI);
            break;
        case 4:
            cairo_move_to(cr, cx - r * 0.5, cy - r * 0.9);
            cairo_line_to(cr, cx, cy - r * 1.5);
            cairo_line_to(cr, cx + r * 0.5, cy - r * 0.9);
            cairo_close_path(cr);
            break;
        default:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, cx + s * r * 0.5, cy - r * 0.8);
                cairo_line_to(cr, cx + s * r * 0.9, cy - r * 1.4);
                cairo_line_to(cr, cx + s * r * 0.8, cy - r * 0.7);
                cairo_close_path(cr);
            }
            break;
    }
    // Each case above only builds a path and this one call paints it, so a new crest must leave
    // its path unpainted. The helm follows and hides the crest's foot: the ball of case 3 reaches
    // down to cy - 0.82r, below the helm's top at cy - 0.95r.
    flatFill(cr, crest, r * 0.07);
    roundedRect(cr, cx - r * 0.9, cy - r * 0.95, r * 1.8, r * 1.95, r * 0.6);
    shadedFill(cr, iron, cx - r, cy - r, cx + r * 0.5, cy + r, r * 0.08, 0.35, 0.25);
    // visor slot with glowing eyes
    roundedRect(cr, cx - r * 0.65, cy - r * 0.25, r * 1.3, r * 0.38, r * 0.15);
    flatFill(cr, hex(0x1c1410), r * 0.05);
    for (int s = -1; s <= 1; s += 2) {
        if (beaten) {
            setColour(cr, hex(0x6a6a6a));
            cairo_set_line_width(cr, r * 0.08);
            cairo_move_to(cr, cx + s * r * 0.32 - r * 0.1, cy - r * 0.16);
            cairo_line_to(cr, cx + s * r * 0.32 + r * 0.1, cy + r * 0.04);
            cairo_move_to(cr, cx + s * r * 0.32 + r * 0.1, cy - r * 0.16);
            cairo_line_to(cr, cx + s * r * 0.32 - r * 0.1, cy + r * 0.04);
            cairo_stroke(cr);
        } else {
            // The slot runs from cy - 0.25r to cy + 0.13r, so cy - 0.06r is its middle; the beaten
            // crosses share that centre.
            cairo_arc(cr, cx + s * r * 0.32, cy - r * 0.06, r * 0.11, 0, 2 * M_PI);
            setColour(cr, hex(0x7ef0ff));
            cairo_fill(cr);
        }
    }
    // rivets and grille
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * r * 0.7, cy - r * 0.65, r * 0.07, 0, 2 * M_PI);
        flatFill(cr, brass, r * 0.03);
    }
    setColour(cr, outline(), 0.8);
    cairo_set_line_width(cr, r * 0.06);
    // Gives five bars, at -0.4, -0.2, 0, 0.2 and 0.4. The limit of 0.41 leaves room for rounding
    // in the repeated additions, which could otherwise drop the last bar.
    for (double dx = -0.4; dx <= 0.41; dx += 0.2) {
        cairo_move_to(cr, cx + r * dx, cy + r * 0.35);
        cairo_line_to(cr, cx + r * dx, cy + r * 0.75);
    }
    cairo_stroke(cr);
    if (beaten) {
        // a crack across the helm
        setColour(cr, outline());
        cairo_set_line_width(cr, r * 0.06);
        cairo_move_to(cr, cx - r * 0.2, cy - r * 0.95);
        cairo_line_to(cr, cx - r * 0.05, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.25, cy - r * 0.4);
        cairo_stroke(cr);
    }
}

}  // namespace artgen
