/*
 * Chooses, places and paints the decorations of a terrain in two layers. Flat ground marks are
 * painted straight onto the cairo context, while standing props are first collected as a list and
 * painted one at a time by a separate call. A weighted table per terrain decides which props grow
 * there, and the caller's free predicate decides where props and marks may go. All randomness
 * comes from the caller's Rng, and rejected tries consume numbers too, so the order and number of
 * draws are part of the result. Adding, removing or reordering a draw changes everything placed
 * after it.
 */
#include "boardart/Decor.h"

#include <algorithm>
#include <cmath>

namespace boardart {
namespace {

// One row of a terrain's table. Weights are relative to the other rows of the same table and need
// not add up to any fixed total.
struct Mix {
    PropKind kind;
    double weight;
};

// No table is empty, which pick() relies on for its last-entry fallback and drawProp() for its
// modulo. Row order matters too: both walk or index the rows, so swapping two of them changes
// existing pictures even with the same weights.
std::vector<Mix> mixOf(Terrain t) {
    switch (t) {
        case Terrain::Snow:
            return {{PropKind::SnowPine, 6}, {PropKind::Rock, 1.5}, {PropKind::Peak, 0.6}};
        case Terrain::Tundra:
            return {{PropKind::SnowPine, 3}, {PropKind::Rock, 2}, {PropKind::DeadTree, 1}};
        case Terrain::Desert:
            return {{PropKind::Cactus, 3}, {PropKind::Rock, 2}, {PropKind::Palm, 0.6}};
        case Terrain::Coast:
            return {{PropKind::Tree, 3}, {PropKind::Palm, 2}, {PropKind::Bush, 2}, {PropKind::Rock, 1}};
        case Terrain::Forest:
            return {{PropKind::Tree, 5}, {PropKind::Pine, 5}, {PropKind::Bush, 2}};
        case Terrain::Mountain:
            return {{PropKind::Peak, 2.5}, {PropKind::Pine, 3}, {PropKind::Rock, 3}};
        case Terrain::Autumn:
            return {{PropKind::AutumnTree, 6}, {PropKind::Bush, 1.5}, {PropKind::Rock, 1}};
        case Terrain::Islands:
            return {{PropKind::Palm, 4}, {PropKind::Bush, 2}, {PropKind::Rock, 1}};
        case Terrain::Canyon:
            return {{PropKind::Mesa, 1.6}, {PropKind::Cactus, 2}, {PropKind::Rock, 3}};
        case Terrain::Marsh:
            return {{PropKind::Reed, 5}, {PropKind::DeadTree, 2}, {PropKind::Bush, 2}};
        case Terrain::Farmland:
            return {{PropKind::Tree, 3}, {PropKind::Hay, 2}, {PropKind::Bush, 2}};
        case Terrain::Ash:
            return {{PropKind::DeadTree, 3}, {PropKind::Rock, 4}, {PropKind::Peak, 1}};
        case Terrain::River:
            return {{PropKind::Tree, 5}, {PropKind::Bush, 3}, {PropKind::Reed, 1}};
        case Terrain::Steppe:
            return {{PropKind::Bush, 4}, {PropKind::Rock, 3}, {PropKind::Tree, 0.8}};
        case Terrain::Meadow:
            return {{PropKind::Tree, 4}, {PropKind::Bush, 3}, {PropKind::Flower, 3}};
        case Terrain::Grass:
        default:
            return {{PropKind::Tree, 5}, {PropKind::Bush, 3}, {PropKind::Rock, 1}};
    }
}

// Draws a number below the sum of the weights and walks the rows, taking off each weight passed.
// For Snow the sum is 8.1: a draw of 7 passes SnowPine (6), leaving 1, which is below 1.5 and
// gives Rock; a draw of 7.8 leaves 1.8, then 0.3, and gives Peak.
PropKind pick(const std::vector<Mix>& mix, Rng& rng) {
    double total = 0;
    for (const Mix& m : mix) total += m.weight;
    double r = rng.range(0, total);
    for (const Mix& m : mix) {
        if (r < m.weight) return m.kind;
        r -= m.weight;
    }
    // Reached when rounding, or a draw equal to the total, leaves r no smaller than the last
    // weight.
    return mix.back().kind;
}

// Size in picture units before scatterProps() varies it by 0.8 to 1.25, so a Peak of 46 comes out
// between 36.8 and 57.5. The shapes in drawProp() are multiples of this size, not bounded by it: a
// pine reaches 1.8 times its size above its foot.
double baseSize(PropKind k) {
    switch (k) {
        case PropKind::Peak:
            return 46;
        case PropKind::Mesa:
            return 40;
        case PropKind::Tree:
        case PropKind::AutumnTree:
            return 16;
        case PropKind::Pine:
        case PropKind::SnowPine:
            return 15;
        case PropKind::Palm:
            return 15;
        case PropKind::Flower:
            return 6;
        case PropKind::Reed:
            return 9;
        default:
            return 11;
    }
}

// A blurred shadow of a big prop, worked out on a small surface around the prop only.
void localShadow(cairo_t* cr, double x, double y, double s, const std::function<void(cairo_t*)>& shape) {
    // The small surface starts two sizes left of and above the foot and is five sizes wide and
    // three high. That leaves room on the right and below for the shadow to fall and blur; a Peak
    // of 46 gets 230 x 138 pixels.
    double x0 = x - 2 * s, y0 = y - 2 * s;
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    softShadow(
        cr, int(5 * s), int(3 * s),
        [&](cairo_t* c) {
            // Cancels the shift made above, so the shape callback can use the same picture
            // coordinates as the prop itself.
            cairo_translate(c, -x0, -y0);
            shape(c);
        },
        8, 3, 8, 0.35);
    cairo_restore(cr);
}

// Paints a flat ellipse at the foot of a prop, pushed right and down to agree with canopies lit
// from the top left. It has to be painted before the prop, or it would darken it.
void shadowBlob(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x + rx * 0.35, y + ry * 0.2);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of cairo's saved state, so the ellipse survives this restore. The
    // colour is part of it, which is why it is set afterwards.
    cairo_restore(cr);
    setColour(cr, hex(0x1a1208), 0.28);
    cairo_fill(cr);
}

void blobby(cairo_t* cr, double cx, double cy, double r, Rgb c, int variant) {
    // a round canopy of three lobes, shaded from the top left
    const double lobes[3][3] = {{-0.45, 0.1, 0.65}, {0.45, 0.12, 0.62}, {0, -0.35, 0.72}};
    for (const auto& l : lobes) {
        // Without a new sub-path cairo would join each lobe to the end of the previous one with a
        // straight line.
        cairo_new_sub_path(cr);
        // The variant swells the lobes by 0, 5 or 10 percent, so variants 0, 3, 6 and 9 share the
        // smallest canopy.
        cairo_arc(cr, cx + l[0] * r, cy + l[1] * r, l[2] * r * (1 + 0.05 * (variant % 3)), 0, 2 * M_PI);
    }
    // The bright centre sits up and left of the canopy's middle. The outer circle of 1.3 r reaches
    // past even the most swollen lobes, which end at about 1.18 r, so the shading runs smoothly to
    // the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.5, r * 0.1, cx, cy, r * 1.3);
    Rgb a = lighter(c, 0.3), b = darker(c, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    // The path is kept for the outline. The three lobes fill as one area, but the stroke follows
    // each circle, so their inner arcs show as folds in the foliage.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be dropped before the
    // stroke.
    cairo_pattern_destroy(g);
    setColour(cr, outline(), 0.85);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

// x is the middle and y the foot; the rectangle rises from there.
void trunk(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x - w / 2, y - h, w, h);
    flatFill(cr, hex(0x7a4e2a), 1.2);
}

// Stacks three tiers from the bottom up, each painted over the tip of the one below. A tier is
// 0.65 s high but starts only 0.45 s above the last: with s = 10 they span 2.5 to 9, 7 to 13.5 and
// 11.5 to 18 above the foot. The trunk is 4 high, so the lowest tier hides its top.
void pine(cairo_t* cr, double x, double y, double s, bool snowy) {
    trunk(cr, x, y, s * 0.22, s * 0.4);
    Rgb c = snowy ? hex(0x3f6e4a) : hex(0x3a7a3a);
    for (int i = 0; i < 3; ++i) {
        double top = y - s * 0.35 - s * (0.55 + i * 0.45);
        double base = y - s * 0.25 - i * s * 0.45;
        double w = s * (0.75 - i * 0.17);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + w, base);
        cairo_line_to(cr, x - w, base);
        cairo_close_path(cr);
        shadedFill(cr, c, x - w, top, x + w, base, 1.3, 0.25, 0.3);
        // The cap's two lower corners lie on the tier's slopes, 0.55 and 0.6 of the way down, so
        // the snow stays within the triangle. It is painted inside the loop so that the next tier
        // covers its upper part.
        if (snowy) {
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + w * 0.55, top + (base - top) * 0.55);
            cairo_curve_to(cr, x + w * 0.2, top + (base - top) * 0.45, x - w * 0.2, top + (base - top) * 0.7,
                           x - w * 0.6, top + (base - top) * 0.6);
            cairo_close_path(cr);
            setColour(cr, hex(0xf6fbff));
            cairo_fill(cr);
        }
    }
}

}  // namespace

