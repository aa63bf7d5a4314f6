#pragma once
#include <algorithm>
#include <cmath>

namespace match::boardGeometry {

// The plane geometry the board rules measure, shared by the validator and the generator so both
// see a board alike. Only exactly rounded operations (+, -, *, /, sqrt), so a generated board
// comes out the same on every machine and in the browser.

struct Pt {
    double x = 0, y = 0;
};

inline double distance(Pt a, Pt b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A proper crossing of two segments that share no end.
inline bool segmentsCross(Pt a, Pt b, Pt c, Pt d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

inline double pointToSegment(Pt p, Pt a, Pt b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return distance(p, {a.x + t * vx, a.y + t * vy});
}

}  // namespace match::boardGeometry
