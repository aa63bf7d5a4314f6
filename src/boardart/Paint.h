#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>

// Small drawing vocabulary shared by every picture, the build-time art and the boards the game
// paints alike: colours, the house style (light from the top left, dark outlines, soft shadows to
// the bottom right), noise.
namespace boardart {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double amount);  // towards white
Rgb darker(Rgb c, double amount);   // towards black

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// The outline colour used everywhere: a warm near-black brown.
inline constexpr uint32_t outlineHex = 0x2a1a10;
Rgb outline();

using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;
SurfacePtr makeSurface(int width, int height);
using ContextPtr = std::unique_ptr<cairo_t, void (*)(cairo_t*)>;
ContextPtr makeContext(cairo_surface_t* surface);

// Path helpers.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);

// Fills the current path with a top-left to bottom-right gradient of the colour, then strokes
// it with the dark outline. The path is consumed.
void shadedFill(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double lineWidth = 2.5,
                double light = 0.28, double dark = 0.25);
// Fills and strokes with flat colour.
void flatFill(cairo_t* cr, Rgb fill, double lineWidth = 2.5, Rgb line = outline());

// A blurred shadow of whatever `shape` paints (in black), offset to the bottom right.
void softShadow(cairo_t* cr, int width, int height, const std::function<void(cairo_t*)>& shape, double dx,
                double dy, double blur, double alpha);
// Box blur of an ARGB32 surface in place (three passes approximate a Gaussian).
void blur(cairo_surface_t* surface, int radius);

// A soft white gleam along the upper left of a rectangle-ish area (glossy buttons).
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.35);

// Deterministic pseudo-random numbers and value noise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int whole(int lo, int hi);           // [lo, hi]

private:
    uint64_t state;
};
double valueNoise(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves);

}  // namespace boardart
