#include "Icons.h"

#include <cmath>
#include <string>

#include "Forts.h"
#include "Sheet.h"

namespace artgen {

SurfacePtr drawIcon(int size) {
    SurfacePtr surface = makeSurface(size, size);
    ContextPtr context = makeContext(surface.get());
    cairo_t* cr = context.get();
    // Everything is laid out on a 256 unit tile; small sizes keep a little more margin and
    // thicker lines so the tile's edge still reads.
    const double k = size / 256.0;
    const double margin = size <= 64 ? 10 : 14;
    const double line = size <= 64 ? 10 : 7;
    cairo_scale(cr, k, k);

    auto tile = [&] { roundedRect(cr, margin, margin, 256 - 2 * margin, 256 - 2 * margin, 46); };
    // Sky, lighter towards the horizon.
    tile();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, margin, 0, 170);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.64, 0.90);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.74, 0.89, 0.98);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    gloss(cr, margin + 8, margin + 6, 256 - 2 * margin - 16, 60, 36, 0.22);

    cairo_save(cr);
    tile();
    cairo_clip(cr);
    // A far hill, then the near meadow the citadel stands on, with the road to its gate.
    cairo_move_to(cr, 0, 168);
    cairo_curve_to(cr, 60, 130, 150, 150, 256, 126);
    cairo_line_to(cr, 256, 256);
    cairo_line_to(cr, 0, 256);
    cairo_close_path(cr);
    setColour(cr, hex(0x7fb552));
    cairo_fill(cr);
    cairo_move_to(cr, 0, 196);
    cairo_curve_to(cr, 70, 170, 180, 172, 256, 188);
    cairo_line_to(cr, 256, 256);
    cairo_line_to(cr, 0, 256);
    cairo_close_path(cr);
    cairo_pattern_t* meadow = cairo_pattern_create_linear(0, 170, 0, 256);
    cairo_pattern_add_color_stop_rgb(meadow, 0, 0.45, 0.72, 0.28);
    cairo_pattern_add_color_stop_rgb(meadow, 1, 0.28, 0.52, 0.18);
    cairo_set_source(cr, meadow);
    cairo_fill(cr);
    cairo_move_to(cr, 116, 200);
    cairo_curve_to(cr, 110, 220, 86, 236, 70, 260);
    cairo_line_to(cr, 130, 260);
    cairo_curve_to(cr, 134, 236, 140, 220, 140, 200);
    cairo_close_path(cr);
    setColour(cr, hex(0xd9b77a));
    cairo_fill(cr);
    cairo_restore(cr);

    // The citadel of the red side, its 96 unit frame scaled to most of the tile.
    cairo_save(cr);
    const double fort = 2.05;
    cairo_translate(cr, 128 - 48 * fort, 214 - 90 * fort);
    cairo_scale(cr, fort, fort);
    drawFort(cr, 3, 1);
    cairo_restore(cr);

    // The tile's dark rim.
    tile();
    setColour(cr, outline());
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    return surface;
}

void writeIconTheme(const std::filesystem::path& dir) {
    for (int size : iconSizes) {
        const std::string edge = std::to_string(size);
        writePng(drawIcon(size).get(), dir / "hicolor" / (edge + "x" + edge) / "apps" / "fortlink.png");
    }
}

void writePageIcons(const std::filesystem::path& dir) {
    for (int size : pageIconSizes)
        writePng(drawIcon(size).get(), dir / ("icon-" + std::to_string(size) + ".png"));
}

}  // namespace artgen
