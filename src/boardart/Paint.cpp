/*
 * Supplies cairo helpers for colour arithmetic, owned surfaces, path building, filling and
 * blurring, plus repeatable random numbers and noise. The path builders only add to the context's
 * current path, and a fill or stroke that follows consumes it. softShadow joins several pieces: it
 * paints a shape into a scratch surface, blurs the alpha there and uses the result as a mask on
 * the target. The random and noise functions depend only on their seeds and inputs, so the same
 * seed gives the same picture.
 */
#include "boardart/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace boardart {

// Reads 0xRRGGBB and ignores higher bits: 0xff8000 gives r 1, g 128/255 (about 0.502) and b 0.
Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
// t is not clamped: 0 gives a, 1 gives b, and values outside that range run past either colour.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }
Rgb darker(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }
Rgb outline() { return hex(outlineHex); }

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

SurfacePtr makeSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports a failed creation through the surface's status instead of a null pointer, so
    // this check has to come before the first use.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot make a surface");
    return {s, cairo_surface_destroy};
}

ContextPtr makeContext(cairo_surface_t* surface) {
    // The context takes its own reference to the surface, so the two owners may be released in
    // either order.
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    return {cr, cairo_destroy};
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius at half the shorter side, or opposite arcs would overlap: a 100 by 20 box
    // asked for r 30 gets r 10, a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc. The
    // straight edges need no calls, since each arc is joined to the end of the one before.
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
        // Starts straight up, because y grows downwards, and alternates outer and inner corners: 5
        // points make 10 corners, 36 degrees apart.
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
    // The untouched base colour sits slightly past the middle, so the lightened part takes up more
    // of the gradient than the darkened part.
    cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    if (lineWidth > 0) {
        // Preserving the path leaves it for the stroke, which would otherwise have nothing to
        // outline.
        cairo_fill_preserve(cr);
        setColour(cr, outline());
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference since cairo_set_source, so this only gives up ours.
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

// Keeps a running sum per channel, adding the entering pixel and taking off the leaving one, so
// the cost per pixel does not grow with the radius. With radius 1, the values 0 0 9 0 0 become 0 3
// 3 3 0 in one pass.
void blur(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    // Pending drawing must reach memory before the pixels are touched directly; the mark_dirty at
    // the end tells cairo that they changed.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    // The stride comes in bytes and may exceed the width, so rows are stepped by it, counted in
    // 32-bit pixels, and never by w.
    int stride = cairo_image_surface_get_stride(surface) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<uint32_t> line(std::max(w, h));
    auto pass = [&](int count, int length, auto at) {
        for (int c = 0; c < count; ++c) {
            // Works from a copy, because the window still needs pixels that have already been
            // overwritten.
            for (int i = 0; i < length; ++i) line[i] = *at(c, i);
            int sum[4] = {0, 0, 0, 0};
            int window = 2 * radius + 1;
            auto channel = [](uint32_t v, int k) { return int((v >> (8 * k)) & 0xff); };
            // Fills the window for pixel 0. Positions past either end repeat the edge pixel, so
            // the divisor stays the full window and borders do not fade.
            for (int i = -radius; i <= radius; ++i) {
                uint32_t v = line[std::clamp(i, 0, length - 1)];
                for (int k = 0; k < 4; ++k) sum[k] += channel(v, k);
            }
            for (int i = 0; i < length; ++i) {
                uint32_t out = 0;
                // An average of bytes is at most 255, so it cannot spill into the next channel.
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

namespace {

// The blur above for a surface whose colour channels are all zero (black ink, premultiplied), so
// that only its alpha needs the work: the same sums and divisions, in row order, on a compact copy
// of the alpha. A shadow on a whole board is blurred this way several times a picture.
void blurAlpha(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<int> a(size_t(w) * h), was(size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = int(px[y * stride + x] >> 24);
    const int window = 2 * radius + 1;
    std::vector<int> sums(static_cast<size_t>(w)), before(static_cast<size_t>(w) * h);
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            int* row = &a[size_t(y) * w];
            std::copy(row, row + w, was.begin());
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += was[size_t(std::clamp(i, 0, w - 1))];
            for (int i = 0; i < w; ++i) {
                row[i] = sum / window;
                sum += was[size_t(std::clamp(i + radius + 1, 0, w - 1))] -
                       was[size_t(std::clamp(i - radius, 0, w - 1))];
            }
        }
        // Down the columns, all columns side by side, one row at a time.
        before = a;
        // Reads from the copy, since the rows of a are being overwritten; rows above the top or
        // below the bottom repeat the edge row.
        auto rowOf = [&](int i) { return &before[size_t(std::clamp(i, 0, h - 1)) * w]; };
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = -radius; i <= radius; ++i) {
            const int* r = rowOf(i);
            for (int x = 0; x < w; ++x) sums[size_t(x)] += r[x];
        }
        for (int y = 0; y < h; ++y) {
            int* out = &a[size_t(y) * w];
            const int *entering = rowOf(y + radius + 1), *leaving = rowOf(y - radius);
            for (int x = 0; x < w; ++x) {
                // Each entry of sums is the vertical window of one column, so whole rows are
                // handled in memory order.
                out[x] = sums[size_t(x)] / window;
                sums[size_t(x)] += entering[x] - leaving[x];
            }
        }
    }
    // Writes alpha alone and zeroes the colour bytes, so any colour in the surface would be lost
    // here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * stride + x] = uint32_t(a[size_t(y) * w + x]) << 24;
    cairo_surface_mark_dirty(surface);
}

}  // namespace

void softShadow(cairo_t* cr, int width, int height, const std::function<void(cairo_t*)>& shape, double dx,
                double dy, double blurRadius, double alpha) {
    // Leaves room for the blur to spread. A blurRadius of 6 gives a pad of 14 and a box radius of
    // 3, which reaches 9 pixels over three rounds.
    int pad = int(blurRadius * 2) + 2;
    SurfacePtr s = makeSurface(width + 2 * pad, height + 2 * pad);
    {
        ContextPtr c = makeContext(s.get());
        // The shape draws in its own coordinates, with its origin moved inside the margin.
        cairo_translate(c.get(), pad, pad);
        cairo_set_source_rgb(c.get(), 0, 0, 0);
        shape(c.get());
    }
    // the shape is painted in black, so only its alpha has anything to blur
    blurAlpha(s.get(), int(blurRadius / 2 + 0.5));
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.10, 0.06, 0.03, alpha);
    // Taking off the pad undoes the margin, so the shape's origin lands at dx, dy. The blurred
    // alpha scales the brown source.
    cairo_mask_surface(cr, s.get(), dx - pad, dy - pad);
    cairo_restore(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    cairo_save(cr);
    // Any path already on the context would be filled too, as this only adds a sub-path. For h 40
    // the gleam is 18 high and ends at y + 21, just past the gradient's end at y + 20.
    roundedRect(cr, x + 4, y + 3, w - 8, h * 0.45, r * 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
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
// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the largest result
// stays just below 1.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// Needs hi >= lo, as hi = lo - 1 would divide by zero. whole(1, 6) takes the remainder by 6 and
// adds 1.
int Rng::whole(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

namespace {
// Hashes a grid point to a fixed value from 0 to 1, both included. The unsigned arithmetic wraps,
// so negative coordinates work as well.
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}
}  // namespace

double valueNoise(double x, double y, uint32_t seed) {
    // floor without the library call (the hottest line of a painting): the same whole number
    int xi = int(x), yi = int(y);
    // The cast cuts towards zero, so negative fractions need one less: -1.5 becomes -1, then -2,
    // while 2.7 stays 2. This keeps fx and fy from 0 up to 1; the inputs must fit an int.
    xi -= xi > x;
    yi -= yi > y;
    double fx = x - xi;
    double fy = y - yi;
    // This curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    double sx = fx * fx * (3 - 2 * fx);
    double sy = fy * fy * (3 - 2 * fy);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    // Blends along x on the upper and lower edges of the cell, then between the two along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Adds octaves of halving weight and roughly doubling frequency, each with its own seed. Dividing
// by the total weight, 0.875 for three octaves, keeps the result from 0 to 1; octaves must be at
// least 1, or this is 0 / 0.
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

}  // namespace boardart
