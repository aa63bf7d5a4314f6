#include "MatchExtras.h"

#include <cmath>
#include <string>

#include "Families.h"
#include "Widgets.h"

namespace artgen {
namespace {

// The band of the second sheet below the last portrait (which ends at y 1437).
constexpr int bandTop = 1444;

// A light pill behind the capture chance on an enemy fort: the figure is drawn over it by the
// game in the default brown, so the pill is cream with a dark rim that stands out on any ground.
void oddsBadge(cairo_t* cr, double w, double h) {
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            roundedRect(c, 3, 3, w - 8, h - 8, (h - 8) / 2);
            cairo_fill(c);
        },
        1.5, 2, 3, 0.45);
    roundedRect(cr, 3, 3, w - 8, h - 8, (h - 8) / 2);
    shadedFill(cr, tone::cream, 3, 3, 3, h, 2.2, 0.2, 0.12);
    roundedRect(cr, 6, 6, w - 14, h - 14, (h - 14) / 2);
    setColour(cr, hex(0xd6a24a), 0.9);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

void iconPercent(cairo_t* cr, double cx, double cy, double r) {
    text(cr, "%", cx, cy, {r * 1.9, tone::cream, 4, outline(), false});
}

// A scroll with written lines: the battle log.
void iconScroll(cairo_t* cr, double cx, double cy, double r) {
    roundedRect(cr, cx - r * 0.7, cy - r * 0.85, r * 1.4, r * 1.7, r * 0.18);
    flatFill(cr, tone::cream, std::max(2.0, r * 0.12));
    setColour(cr, outline());
    cairo_set_line_width(cr, std::max(1.5, r * 0.11));
    for (int i = 0; i < 4; ++i) {
        double y = cy - r * 0.45 + i * r * 0.32;
        cairo_move_to(cr, cx - r * 0.4, y);
        cairo_line_to(cr, cx + (i == 3 ? r * 0.05 : r * 0.4), y);
    }
    cairo_stroke(cr);
}

// Two chevrons, "»": computer turns running four times faster.
void iconFast(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 2; ++i) {
        double x = cx - r * 0.55 + i * r * 0.62;
        cairo_move_to(cr, x, cy - r * 0.6);
        cairo_line_to(cr, x + r * 0.5, cy);
        cairo_line_to(cr, x, cy + r * 0.6);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, outline());
    cairo_set_line_width(cr, r * 0.42 + 4);
    cairo_stroke_preserve(cr);
    setColour(cr, tone::cream);
    cairo_set_line_width(cr, r * 0.42);
    cairo_stroke(cr);
}

// The hand-off banner of a side: a ribbon of the family's cloth and pattern with its emblem on
// a medallion at each end, and a parchment plate in the middle for the side's name, which the
// game writes in the default brown.
void handoff(cairo_t* cr, double w, double h, int key) {
    const Family& f = family(key);
    const double tail = 48, bodyY = 10, bodyH = h - 26;
    softShadow(
        cr, int(w), int(h),
        [&](cairo_t* c) {
            cairo_rectangle(c, tail, bodyY, w - 2 * tail, bodyH);
            cairo_fill(c);
        },
        3, 5, 8, 0.5);
    for (int side = 0; side < 2; ++side) {
        double sx = side == 0 ? 2 : w - 2, dir = side == 0 ? 1 : -1;
        cairo_move_to(cr, sx, bodyY + 14);
        cairo_line_to(cr, sx + dir * tail * 1.6, bodyY + 14);
        cairo_line_to(cr, sx + dir * tail * 1.6, bodyY + bodyH + 12);
        cairo_line_to(cr, sx, bodyY + bodyH + 12);
        cairo_line_to(cr, sx + dir * tail * 0.5, bodyY + 14 + (bodyH - 2) / 2);
        cairo_close_path(cr);
        flatFill(cr, f.deep, 2.4);
    }
    auto body = [&](cairo_t* c) { cairo_rectangle(c, tail, bodyY, w - 2 * tail, bodyH); };
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, bodyY, 0, bodyY + bodyH);
    Rgb a = lighter(f.base, 0.25), b = darker(f.base, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    pattern(cr, key, tail, bodyY, w - 2 * tail, bodyH, 22);
    cairo_restore(cr);
    body(cr);
    setColour(cr, outline());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // gold hems
    setColour(cr, hex(0xe8b040));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, tail, bodyY + 7);
    cairo_line_to(cr, w - tail, bodyY + 7);
    cairo_move_to(cr, tail, bodyY + bodyH - 7);
    cairo_line_to(cr, w - tail, bodyY + bodyH - 7);
    cairo_stroke(cr);
    // the plate for the name
    const double plateW = w - 2 * tail - 170, plateH = bodyH - 26;
    roundedRect(cr, (w - plateW) / 2, bodyY + 13, plateW, plateH, 14);
    shadedFill(cr, tone::parchment, 0, bodyY, 0, bodyY + bodyH, 2.5, 0.3, 0.12);
    // emblem medallions
    for (double mx : {tail + 44.0, w - tail - 44.0}) {
        const double my = bodyY + bodyH / 2, mr = bodyH * 0.42;
        cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
        shadedFill(cr, hex(0x3a2616), mx - mr, my - mr, mx + mr, my + mr, 2.5, 0.2, 0.2);
        cairo_arc(cr, mx, my, mr - 4, 0, 2 * M_PI);
        setColour(cr, hex(0xe8b040));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        emblem(cr, key, mx, my, mr * 0.66, f.base, true);
    }
}