// Tries random spots and keeps those that are free and not crowded. The props come back in the
// order they were accepted, not sorted by y, and with the foot of each prop at x, y.
std::vector<Prop> scatterProps(Terrain terrain, Rng& rng, int width, int height, const FreeFn& free) {
    std::vector<Mix> mix = mixOf(terrain);
    std::vector<Prop> props;
    bool dense = terrain == Terrain::Forest || terrain == Terrain::Autumn;
    // The cap on attempts ends the loop even where free() refuses nearly everything, so the list
    // may hold fewer props than wanted, or none.
    int attempts = dense ? 6000 : 1500;
    int wanted = dense ? 480 : terrain == Terrain::Steppe || terrain == Terrain::Desert ? 90 : 170;
    for (int i = 0; i < attempts && int(props.size()) < wanted; ++i) {
        PropKind k = pick(mix, rng);
        double s = baseSize(k) * rng.range(0.8, 1.25);
        // y is the foot and props rise from it, so a prop rooted up to 20 below the lower edge can
        // still show its top. At the upper edge feet start at 10 instead.
        double x = rng.range(-10, width + 10), y = rng.range(10, height + 20);
        // clumps: most props land near an earlier one, like real woods and rock fields
        if (!props.empty() && rng.uniform() < 0.6) {
            // The offset scales with the new prop's size: at s = 16 it is at most 41.6 sideways
            // and 28.8 up or down. It may land outside the range drawn above, as nothing clamps
            // it. The reference must not be used after the push_back below, which can move the
            // vector's storage.
            const Prop& near = props[size_t(rng.whole(0, int(props.size()) - 1))];
            x = near.x + rng.range(-2.6, 2.6) * s;
            y = near.y + rng.range(-1.8, 1.8) * s;
        }
        // Asks about the middle of the prop, half its size above the foot, rather than the foot
        // itself.
        if (!free(x, y - s * 0.5, s)) continue;
        // The y distance counts 1.4 times, so props may stand closer one behind the other than
        // side by side. Two trees of size 16 need 17.6 between them sideways but about 12.6
        // vertically; in dense woods the sideways gap falls to about 13.4. The test runs against
        // every prop so far, so its cost grows with the wanted count.
        bool crowded = std::any_of(props.begin(), props.end(), [&](const Prop& p) {
            return std::hypot(p.x - x, (p.y - y) * 1.4) < (p.size + s) * (dense ? 0.42 : 0.55);
        });
        if (crowded) continue;
        props.push_back({x, y, s, k, rng.whole(0, 9)});
    }
    return props;
}

