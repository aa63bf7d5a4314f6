/*
 * Draws captions with cairo in a bold face that FreeType loads from the first of two fixed paths
 * that opens. The first call that needs the face loads it, and later calls share that one object.
 * Measuring and drawing both go through useFont, so a width from textWidth matches what text draws
 * at the same size.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace artgen {

namespace {

struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    std::string file;
};

Font& font() {
    // Loaded once for the run: the tool draws hundreds of captions with one face.
    static Font f = [] {
        Font out;
        const char* candidates[] = {"/usr/share/fonts/opentype/cabin/Cabin-Bold.otf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
        if (FT_Init_FreeType(&out.library) != 0) throw std::runtime_error("FreeType does not start");
        for (const char* c : candidates) {
            if (std::filesystem::exists(c) && FT_New_Face(out.library, c, 0, &out.face) == 0) {
                out.file = c;
                break;
            }
        }
        if (!out.face)
            throw std::runtime_error("no display font found (install fonts-cabin or fonts-dejavu-core)");
        // The cairo face keeps using the FreeType face, so both handles stay open for the whole
        // run.
        out.cairoFace = cairo_ft_font_face_create_for_ft_face(out.face, 0);
        return out;
    }();
    return f;
}

void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, font().cairoFace);
    cairo_set_font_size(cr, size);
}

}  // namespace

std::string loadFont() { return font().file; }

double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.width;
}

// Leaves the font and size set on the context, unlike text and textWidth, which restore them.
void textPath(cairo_t* cr, const std::string& s, double cx, double cy, double size) {
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Bearings are the gap from the pen to the ink. With cx 300, width 100 and x_bearing 4 the pen
    // starts at 246 and the ink runs from 250 to 350.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    useFont(cr, style.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    double x = cx - e.width / 2 - e.x_bearing;
    double y = cy - e.height / 2 - e.y_bearing;
    if (style.shadow) {
        cairo_move_to(cr, x + style.size * 0.05, y + style.size * 0.07);
        cairo_text_path(cr, s.c_str());
        setColour(cr, outline(), 0.45);
        if (style.lineWidth > 0) {
            cairo_set_line_width(cr, style.lineWidth);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (style.lineWidth > 0) {
        setColour(cr, style.line);
        cairo_set_line_width(cr, style.lineWidth);
        // The fill covers the inner half of this stroke, so a lineWidth of 4 shows 2 pixels
        // outside the letters.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
