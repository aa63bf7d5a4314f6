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

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }
Rgb darker(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }
Rgb outline() { return hex(outlineHex); }

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

SurfacePtr makeSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot make a surface");
    return {s, cairo_surface_destroy};
}

ContextPtr makeContext(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    return {cr, cairo_destroy};
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void shadedFill(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double lineWidth,
                double light, double dark) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb top = lighter(base, light);
    Rgb bottom = darker(base, dark);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    if (lineWidth > 0) {
        cairo_fill_preserve(cr);
        setColour(cr, outline());
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(g);
}

void flatFill(cairo_t* cr, Rgb fill, double lineWidth, Rgb line) {
    setColour(cr, fill);
    if (lineWidth > 0) {
        cairo_fill_preserve(cr);
        setColour(cr, line);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void blur(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<uint32_t> line(std::max(w, h));
    auto pass = [&](int count, int length, auto at) {
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < length; ++i) line[i] = *at(c, i);
            int sum[4] = {0, 0, 0, 0};
            int window = 2 * radius + 1;
            auto channel = [](uint32_t v, int k) { return int((v >> (8 * k)) & 0xff); };
            for (int i = -radius; i <= radius; ++i) {
                uint32_t v = line[std::clamp(i, 0, length - 1)];
                for (int k = 0; k < 4; ++k) sum[k] += channel(v, k);
            }
            for (int i = 0; i < length; ++i) {
                uint32_t out = 0;
                for (int k = 0; k < 4; ++k) out |= uint32_t(sum[k] / window) << (8 * k);
                *at(c, i) = out;
                uint32_t leaving = line[std::clamp(i - radius, 0, length - 1)];
                uint32_t entering = line[std::clamp(i + radius + 1, 0, length - 1)];
                for (int k = 0; k < 4; ++k) sum[k] += channel(entering, k) - channel(leaving, k);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [&](int row, int i) { return px + row * stride + i; });
        pass(w, h, [&](int col, int i) { return px + i * stride + col; });
    }
    cairo_surface_mark_dirty(surface);
}

void softShadow(cairo_t* cr, int width, int height, const std::function<void(cairo_t*)>& shape, double dx,
                double dy, double blurRadius, double alpha) {
    int pad = int(blurRadius * 2) + 2;
    SurfacePtr s = makeSurface(width + 2 * pad, height + 2 * pad);
    {
        ContextPtr c = makeContext(s.get());
        cairo_translate(c.get(), pad, pad);
        cairo_set_source_rgb(c.get(), 0, 0, 0);
        shape(c.get());
    }
    blur(s.get(), int(blurRadius / 2 + 0.5));
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.10, 0.06, 0.03, alpha);
    cairo_mask_surface(cr, s.get(), dx - pad, dy - pad);
    cairo_restore(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    cairo_save(cr);
    roundedRect(cr, x + 4, y + 3, w - 8, h * 0.45, r * 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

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

void textPath(cairo_t* cr, const std::string& s, double cx, double cy, double size) {
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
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
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

uint64_t Rng::next() {
    // splitmix64: small, fast and identical on every machine.
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
int Rng::whole(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

namespace {
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}
}  // namespace

double valueNoise(double x, double y, uint32_t seed) {
    int xi = int(std::floor(x));
    int yi = int(std::floor(y));
    double fx = x - xi;
    double fy = y - yi;
    double sx = fx * fx * (3 - 2 * fx);
    double sy = fy * fy * (3 - 2 * fy);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

}  // namespace artgen