// Paints one prop from back to front with its foot at p.x, p.y; y grows downward, so subtracting
// from y goes up. The variant must not be negative, since it picks array entries through a
// remainder. A kind without a case paints nothing.
void drawProp(cairo_t* cr, const Prop& p, Terrain terrain) {
    PropKind k = p.kind;
    // Auto takes its kind from the terrain's table by variant, ignoring the weights: on Snow,
    // variant 4 gives row 1, Rock. Variant 2 would give Peak, but the big landforms are swapped
    // for a rock here.
    if (k == PropKind::Auto) {
        std::vector<Mix> mix = mixOf(terrain);
        k = mix[size_t(p.variant) % mix.size()].kind;
        if (k == PropKind::Peak || k == PropKind::Mesa) k = PropKind::Rock;
    }
    double x = p.x, y = p.y, s = p.size;
    switch (k) {
        case PropKind::Tree: {
            shadowBlob(cr, x, y, s * 0.8, s * 0.3);
            // The trunk goes in first because the canopy, which starts a little below the trunk's
            // top, has to cover its upper end.
            trunk(cr, x, y, s * 0.22, s * 0.6);
            Rgb c = p.variant % 2 ? hex(0x4e9a34) : hex(0x5aa83c);
            blobby(cr, x, y - s * 0.95, s * 0.7, c, p.variant);
            break;
        }
        case PropKind::AutumnTree: {
            shadowBlob(cr, x, y, s * 0.8, s * 0.3);
            trunk(cr, x, y, s * 0.22, s * 0.6);
            const Rgb tones[] = {hex(0xd8682a), hex(0xe8a42a), hex(0xc0402a), hex(0xd89a30)};
            blobby(cr, x, y - s * 0.95, s * 0.7, tones[p.variant % 4], p.variant);
            break;
        }
        case PropKind::Pine:
            shadowBlob(cr, x, y, s * 0.7, s * 0.25);
            pine(cr, x, y, s, false);
            break;
        case PropKind::SnowPine:
            shadowBlob(cr, x, y, s * 0.7, s * 0.25);
            pine(cr, x, y, s, true);
            break;
        case PropKind::Rock: {
            Rgb c = terrain == Terrain::Ash                                  ? hex(0x4a4240)
                    : terrain == Terrain::Canyon                             ? hex(0xa8603a)
                    : terrain == Terrain::Snow || terrain == Terrain::Tundra ? hex(0x9aa4ae)
                                                                             : hex(0x9a948a);
            shadowBlob(cr, x, y, s * 0.8, s * 0.3);
            cairo_move_to(cr, x - s * 0.8, y);
            cairo_line_to(cr, x - s * 0.6, y - s * 0.55);
            cairo_line_to(cr, x - s * 0.1, y - s * 0.8);
            cairo_line_to(cr, x + s * 0.5, y - s * 0.6);
            cairo_line_to(cr, x + s * 0.8, y);
            cairo_close_path(cr);
            shadedFill(cr, c, x - s, y - s, x + s, y, 1.3, 0.3, 0.3);
            // The snow reuses the rock's three upper corners and dips between them, so it follows
            // the silhouette. A change to the rock's outline has to be repeated here.
            if (terrain == Terrain::Snow || terrain == Terrain::Tundra) {
                cairo_move_to(cr, x - s * 0.6, y - s * 0.55);
                cairo_line_to(cr, x - s * 0.1, y - s * 0.8);
                cairo_line_to(cr, x + s * 0.5, y - s * 0.6);
                cairo_line_to(cr, x, y - s * 0.5);
                cairo_close_path(cr);
                setColour(cr, hex(0xf6fbff));
                cairo_fill(cr);
            }
            break;
        }
        case PropKind::Cactus: {
            shadowBlob(cr, x, y, s * 0.5, s * 0.2);
            Rgb c = hex(0x5a9a44);
            roundedRect(cr, x - s * 0.18, y - s * 1.3, s * 0.36, s * 1.3, s * 0.18);
            // All three parts are shaded over the same box, so the light runs across the cactus as
            // one body instead of starting anew on each arm.
            shadedFill(cr, c, x - s, y - s, x + s, y, 1.3);
            roundedRect(cr, x - s * 0.62, y - s * 0.95, s * 0.26, s * 0.5, s * 0.13);
            shadedFill(cr, c, x - s, y - s, x + s, y, 1.3);
            roundedRect(cr, x + s * 0.36, y - s * 1.1, s * 0.26, s * 0.55, s * 0.13);
            shadedFill(cr, c, x - s, y - s, x + s, y, 1.3);
            break;
        }
        case PropKind::Palm: {
            shadowBlob(cr, x, y, s * 0.8, s * 0.25);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + s * 0.1, y - s * 0.6, x + s * 0.35, y - s * 1.0, x + s * 0.3, y - s * 1.5);
            setColour(cr, outline());
            // A stroke 2 wider than the trunk leaves a rim of 1 on either side once the brown one
            // is laid over it. The stroke clears the path, so the same curve is built again below
            // and both copies must stay equal.
            cairo_set_line_width(cr, s * 0.24 + 2);
            cairo_stroke(cr);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + s * 0.1, y - s * 0.6, x + s * 0.35, y - s * 1.0, x + s * 0.3, y - s * 1.5);
            setColour(cr, hex(0x9a6a3a));
            cairo_set_line_width(cr, s * 0.24);
            cairo_stroke(cr);
            for (int i = 0; i < 5; ++i) {
                // Five leaves at 45 degree steps from about -168 to 11 degrees. With y pointing
                // down, negative angles point up, so the leaves fan over the top of the trunk; the
                // 0.2 tilts the fan to keep it from being symmetric.
                double a = -M_PI + i * M_PI / 4 + 0.2;
                double tx = x + s * 0.3, ty = y - s * 1.5;
                cairo_move_to(cr, tx, ty);
                // The outward curve first rises by 0.3 s and then drops by as much at the tip,
                // which makes the leaf droop. The second curve returns to the crown by a lower arc
                // and closes the shape for filling.
                cairo_curve_to(cr, tx + std::cos(a) * s * 0.5, ty + std::sin(a) * s * 0.5 - s * 0.3,
                               tx + std::cos(a) * s * 0.9, ty + std::sin(a) * s * 0.7,
                               tx + std::cos(a) * s * 1.0, ty + std::sin(a) * s * 0.6 + s * 0.3);
                cairo_curve_to(cr, tx + std::cos(a) * s * 0.7, ty + std::sin(a) * s * 0.4,
                               tx + std::cos(a) * s * 0.3, ty + std::sin(a) * s * 0.2, tx, ty);
                shadedFill(cr, hex(0x4f9a3a), tx - s, ty - s, tx + s, ty + s, 1.1);
            }
            break;
        }
        case PropKind::Reed:
            for (int i = 0; i < 5; ++i) {
                double dx = (i - 2) * s * 0.22;
                cairo_move_to(cr, x + dx, y);
                // The offset grows from dx at the root to 1.8 dx at the tip, so the stems spread
                // as they rise and the middle one stays upright.
                cairo_curve_to(cr, x + dx, y - s * 0.6, x + dx * 1.6, y - s, x + dx * 1.8,
                               y - s * (1.2 + 0.1 * (i % 2)));
                setColour(cr, hex(0x4a5a2a));
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            for (int i = 0; i < 2; ++i) {
                // The heads are centred 0.6 s left and 0.45 s right of x, for s = 9 at -5.4 and
                // 4.05; the 1.8 taken off is half their width.
                roundedRect(cr, x + (i ? 0.3 : -0.4) * s * 1.5 - 1.8, y - s * 1.25, 3.6, s * 0.45, 1.8);
                flatFill(cr, hex(0x7a4a24), 0.8);
            }
            break;
        case PropKind::DeadTree: {
            shadowBlob(cr, x, y, s * 0.6, s * 0.2);
            Rgb c = terrain == Terrain::Ash ? hex(0x2e2624) : hex(0x6a5040);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + s * 0.05, y - s * 1.3);
            cairo_move_to(cr, x + s * 0.03, y - s * 0.7);
            cairo_line_to(cr, x - s * 0.45, y - s * 1.1);
            cairo_move_to(cr, x + s * 0.04, y - s * 0.95);
            cairo_line_to(cr, x + s * 0.5, y - s * 1.3);
            setColour(cr, outline());
            cairo_set_line_width(cr, s * 0.2 + 1.5);
            // Trunk and branches form one path, so the whole outline goes down before any of the
            // wood colour. Stroking limb by limb would leave dark lines across the joints.
            cairo_stroke_preserve(cr);
            setColour(cr, c);
            cairo_set_line_width(cr, s * 0.2);
            cairo_stroke(cr);
            break;
        }
        case PropKind::Bush: {
            shadowBlob(cr, x, y, s * 0.8, s * 0.25);
            Rgb c = terrain == Terrain::Steppe  ? hex(0x8a9a44)
                    : terrain == Terrain::Marsh ? hex(0x5a7a3a)
                                                : hex(0x4e9a34);
            blobby(cr, x, y - s * 0.4, s * 0.6, c, p.variant);
            // Berries appear on variants 0, 3, 6 and 9, four of the ten values scatterProps()
            // hands out. The middle one sits 0.2 s higher than the others.
            if (p.variant % 3 == 0)
                for (int i = 0; i < 3; ++i) {
                    cairo_arc(cr, x + (i - 1) * s * 0.35, y - s * 0.5 - (i % 2) * s * 0.2, 1.6, 0, 2 * M_PI);
                    setColour(cr, hex(0xd83a3a));
                    cairo_fill(cr);
                }
            break;
        }
        case PropKind::Flower: {
            const Rgb petals[] = {hex(0xfff0f0), hex(0xf2c04a), hex(0xe86a8a), hex(0xb07ae0)};
            for (int i = 0; i < 4; ++i) {
                // The two angles advance at different rates, so the flowers scatter instead of
                // forming a ring, and the halved y flattens the patch to the ground. The variant
                // moves them and also shifts the colours; four successive indices modulo 4 give
                // each flower a different one.
                double fx = x + std::cos(i * 1.7 + p.variant) * s,
                       fy = y + std::sin(i * 2.3 + p.variant) * s * 0.5;
                cairo_arc(cr, fx, fy, 1.8, 0, 2 * M_PI);
                setColour(cr, petals[(p.variant + i) % 4]);
                cairo_fill(cr);
            }
            break;
        }
        case PropKind::Peak: {
            Rgb c = terrain == Terrain::Ash ? hex(0x4a403c) : hex(0x8a8478);
            localShadow(cr, x, y, s, [&](cairo_t* cc) {
                cairo_move_to(cc, x - s, y);
                cairo_line_to(cc, x, y - s * 1.1);
                cairo_line_to(cc, x + s * 1.1, y);
                cairo_close_path(cc);
                cairo_fill(cc);
            });
            cairo_move_to(cr, x - s, y);
            cairo_line_to(cr, x - s * 0.1, y - s * 1.1);
            cairo_line_to(cr, x + s * 1.1, y);
            cairo_close_path(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(x - s * 0.3, 0, x + s * 0.3, 0);
            Rgb a = lighter(c, 0.25), b = darker(c, 0.35);
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 0.5, a.r, a.g, a.b);
            // Two stops almost on top of each other turn the gradient into a hard edge at x: the
            // left face is lit, the right one in shade, with no blend between them.
            cairo_pattern_add_color_stop_rgb(g, 0.5001, b.r, b.g, b.b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setColour(cr, outline());
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
            // The cap is painted after the outline and covers it around the summit. Its lower edge
            // zigzags between points close to the two slopes; on Ash it glows orange in place of
            // snow.
            cairo_move_to(cr, x - s * 0.1, y - s * 1.1);
            cairo_line_to(cr, x + s * 0.32, y - s * 0.68);
            cairo_line_to(cr, x + s * 0.05, y - s * 0.74);
            cairo_line_to(cr, x - s * 0.2, y - s * 0.6);
            cairo_line_to(cr, x - s * 0.42, y - s * 0.72);
            cairo_close_path(cr);
            setColour(cr, terrain == Terrain::Ash ? hex(0xe8602a) : hex(0xf6fbff));
            cairo_fill(cr);
            break;
        }
        case PropKind::Mesa: {
            Rgb c = hex(0xb0643a);
            localShadow(cr, x, y, s, [&](cairo_t* cc) {
                cairo_rectangle(cc, x - s, y - s * 0.7, s * 2, s * 0.7);
                cairo_fill(cc);
            });
            cairo_move_to(cr, x - s * 1.1, y);
            cairo_line_to(cr, x - s * 0.8, y - s * 0.7);
            cairo_line_to(cr, x + s * 0.8, y - s * 0.7);
            cairo_line_to(cr, x + s * 1.1, y);
            cairo_close_path(cr);
            shadedFill(cr, c, x - s, y - s, x + s, y, 1.8, 0.25, 0.35);
            // The top face joins the wall at the rim and narrows by 0.1 s on each side towards the
            // back, which gives the flat top its depth.
            cairo_move_to(cr, x - s * 0.8, y - s * 0.7);
            cairo_line_to(cr, x + s * 0.8, y - s * 0.7);
            cairo_line_to(cr, x + s * 0.7, y - s * 0.82);
            cairo_line_to(cr, x - s * 0.7, y - s * 0.82);
            cairo_close_path(cr);
            flatFill(cr, hex(0xe29a5c), 1.5);
            setColour(cr, darker(c, 0.3), 0.6);
            cairo_set_line_width(cr, 1.2);
            // f is the share of the wall's height below the rim. It takes the values 0.25, 0.45
            // and 0.65, giving three bands that widen downwards with the wall and are stroked
            // together.
            for (double f = 0.25; f < 0.7; f += 0.2) {
                cairo_move_to(cr, x - s * (0.8 + f * 0.4), y - s * 0.7 * (1 - f));
                cairo_line_to(cr, x + s * (0.8 + f * 0.4), y - s * 0.7 * (1 - f));
            }
            cairo_stroke(cr);
            break;
        }
        case PropKind::Hay:
            shadowBlob(cr, x, y, s * 0.8, s * 0.25);
            // With y pointing down, the arc from pi to 2 pi runs over the top from left to right,
            // so the lines that follow continue down the right side and back along the ground.
            cairo_arc(cr, x, y - s * 0.5, s * 0.6, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + s * 0.6, y);
            cairo_line_to(cr, x - s * 0.6, y);
            cairo_close_path(cr);
            shadedFill(cr, hex(0xe8c45a), x - s, y - s, x + s, y, 1.3);
            break;
        // No terrain table lists Boat or WaterRock, so scatterProps() does not return them; they
        // are painted for a caller that sets the kind itself.
        case PropKind::Boat:
            cairo_move_to(cr, x - s, y - s * 0.3);
            cairo_line_to(cr, x + s, y - s * 0.3);
            cairo_line_to(cr, x + s * 0.6, y + s * 0.1);
            cairo_line_to(cr, x - s * 0.6, y + s * 0.1);
            cairo_close_path(cr);
            flatFill(cr, hex(0x8a5a30), 1.3);
            cairo_move_to(cr, x, y - s * 0.3);
            cairo_line_to(cr, x, y - s * 1.5);
            cairo_line_to(cr, x + s * 0.7, y - s * 0.5);
            cairo_close_path(cr);
            flatFill(cr, hex(0xf4eee0), 1.2);
            break;
        case PropKind::WaterRock:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.6);
            cairo_arc(cr, 0, 0, s * 0.5, 0, 2 * M_PI);
            // The circle is squashed under the scale, but the scale is undone before painting, so
            // the shading box is in picture units and the outline is not flattened with the shape.
            cairo_restore(cr);
            shadedFill(cr, hex(0x8a8a80), x - s, y - s, x + s, y + s, 1.2);
            break;
        default:
            break;
    }
}

