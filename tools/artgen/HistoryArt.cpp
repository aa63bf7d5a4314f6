/*
 * Draws the pictures of the match history and writes each one as a file of its own.
 * writeHistoryPictures is the one entry point; it hands a name, a size in pixels and a painter to
 * picture, either directly or through roundPair, which makes the normal and the pressed look of a
 * round button. The icon functions know nothing of files or button sizes: they draw around a given
 * centre, in fractions of a given radius. Pictures share no surface or context, so their order is
 * free and one can be added or dropped alone.
 */
#include "HistoryArt.h"

#include <cmath>
#include <string>

#include "Families.h"
#include "Sheet.h"
#include "Widgets.h"
#include "presentation/frameNames.h"

namespace artgen {
namespace {

namespace names = presentation::frameNames;
using Painter = std::function<void(cairo_t*, double w, double h)>;

// Paints onto a fresh surface of w by h pixels and saves it under the path that frameNames gives
// for the name. The painter runs before this returns and gets the same size as doubles, so its
// layout can follow w and h.
void picture(const std::filesystem::path& out, const std::string& name, int w, int h, const Painter& paint) {
    SurfacePtr s = makeSurface(w, h);
    {
        // The inner block ends the context's life before the surface is written, so no drawing is
        // still open on it when writePng reads it.
        ContextPtr cr = makeContext(s.get());
        paint(cr.get(), w, h);
    }
    writePng(s.get(), out / names::historyPicture(name));
}

// An hourglass: time gone by, the history.
void iconHourglass(cairo_t* cr, double cx, double cy, double r) {
    // The half width and half height of the glass; the neck keeps 0.12 of the half width on each
    // side, so the bulbs join in a narrow opening, not in a point.
    const double w = r * 0.62, h = r * 0.85;
    cairo_move_to(cr, cx - w, cy - h);
    cairo_line_to(cr, cx + w, cy - h);
    cairo_line_to(cr, cx + w * 0.12, cy);
    cairo_line_to(cr, cx + w, cy + h);
    cairo_line_to(cr, cx - w, cy + h);
    cairo_line_to(cr, cx - w * 0.12, cy);
    cairo_close_path(cr);
    // The outline scales with the radius but stays at least 2 units wide: r = 30 gives 3.6, while
    // any r below about 16.7 gets 2.
    flatFill(cr, tone::cream, std::max(2.0, r * 0.12));
    // sand run down into the lower bulb
    cairo_move_to(cr, cx - w * 0.7, cy + h * 0.92);
    cairo_line_to(cr, cx + w * 0.7, cy + h * 0.92);
    cairo_line_to(cr, cx, cy + h * 0.35);
    cairo_close_path(cr);
    setColour(cr, tone::gold);
    cairo_fill(cr);
    // The two end plates come last and are centred on the glass's top and bottom edges, so they
    // cover its corners. At 2.5 half widths they overhang it by a quarter of a half width on each
    // side.
    for (double y : {cy - h, cy + h}) {
        roundedRect(cr, cx - w * 1.25, y - r * 0.11, w * 2.5, r * 0.22, r * 0.08);
        flatFill(cr, tone::wood, std::max(1.5, r * 0.08));
    }
}

// A rising and falling line over an axis: the story of a match.
void iconStory(cairo_t* cr, double cx, double cy, double r) {
    setColour(cr, outline());
    cairo_set_line_width(cr, std::max(2.0, r * 0.12));
    cairo_move_to(cr, cx - r * 0.8, cy - r * 0.8);
    cairo_line_to(cr, cx - r * 0.8, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.85, cy + r * 0.7);
    cairo_stroke(cr);
    // Points as fractions of r from the centre. Cairo's y grows downwards, so a negative second
    // number lies above the centre and the line ends high on the right.
    const double pts[][2] = {{-0.65, 0.35}, {-0.3, 0.05}, {0.0, 0.3}, {0.3, -0.35}, {0.7, -0.6}};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking clears the path, so each pass builds the line again: first wide and dark, then
    // narrower and cream on top. With r = 30 the widths are 10.2 and 5.4, which leaves a dark rim
    // of 2.4 on each side.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 5; ++i) {
            const double x = cx + pts[i][0] * r, y = cy + pts[i][1] * r;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setColour(cr, pass == 0 ? outline() : tone::cream);
        cairo_set_line_width(cr, pass == 0 ? r * 0.34 : r * 0.18);
        cairo_stroke(cr);
    }
}

// One step or a whole turn: a bar beside one or two triangles.
void iconStep(cairo_t* cr, double cx, double cy, double r, bool forward, bool turn) {
    // Mirrors the whole icon: every horizontal offset is multiplied by it, so both directions
    // share one layout.
    const double dir = forward ? 1 : -1;
    const int count = turn ? 2 : 1;
    const double tw = r * (turn ? 0.5 : 0.75), th = r * 0.7;
    // Starts at the flat side of the first triangle, half the triangles' length behind the centre
    // and 0.15 r further back to make room for the bar. A single forward step runs from cx - 0.525
    // r to its tip at cx + 0.225 r, and the bar then ends at cx + 0.445 r.
    double x = cx - dir * (count * tw) / 2 - dir * r * 0.15;
    for (int i = 0; i < count; ++i) {
        cairo_move_to(cr, x, cy - th);
        cairo_line_to(cr, x + dir * tw, cy);
        cairo_line_to(cr, x, cy + th);
        cairo_close_path(cr);
        flatFill(cr, tone::cream, std::max(2.0, r * 0.1));
        x += dir * tw;
    }
    // The loop leaves x at the last tip, where the bar begins. A rectangle is placed by its left
    // edge, so the backward bar must first move left by its own width.
    roundedRect(cr, dir > 0 ? x : x - r * 0.22, cy - th, r * 0.22, th * 2, r * 0.05);
    flatFill(cr, tone::cream, std::max(2.0, r * 0.1));
}

// A sheet with a folded corner and an arrow out of it: the match as a file.
void iconExport(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.85);
    cairo_line_to(cr, cx + r * 0.25, cy - r * 0.85);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.5);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.85);
    cairo_line_to(cr, cx - r * 0.6, cy + r * 0.85);
    cairo_close_path(cr);
    flatFill(cr, tone::cream, std::max(2.0, r * 0.1));
    setColour(cr, outline());
    cairo_set_line_width(cr, std::max(2.5, r * 0.16));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The shaft and the head are two subpaths of one stroke, so they share colour, width and round
    // caps.
    cairo_move_to(cr, cx, cy + r * 0.5);
    cairo_line_to(cr, cx, cy - r * 0.35);
    cairo_move_to(cr, cx - r * 0.3, cy - r * 0.05);
    cairo_line_to(cr, cx, cy - r * 0.38);
    cairo_line_to(cr, cx + r * 0.3, cy - r * 0.05);
    cairo_stroke(cr);
}