void roundToggle(cairo_t* cr, double s, bool off, const IconFn& icon) {
    roundButton(cr, s, off ? hex(0x8c7a62) : tone::blue, false,
                [&](cairo_t* c, double cx, double cy, double r) {
                    icon(c, cx, cy, r * 1.05);
                    if (off) iconSlash(c, cx, cy, r * 1.1);
                });
}

// A lit lamp: the planner's hint.
void iconLamp(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r * 0.22, r * 0.58, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, cx + r * 0.26, cy + r * 0.5);
    cairo_line_to(cr, cx - r * 0.26, cy + r * 0.5);
    cairo_close_path(cr);
    flatFill(cr, hex(0xffe27a), std::max(2.0, r * 0.12));
    roundedRect(cr, cx - r * 0.28, cy + r * 0.56, r * 0.56, r * 0.34, r * 0.08);
    flatFill(cr, tone::cream, std::max(2.0, r * 0.1));
    setColour(cr, hex(0xb57a0c));
    cairo_set_line_width(cr, std::max(1.2, r * 0.09));
    cairo_move_to(cr, cx - r * 0.16, cy + r * 0.42);
    cairo_line_to(cr, cx - r * 0.08, cy - r * 0.08);
    cairo_line_to(cr, cx + r * 0.08, cy - r * 0.08);
    cairo_line_to(cr, cx + r * 0.16, cy + r * 0.42);
    cairo_stroke(cr);
}

// The ring the hint puts round the fort to attack from: gold, in dashes, so it never reads as
// the player's own selection ring.
void hintRing(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) / 2 - 6;
    const double dashes[] = {r * 0.34, r * 0.18};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    setColour(cr, outline(), 0.8);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColour(cr, hex(0xffd23a));
    cairo_set_line_width(cr, 5.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The hint's arrow, pointing right along its whole width; the game stretches and turns it from
// the attacking fort to the target.
void hintArrow(cairo_t* cr, double w, double h) {
    const double mid = h / 2, head = h * 0.9;
    cairo_move_to(cr, 4, mid - h * 0.13);
    cairo_line_to(cr, w - head, mid - h * 0.13);
    cairo_line_to(cr, w - head, mid - h * 0.42);
    cairo_line_to(cr, w - 3, mid);
    cairo_line_to(cr, w - head, mid + h * 0.42);
    cairo_line_to(cr, w - head, mid + h * 0.13);
    cairo_line_to(cr, 4, mid + h * 0.13);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    flatFill(cr, hex(0xffd23a), 3);
}

}  // namespace

void addMatchExtras(Sheet& s) {
    s.addAt("log_bg", 2, bandTop, 720, 560,
            [](cairo_t* cr, double w, double h) { panel(cr, 10, 10, w - 24, h - 26, 18); });
    for (int key = 1; key <= 6; ++key) {
        const int column = (key - 1) / 3, row = (key - 1) % 3;
        s.addAt("handoff_" + std::to_string(key), 730 + column * 650, bandTop + row * 118, 640, 114,
                [=](cairo_t* cr, double w, double h) { handoff(cr, w, h, key); });
    }
    const int y = bandTop + 3 * 118;
    for (int off = 0; off <= 1; ++off)
        s.addAt(off ? "btn_odds_1" : "btn_odds", 730 + off * 132, y, 128, 128,
                [=](cairo_t* cr, double w, double) { roundToggle(cr, w, off, iconPercent); });
    for (int pressed = 0; pressed <= 1; ++pressed)
        s.addAt(pressed ? "btn_log_1" : "btn_log", 994 + pressed * 84, y, 80, 80,
                [=](cairo_t* cr, double w, double) { roundButton(cr, w, tone::wood, pressed, iconScroll); });
    s.addAt("odds_badge", 1162, y, 84, 38, [](cairo_t* cr, double w, double h) { oddsBadge(cr, w, h); });
    s.addAt("fast_marker", 1250, y, 72, 72,
            [](cairo_t* cr, double w, double) { roundButton(cr, w, tone::gold, false, iconFast); });
    s.addAt("log_rule", 1326, y, 600, 6, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h / 2 - 1, w, 2);
        setColour(cr, hex(0x8a5640), 0.5);
        cairo_fill(cr);
    });
    // The hint, right of the log's panel under the odds switch: its button, the ring round the
    // fort to attack from and the arrow to the target.
    const int hintRow = y + 132;
    for (int pressed = 0; pressed <= 1; ++pressed)
        s.addAt(pressed ? "btn_hint_1" : "btn_hint", 730 + pressed * 84, hintRow, 80, 80,
                [=](cairo_t* cr, double w, double) { roundButton(cr, w, tone::wood, pressed, iconLamp); });
    s.addAt("hint_ring", 900, hintRow, 110, 110, [](cairo_t* cr, double w, double h) { hintRing(cr, w, h); });
    s.addAt("hint_arrow", 1014, hintRow, 200, 44,
            [](cairo_t* cr, double w, double h) { hintArrow(cr, w, h); });
}

}  // namespace artgen