// Paints marks that lie flat on the ground, so it belongs before the props. Only a mark's anchor
// point is passed to free(), and a refused mark is skipped without a replacement, so crowded
// boards get fewer marks. Coast, Mountain, Islands and Marsh get none.
void decorateGround(cairo_t* cr, Terrain terrain, Rng& rng, int width, int height, const FreeFn& free) {
    switch (terrain) {
        case Terrain::Farmland:
            for (int i = 0; i < 40; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height);
                double w = rng.range(50, 110), h = rng.range(30, 60);
                // The angle and colour are drawn only for fields that pass, so a change in what is
                // free also alters the fields that come later.
                if (!free(x, y, 40)) continue;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, rng.range(-0.4, 0.4));
                cairo_rectangle(cr, -w / 2, -h / 2, w, h);
                const Rgb fields[] = {hex(0xd8c060), hex(0x9ab848), hex(0xc8a050), hex(0x7aa840)};
                Rgb c = fields[rng.whole(0, 3)];
                setColour(cr, c, 0.85);
                cairo_fill(cr);
                setColour(cr, darker(c, 0.2), 0.6);
                cairo_set_line_width(cr, 1.2);
                // Furrows every 6 units in the field's own turned coordinates; a field 50 wide
                // gets eight, from -21 to 21. They are stroked before the restore so that they
                // turn with the field.
                for (double k = -w / 2 + 4; k < w / 2; k += 6) {
                    cairo_move_to(cr, k, -h / 2);
                    cairo_line_to(cr, k, h / 2);
                }
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            break;
        case Terrain::Desert:
        case Terrain::Canyon:
            // Colour and width are set once, since a stroke clears the path but leaves both in
            // place.
            setColour(cr, {1, 0.95, 0.8}, 0.35);
            cairo_set_line_width(cr, 1.5);
            for (int i = 0; i < 120; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height), l = rng.range(20, 50);
                if (!free(x, y, 10)) continue;
                cairo_move_to(cr, x - l, y);
                // l is half the ripple's length, so ripples are 40 to 100 wide. Control points 5
                // above the ends lift the middle by 3.75.
                cairo_curve_to(cr, x - l / 2, y - 5, x + l / 2, y - 5, x + l, y);
                cairo_stroke(cr);
            }
            break;
        case Terrain::Meadow:
        case Terrain::Grass:
        case Terrain::River:
        case Terrain::Forest:
        case Terrain::Steppe: {
            // grass tufts: green on the lush maps, straw on the steppe
            Rgb tuft = terrain == Terrain::Steppe   ? hex(0x7a6e30)
                       : terrain == Terrain::Forest ? hex(0x2e5a20)
                                                    : hex(0x3e7a2a);
            int count = terrain == Terrain::Steppe ? 420 : 220;
            for (int i = 0; i < count; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height);
                if (!free(x, y, 6)) continue;
                // Three blades rooted 2.5 apart with x at the leftmost. The outer two lean away
                // from the middle one, putting the tips at x - 1.5, x + 2.5 and x + 6.5.
                for (int k = 0; k < 3; ++k) {
                    cairo_move_to(cr, x + k * 2.5, y);
                    cairo_line_to(cr, x + k * 2.5 + (k - 1) * 1.5, y - (terrain == Terrain::Steppe ? 7 : 5));
                }
                setColour(cr, tuft, 0.55);
                cairo_set_line_width(cr, 1.1);
                cairo_stroke(cr);
            }
            break;
        }
        case Terrain::Autumn: {
            // fallen leaves
            const Rgb leaves[] = {hex(0xd8682a), hex(0xc0402a), hex(0xe8a42a), hex(0x8a5a2a)};
            for (int i = 0; i < 600; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height);
                if (!free(x, y, 4)) continue;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Turning before scaling keeps the leaf an ellipse of 4.8 by 2.4 at any angle.
                // Half a turn covers every direction, as an ellipse looks the same after 180
                // degrees.
                cairo_rotate(cr, rng.range(0, M_PI));
                cairo_scale(cr, 2.4, 1.2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                setColour(cr, leaves[rng.whole(0, 3)], 0.7);
                cairo_fill(cr);
            }
            break;
        }
        case Terrain::Snow:
        case Terrain::Tundra:
            setColour(cr, hex(0x9ab4cc), 0.3);
            cairo_set_line_width(cr, 2);
            for (int i = 0; i < 70; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height), l = rng.range(20, 60);
                if (!free(x, y, 10)) continue;
                cairo_move_to(cr, x - l, y);
                // The same stroke as the desert ripples but bowed downwards, by 3 in the middle,
                // so it reads as a hollow in the snow.
                cairo_curve_to(cr, x - l / 2, y + 4, x + l / 2, y + 4, x + l, y);
                cairo_stroke(cr);
            }
            break;
        case Terrain::Ash:
            for (int i = 0; i < 60; ++i) {
                double x = rng.range(0, width), y = rng.range(0, height);
                if (!free(x, y, 12)) continue;
                cairo_move_to(cr, x, y);
                // Each of the four pieces starts where the last one ended and moves 4 to 12 to the
                // right, so a crack is 16 to 48 long and never doubles back, while it wanders up
                // to 6 up or down per piece.
                for (int k = 0; k < 4; ++k) cairo_rel_line_to(cr, rng.range(4, 12), rng.range(-6, 6));
                setColour(cr, hex(0xff7a2a), 0.55);
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
            }
            break;
        default:
            break;
    }
}

}  // namespace boardart