// Writes the normal look under the plain name and the pressed one under the name with "_1" added.
// The picture is square, so the painter needs only its width.
void roundPair(const std::filesystem::path& out, const std::string& name, int size, Rgb base,
               const IconFn& icon) {
    for (int pressed = 0; pressed <= 1; ++pressed)
        picture(out, name + (pressed ? "_1" : ""), size, size,
                [=](cairo_t* cr, double w, double) { roundButton(cr, w, base, pressed, icon); });
}

}  // namespace

void writeHistoryPictures(const std::filesystem::path& out) {
    // The menu's row: the same round buttons, in the wood of the options button's neighbours.
    roundPair(out, "btn_history", 110, hex(0x6b8e3a), iconHourglass);
    roundPair(out, "result_story", 104, hex(0x3f8a8c), iconStory);

    const Rgb control = hex(0x8a5a30);
    roundPair(out, "rp_play", 84, hex(0x5cae3a), iconPlay);
    roundPair(out, "rp_pause", 84, hex(0xe8a82a), iconPause);
    roundPair(out, "rp_step_back", 72, control,
              [](cairo_t* cr, double cx, double cy, double r) { iconStep(cr, cx, cy, r, false, false); });
    roundPair(out, "rp_step_forward", 72, control,
              [](cairo_t* cr, double cx, double cy, double r) { iconStep(cr, cx, cy, r, true, false); });
    roundPair(out, "rp_turn_back", 72, control,
              [](cairo_t* cr, double cx, double cy, double r) { iconStep(cr, cx, cy, r, false, true); });
    roundPair(out, "rp_turn_forward", 72, control,
              [](cairo_t* cr, double cx, double cy, double r) { iconStep(cr, cx, cy, r, true, true); });
    roundPair(out, "rp_story", 72, hex(0x3f8a8c), iconStory);
    roundPair(out, "rp_export", 72, hex(0x3d82c8), iconExport);
    roundPair(out, "rp_close", 72, hex(0xc9432f), iconBack);
    // The speed button is a wide pill, so it can't go through roundPair and repeats its "_1"
    // naming here.
    for (int pressed = 0; pressed <= 1; ++pressed)
        picture(out, std::string("rp_speed") + (pressed ? "_1" : ""), 92, 60,
                [=](cairo_t* cr, double w, double h) { pillButton(cr, w, h, control, pressed, ""); });

    picture(out, "rp_track", 520, 22, [](cairo_t* cr, double w, double h) {
        // A radius of half the bar's height makes the ends full half circles: at 22 high the bar
        // is 14 high and its radius 7.
        roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
        shadedFill(cr, hex(0x4a3020), 2, 4, 2, h, 2, 0.15, 0.2);
    });
    picture(out, "rp_knob", 40, 40, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * M_PI);
        shadedFill(cr, tone::gold, 0, 0, w, h, 2.5);
        gloss(cr, 6, 6, w - 12, h / 2 - 4, h / 4, 0.4);
    });

    // The graph's parchment, and the history list's panel and its rows.
    picture(out, "story_bg", 780, 470,
            [](cairo_t* cr, double w, double h) { panel(cr, 4, 4, w - 8, h - 8, 16); });
    picture(out, "history_bg", 940, 600,
            [](cairo_t* cr, double w, double h) { panel(cr, 4, 4, w - 8, h - 8, 18); });
    picture(out, "history_row", 820, 92, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 3, 3, w - 6, h - 6, 14);
        setColour(cr, hex(0xfff6e0), 0.85);
        // Keeps the path so that the border below follows the same rounded shape.
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x8a5640), 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });

    // Each side's badge on its line: its emblem on its cloth, read without the colour.
    for (int key = 1; key <= 6; ++key)
        picture(out, "story_emblem_" + std::to_string(key), 34, 34, [=](cairo_t* cr, double w, double h) {
            // The key picks the cloth, the ink and the emblem alike, and it also ends the file's
            // name, so the number must stay the family's own.
            cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
            flatFill(cr, family(key).base, 2);
            emblem(cr, key, w / 2, h / 2, w * 0.3, family(key).emblemInk, false);
        });
}

}  // namespace artgen
