#pragma once
// Whether a road is really on a board picture: points along its curve wear the road bed's (or a
// bridge's) colours. Shared by the shipped boards' check and the painted generated boards' check.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace roadpixels {

using Rgb8 = std::array<int, 3>;

inline bool near(const Rgb8& px, const Rgb8& colour) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(px[k] - colour[k]));
    return d <= 24;
}

// The bed's own colour shows a few pixels either side of the worn centre line: at least two of
// eight points on a ring of 4 pixels around (x, y). pixelAt(ix, iy) answers a pixel's colour.
template <class PixelAt>
bool roadAt(const PixelAt& pixelAt, int width, int height, double x, double y, const Rgb8& bed,
            const Rgb8& bridge) {
    int hits = 0;
    for (int k = 0; k < 8; ++k) {
        const int ix = std::clamp(int(x + 4 * std::cos(k * M_PI / 4)), 0, width - 1);
        const int iy = std::clamp(int(y + 4 * std::sin(k * M_PI / 4)), 0, height - 1);
        const Rgb8 px = pixelAt(ix, iy);
        hits += near(px, bed) || near(px, bridge);
    }
    return hits >= 2;
}

// The point at t of a quadratic curve {ax, ay, cx, cy, bx, by}.
inline std::array<double, 2> onCurve(const std::array<double, 6>& c, double t) {
    return {(1 - t) * (1 - t) * c[0] + 2 * (1 - t) * t * c[2] + t * t * c[4],
            (1 - t) * (1 - t) * c[1] + 2 * (1 - t) * t * c[3] + t * t * c[5]};
}

// Where along each road the checks look.
inline constexpr std::array<double, 3> alongRoad = {0.3, 0.5, 0.7};

}  // namespace roadpixels
