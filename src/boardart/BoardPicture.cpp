#include "boardart/BoardPicture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "boardart/Decor.h"

namespace boardart {

Terrain terrainOf(int map) {
    // Chosen to suit each board's name ("Frozen Fjord", "Island Ring", ...).
    switch (map) {
        case 1:
            return Terrain::Mountain;  // Highland Gate
        case 3:
            return Terrain::Snow;  // Frozen Fjord
        case 5:
            return Terrain::Grass;  // the tutorial's First Battle
        case 6:
            return Terrain::Desert;  // Little Pass
        case 7:
            return Terrain::Meadow;  // Green Hills
        case 9:
            return Terrain::Coast;  // Coastal Road
        case 10:
            return Terrain::Tundra;  // Glacier Lakes
        case 13:
            return Terrain::Autumn;  // Empire
        case 14:
            return Terrain::Forest;  // Crossroads
        case 15:
            return Terrain::Marsh;  // Marsh Delta
        case 16:
            return Terrain::Canyon;  // Twin Valleys
        case 17:
            return Terrain::Farmland;  // Great Plains
        case 20:
            return Terrain::Steppe;  // Open Steppe
        case 24:
            return Terrain::Islands;  // Island Ring
        case 27:
            return Terrain::River;  // Three Shires
        case 30:
            return Terrain::Ash;  // Broken Crown
        default:
            return Terrain::Grass;
    }
}

// The drawing's parts have a named home, not an anonymous one: BoardDrawing::State holds them.
namespace drawing {

struct Segment {
    double ax, ay, bx, by;
};

double segmentDistanceSquared(double px, double py, const Segment& s) {
    double dx = s.bx - s.ax, dy = s.by - s.ay;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - s.ax) * dx + (py - s.ay) * dy) / len2, 0.0, 1.0) : 0;
    double qx = s.ax + t * dx - px, qy = s.ay + t * dy - py;
    return qx * qx + qy * qy;
}

struct Road {
    int from, to;
    double ax, ay, cx, cy, bx, by;  // quadratic curve
    std::vector<Segment> pieces;
};

std::vector<Road> roadsOf(const Board& board, uint64_t seed) {
    std::vector<Road> roads;
    Rng rng(seed);
    int n = int(board.forts.size());
    for (int a = 1; a <= n; ++a) {
        for (int b : board.forts[a - 1].road) {
            if (b < 1 || b > n || b == a) continue;
            // one road per pair, whichever end lists it
            bool listedByLower = a < b;
            bool onlyOtherEnd =
                a > b && std::find(board.forts[b - 1].road.begin(), board.forts[b - 1].road.end(), a) ==
                             board.forts[b - 1].road.end();
            if (!listedByLower && !onlyOtherEnd) continue;
            const BoardFort& p = board.forts[a - 1];
            const BoardFort& q = board.forts[b - 1];
            Road r;
            r.from = a;
            r.to = b;
            r.ax = p.x;
            r.ay = p.y + footDrop;
            r.bx = q.x;
            r.by = q.y + footDrop;
            double dx = r.bx - r.ax, dy = r.by - r.ay;
            double len = std::sqrt(dx * dx + dy * dy);
            double bend = rng.range(-0.12, 0.12) * len;
            r.cx = (r.ax + r.bx) / 2 - dy / std::max(len, 1.0) * bend;
            r.cy = (r.ay + r.by) / 2 + dx / std::max(len, 1.0) * bend;
            double px = r.ax, py = r.ay;
            for (int i = 1; i <= 16; ++i) {
                double t = i / 16.0;
                double x = (1 - t) * (1 - t) * r.ax + 2 * (1 - t) * t * r.cx + t * t * r.bx;
                double y = (1 - t) * (1 - t) * r.ay + 2 * (1 - t) * t * r.cy + t * t * r.by;
                r.pieces.push_back({px, py, x, y});
                px = x;
                py = y;
            }
            roads.push_back(r);
        }
    }
    return roads;
}

struct Ground {
    Rgb low, high;
    Rgb water, waterDeep;
    Rgb shore;
    double waterAmount;  // 0: dry
    double relief;       // hill shading strength
    Rgb road, roadEdge;
    Rgb shade = {0.12, 0.1, 0.16};  // the colour shadows lean towards
};

Ground groundOf(Terrain t) {
    switch (t) {
        case Terrain::Snow:
            return {hex(0xdfe8f0), hex(0xfbfdff), hex(0xa9cde6), hex(0x7fb0d4), hex(0xeef4f8),
                    0.18,          0.9,           hex(0xa3afbf), hex(0x56657a)};
        case Terrain::Tundra:
            return {hex(0xd6e0e8), hex(0xf4f8fb), hex(0xb6d8ec), hex(0x8cbcdc), hex(0xe8f0f5),
                    0.32,          0.7,           hex(0xb0a898), hex(0x6a6258)};
        case Terrain::Desert:
            return {hex(0xdcb46c), hex(0xf2d89c), hex(0x3fa7b8), hex(0x24788c), hex(0xb9a35c),
                    0.06,          1.1,           hex(0xb88a50), hex(0x7a5630)};
        case Terrain::Coast:
            return {hex(0x78ad48), hex(0xa4c85c), hex(0x3c9bc8), hex(0x1f6a9c), hex(0xe8d59a),
                    0.0,           0.7,           hex(0xc49a62), hex(0x7a5630)};
        case Terrain::Forest:
            return {hex(0x4c8434), hex(0x6c9c40), hex(0x3f8fb0), hex(0x24607c), hex(0x8a7a48),
                    0.08,          0.8,           hex(0xa87c4c), hex(0x5a3c20)};
        case Terrain::Mountain:
            return {hex(0x8c8a6c), hex(0xb8b490), hex(0x4a9cc0), hex(0x2a6c90), hex(0xa09880),
                    0.05,          1.8,           hex(0xc8b08a), hex(0x6a5a40)};
        case Terrain::Autumn:
            return {hex(0xa8903c), hex(0xcaa85a), hex(0x4a94b0), hex(0x2a6480), hex(0xb09a60),
                    0.10,          0.8,           hex(0x9a6a3a), hex(0x5a3a1c)};
        case Terrain::Islands:
            return {hex(0x74ac48), hex(0x9cc45a), hex(0x38a8cc), hex(0x1c70a4), hex(0xead79c),
                    0.0,           0.6,           hex(0xc8a46c), hex(0x7a5630)};
        case Terrain::Canyon:
            return {hex(0xc0703c), hex(0xe29a5c), hex(0x3f9cb0), hex(0x24708c), hex(0xb8905c),
                    0.04,          1.5,           hex(0xe8c48c), hex(0x8a5a34)};
        case Terrain::Marsh:
            return {hex(0x667e44), hex(0x8a9c54), hex(0x5a8c7a), hex(0x3a6a5c), hex(0x7a7a4a),
                    0.30,          0.5,           hex(0x9a7c50), hex(0x5a4024)};
        case Terrain::Farmland:
            return {hex(0x82b24c), hex(0xa8c860), hex(0x4aa0c8), hex(0x2a70a0), hex(0x9aa060),
                    0.06,          0.6,           hex(0xc09a62), hex(0x7a5630)};
        case Terrain::Ash:
            return {hex(0x5e5450), hex(0x857a70), hex(0xff8a2a), hex(0xd8401a), hex(0x3a302c),
                    0.12,          1.3,           hex(0x9a8e80), hex(0x3e3632)};
        case Terrain::River:
            return {hex(0x7ab04a), hex(0xa2c85e), hex(0x44a0cc), hex(0x2470a4), hex(0xd8c890),
                    0.0,           0.7,           hex(0xc09a62), hex(0x7a5630)};
        case Terrain::Steppe:
            return {hex(0xaea464), hex(0xccc482), hex(0x4a98b8), hex(0x2a6a8c), hex(0xb0a070),
                    0.05,          0.9,           hex(0xb48c5a), hex(0x6e5030)};
        case Terrain::Meadow:
            return {hex(0x86bc50), hex(0xb0d66c), hex(0x48a4cc), hex(0x2a74a4), hex(0xd8cc8c),
                    0.10,          0.7,           hex(0xc8a06a), hex(0x7a5630)};
        case Terrain::Grass:
        default:
            return {hex(0x7cb24a), hex(0xa6cc60), hex(0x48a4cc), hex(0x2a74a4), hex(0xd8cc8c),
                    0.08,          0.7,           hex(0xc8a06a), hex(0x7a5630)};
    }
}

// How much a spot wants to be water, before the roads and forts push it back.
double wetness(Terrain t, double x, double y, uint32_t seed) {
    double n = fbm(x / 170, y / 170, seed, 4);
    switch (t) {
        case Terrain::Coast:
            return n * 0.55 + (x / 960 * 0.55 + y / 640 * 0.45) - 0.55;  // sea in the lower right
        case Terrain::Islands:
            return n * 0.7 + 0.15;
        case Terrain::River: {
            double centre = 320 + 170 * std::sin(x / 960 * 2.4 * M_PI + 0.6) + 40 * (n - 0.5);
            return 1.0 - std::abs(y - centre) / 34.0 * 0.5;
        }
        default:
            return n;
    }
}

const Rgb bridgeWood = hex(0x9a6a3a);

// How far inside a meandering river a spot lies (positive inside, in units of its half width).
double riverDepth(const std::vector<River>& rivers, double x, double y) {
    double best = -1e9;
    for (const River& r : rivers) {
        double dx = r.x2 - r.x1, dy = r.y2 - r.y1;
        double len = std::max(1.0, std::hypot(dx, dy));
        double along = ((x - r.x1) * dx + (y - r.y1) * dy) / len;
        double side = ((x - r.x1) * dy - (y - r.y1) * dx) / len;
        // The meander swings at most 31 units and the river is at most 21 wide: farther off its
        // line than 64 the river's bank cannot show (below -0.4 the depth draws neither water nor
        // bank), so its sines are not worked out there.
        if (std::abs(side) > 64) {
            best = std::max(best, -2.0);
            continue;
        }
        double meander = 22 * std::sin(along / 75 + r.x1 * 0.01) + 9 * std::sin(along / 29 + r.y1 * 0.02);
        double halfWidth = 17 + 4 * std::sin(along / 53);
        best = std::max(best, 1 - std::abs(side - meander) / halfWidth);
    }
    return best;
}

uint8_t channel(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

}  // namespace drawing

namespace drawing {

// The ground past a board's edge: the same seed and noise as drawBoard, sampled in board units,
// so it runs on with the same patches and shores, a touch darker like the board's vignetted rim.
struct RimGround {
    RimGround(int map, Terrain terrain)
        : terrain(terrain), seed(uint32_t(map) * 7919u + 17u), g(groundOf(terrain)) {
        if (terrain == Terrain::Snow || terrain == Terrain::Tundra) g.shade = hex(0x7a96c0);
        hasWater = g.waterAmount > 0 || terrain == Terrain::Coast || terrain == Terrain::Islands ||
                   terrain == Terrain::River;
        bool themeSea = terrain == Terrain::Coast || terrain == Terrain::Islands || terrain == Terrain::River;
        threshold = themeSea ? 0.5 : 0.72 - g.waterAmount * 0.55;
    }
    Rgb at(double x, double y) const { return at(x, y, height(x - 1, y - 1), height(x + 1, y + 1)); }
    // The relief's height, which `at` looks up a unit up and left and a unit down and right.
    double height(double x, double y) const { return fbm(x / 240.0, y / 240.0, seed + 5, 3); }
    // The same with those two heights measured by the caller (the backdrop shares them out).
    Rgb at(double x, double y, double upLeft, double downRight) const {
        double patch = fbm(x / 150.0, y / 150.0, seed + 7, 4);
        Rgb c = mix(g.low, g.high, std::clamp((patch - 0.32) / 0.36, 0.0, 1.0));
        double slope = (upLeft - downRight) * 38 * g.relief;
        c = slope > 0 ? lighter(c, std::min(0.14, slope)) : mix(c, g.shade, std::min(0.22, -slope));
        if (hasWater) {
            double depth = wetness(terrain, x, y, seed + 3) - threshold;
            if (depth > 0)
                c = mix(g.water, g.waterDeep, std::clamp(depth * 5, 0.0, 1.0));
            else if (depth > -0.025)
                c = mix(g.shore, c, -depth / 0.025);
        }
        return c;
    }
    static Rgb darkened(Rgb c) { return mix(c, Rgb{0.1, 0.05, 0.02}, 0.3); }

    Terrain terrain;
    uint32_t seed;
    Ground g;
    bool hasWater = false;
    double threshold = 0;
};

// The board's outer band fades into the ground beyond it, so a screen wider than the board shows
// no hard line where the picture ends.
void fadeIntoRim(cairo_surface_t* surface, const RimGround& rim) {
    constexpr int band = 28;
    cairo_surface_flush(surface);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int W = cairo_image_surface_get_width(surface), H = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            int e = std::min({i, W - 1 - i, j, H - 1 - j});
            if (e >= band) continue;
            double t = 1 - (e + 0.5) / band;
            t = t * t * (3 - 2 * t);
            uint32_t& p = px[j * stride + i];
            Rgb was{((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
            Rgb c = mix(was, RimGround::darkened(rim.at(i + 0.5, j + 0.5)), t);
            p = 0xff000000u | uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | channel(c.b);
        }
    cairo_surface_mark_dirty(surface);
}

// How far each point of the board is from the nearest road or fort, and from the nearest fort
// alone, on a coarse grid, interpolated: exact enough for shore lines and far cheaper than
// measuring every pixel. Water and clutter keep away from both.
class Clearances {
public:
    Clearances(const std::optional<Board>& board, std::vector<Segment> roadPieces, bool bridges)
        : board(board), pieces(std::move(roadPieces)), bridges(bridges) {
        clear.resize(size_t(gw) * gh), wetClear.resize(size_t(gw) * gh), fortClear.resize(size_t(gw) * gh);
        for (size_t first = 0; first < pieces.size(); first += bundle) {
            Box b{1e300, 1e300, -1e300, -1e300};
            for (size_t k = first; k < std::min(pieces.size(), first + bundle); ++k) {
                const Segment& s = pieces[k];
                b.x0 = std::min({b.x0, s.ax, s.bx}), b.y0 = std::min({b.y0, s.ay, s.by});
                b.x1 = std::max({b.x1, s.ax, s.bx}), b.y1 = std::max({b.y1, s.ay, s.by});
            }
            boxes.push_back(b);
        }
    }
    // The grid is measured a band of rows at a time, so a painting in slices can share the work
    // out over frames; every row must be measured before the first look-up.
    static constexpr int rows() { return gh; }
    void measureRows(int from, int to) {
        // Where water is part of the theme (rivers, islands, coasts) roads may cross it on
        // bridges, so only the forts keep it away; elsewhere the roads do too.
        for (int j = from; j < to; ++j)
            for (int i = 0; i < gw; ++i) {
                const size_t at = size_t(j) * gw + i;
                const double x = i * step, y = j * step;
                const double fort = fortClearance(x, y);
                clear[at] = float(clearance(x, y, fort));
                fortClear[at] = float(fort);
                wetClear[at] = bridges ? fortClear[at] : clear[at];
            }
    }
    // From roads and forts; what water keeps from (the forts alone where roads bridge it); forts.
    double clearAt(double x, double y) const { return sample(clear, x, y); }
    double wetClearAt(double x, double y) const { return sample(wetClear, x, y); }
    double fortClearanceAt(double x, double y) const { return sample(fortClear, x, y); }

private:
    static constexpr int step = 4;
    static constexpr int gw = boardWidth / step + 2, gh = boardHeight / step + 2;
    double fortClearance(double x, double y) const {
        double d = 1e9;
        if (board)
            for (const BoardFort& f : board->forts)
                d = std::min(d, std::hypot(x - f.x, (y - f.y - 12) * 1.3));
        return d;
    }
    // The nearest road piece, skipping every bundle of pieces whose box lies farther than the
    // nearest found so far. The square roots are taken once, of the least square: the same
    // number as the least of the roots, as a square root never reorders two numbers.
    double clearance(double x, double y, double fort) const {
        const double fortBound = fort < 1e9 ? fort * fort * (1 + 1e-9) : 1e300;
        double best = 1e300;
        for (size_t n = 0; n < boxes.size(); ++n) {
            const Box& b = boxes[n];
            const double dx = std::max({0.0, b.x0 - x, x - b.x1}), dy = std::max({0.0, b.y0 - y, y - b.y1});
            // a hair of slack, so rounding in the two ways of measuring never skips the nearest
            if ((dx * dx + dy * dy) * (1 - 1e-9) > std::min(best, fortBound)) continue;
            for (size_t k = n * bundle; k < std::min(pieces.size(), (n + 1) * bundle); ++k)
                best = std::min(best, segmentDistanceSquared(x, y, pieces[k]));
        }
        return std::min({1e9, best < 1e300 ? std::sqrt(best) : 1e9, fort});
    }
    struct Box {
        double x0, y0, x1, y1;
    };
    static constexpr size_t bundle = 16;  // a road's pieces
    std::vector<Box> boxes;
    double sample(const std::vector<float>& grid, double x, double y) const {
        double gx = x / step, gy = y / step;
        int i = std::clamp(int(gx), 0, gw - 2), j = std::clamp(int(gy), 0, gh - 2);
        double fx = gx - i, fy = gy - j;
        auto at = [&](int a, int b) { return double(grid[size_t(b) * gw + a]); };
        return (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) +
               (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    }
    const std::optional<Board>& board;
    std::vector<Segment> pieces;
    bool bridges;
    std::vector<float> clear, wetClear, fortClear;
};

// Where the board's water is: > 0 is the depth below the waterline, pixel by pixel.
class WaterMap {
public:
    WaterMap() : depth(size_t(boardWidth) * boardHeight, 0.f) {}
    void set(int x, int y, double d) { depth[size_t(y) * boardWidth + x] = float(d); }
    bool isWater(double x, double y) const {
        int ix = std::clamp(int(x), 0, boardWidth - 1), iy = std::clamp(int(y), 0, boardHeight - 1);
        return depth[size_t(iy) * boardWidth + ix] > 0;
    }

private:
    std::vector<float> depth;
};

// The ground pixel by pixel: the two ground colours in patches, relief lit from the top left, a
// fine grain, and the theme's water (or the board's own rivers) with its shore and foam. Painted
// a band of rows at a time; every pixel depends on its own spot only.
class GroundPainter {
public:
    GroundPainter(const Ground& g, Terrain terrain, const std::optional<Board>& board,
                  const Clearances& clearances, uint32_t seed)
        : g(g), terrain(terrain), board(board), clearances(clearances), seed(seed) {
        hasRivers = board && !board->rivers.empty();
        hasWater = g.waterAmount > 0 || terrain == Terrain::Coast || terrain == Terrain::Islands ||
                   terrain == Terrain::River || hasRivers;
        bool themeSea = terrain == Terrain::Coast || terrain == Terrain::Islands ||
                        (terrain == Terrain::River && !hasRivers);
        threshold = themeSea ? 0.5 : 0.72 - g.waterAmount * 0.55;
        height.resize(size_t(W + 2) * (H + 2));
    }
    // The relief's height field, one row past the picture on every side (the slope looks at
    // both neighbours); rows -1..H, all before the first painted row.
    static constexpr int heightRows() { return H + 2; }
    void measureHeights(int from, int to) {
        for (int y = from - 1; y < to - 1; ++y)
            for (int x = -1; x <= W; ++x)
                height[size_t(y + 1) * (W + 2) + (x + 1)] = float(fbm(x / 240.0, y / 240.0, seed + 5, 3));
    }
    void paintRows(cairo_surface_t* surface, int from, int to) {
        cairo_surface_flush(surface);
        auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
        int stride = cairo_image_surface_get_stride(surface) / 4;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < W; ++x) {
                auto h = [&](int a, int b) { return double(height[size_t(b + 1) * (W + 2) + (a + 1)]); };
                // broad patches of the two ground colours, with a finer mottle inside them
                double patch = fbm(x / 150.0, y / 150.0, seed + 7, 4);
                double t = std::clamp((patch - 0.32) / 0.36, 0.0, 1.0);
                Rgb c = mix(g.low, g.high, t);
                // gentle relief lit from the top left
                double slope = (h(x - 1, y - 1) - h(x + 1, y + 1)) * 38 * g.relief;
                c = slope > 0 ? lighter(c, std::min(0.14, slope)) : mix(c, g.shade, std::min(0.22, -slope));
                // fine grain so the ground never looks flat-filled
                double grain = valueNoise(x / 2.5, y / 2.5, seed + 9) - 0.5;
                c = grain > 0 ? lighter(c, grain * 0.08) : darker(c, -grain * 0.1);
                if (hasWater) {
                    // the theme's own water (a drawn river only where the board has none of its own)
                    Terrain own = (terrain == Terrain::River && hasRivers) ? Terrain::Grass : terrain;
                    double wv = wetness(own, x, y, seed + 3);
                    double d = clearances.wetClearAt(x, y);
                    double push = std::max(0.0, (70 - d) / 70);
                    double depth = wv - push * 0.5 - threshold;
                    if (hasRivers) {
                        // the board's rivers: the few links over them are its fords and bridges
                        // only the fort's own footing stays dry: the river hugs the bank beside it
                        double fortPush = std::max(0.0, (46 - clearances.fortClearanceAt(x, y)) / 46);
                        double rd = riverDepth(board->rivers, x, y) * 0.06 - fortPush * 0.12;
                        depth = std::max(depth, rd);
                    }
                    if (depth > 0) {
                        water.set(x, y, depth);
                        Rgb wc = mix(g.water, g.waterDeep, std::clamp(depth * 5, 0.0, 1.0));
                        double ripple = valueNoise(x / 7.0, y / 2.2, seed + 11);
                        if (terrain != Terrain::Ash)
                            wc = lighter(wc, ripple > 0.75 ? (ripple - 0.75) * 1.2 : 0);
                        else
                            wc = mix(wc, hex(0xffd040), ripple > 0.6 ? (ripple - 0.6) : 0);
                        if (depth < 0.012)
                            wc = terrain == Terrain::Ash ? hex(0xffd060) : lighter(wc, 0.55);  // foam line
                        c = wc;
                    } else if (depth > -0.025) {
                        c = mix(g.shore, c, -depth / 0.025);  // beach or bank
                    }
                }
                px[y * stride + x] =
                    0xff000000u | uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | channel(c.b);
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    const WaterMap& waterMap() const { return water; }

private:
    static constexpr int W = boardWidth, H = boardHeight;
    Ground g;
    Terrain terrain;
    const std::optional<Board>& board;
    const Clearances& clearances;
    uint32_t seed;
    bool hasRivers = false, hasWater = false;
    double threshold = 0;
    WaterMap water;
    std::vector<float> height;
};

// A gentle vignette frames the ground; roads and props stay crisp over it.
void drawVignette(cairo_t* cr) {
    const int W = boardWidth, H = boardHeight;
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_pattern_t* v = cairo_pattern_create_radial(W / 2.0, H / 2.0, H * 0.45, W / 2.0, H / 2.0, W * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.05, 0.02, 0.35);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

// Clearings under the forts so the tokens stand on trodden ground (one blurred pass for all).
void drawFortClearings(cairo_t* cr, const Board& board, const Ground& g) {
    softShadow(
        cr, boardWidth, boardHeight,
        [&](cairo_t* c) {
            for (const BoardFort& f : board.forts) {
                cairo_save(c);
                cairo_translate(c, f.x, f.y + 22);
                cairo_scale(c, 50, 24);
                cairo_new_sub_path(c);
                cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(c);
            }
            cairo_fill(c);
        },
        0, 0, 14, 0.22);
    for (const BoardFort& f : board.forts) {
        cairo_save(cr);
        cairo_translate(cr, f.x, f.y + 22);
        cairo_scale(cr, 44, 20);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(f.x, f.y + 22, 4, f.x, f.y + 22, 46);
        cairo_pattern_add_color_stop_rgba(p, 0, g.road.r, g.road.g, g.road.b, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 0.7, g.road.r, g.road.g, g.road.b, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, g.road.r, g.road.g, g.road.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void roadPath(cairo_t* c, const Road& r) {
    cairo_move_to(c, r.ax, r.ay);
    cairo_curve_to(c, r.ax + (r.cx - r.ax) * 2 / 3, r.ay + (r.cy - r.ay) * 2 / 3,
                   r.bx + (r.cx - r.bx) * 2 / 3, r.by + (r.cy - r.by) * 2 / 3, r.bx, r.by);
}

// A plank bridge over the piece of road that crosses water.
void drawBridge(cairo_t* cr, const Segment& s) {
    double mx = (s.ax + s.bx) / 2, my = (s.ay + s.by) / 2;
    double ang = std::atan2(s.by - s.ay, s.bx - s.ax);
    double len = std::hypot(s.bx - s.ax, s.by - s.ay) + 2;
    cairo_save(cr);
    cairo_translate(cr, mx, my);
    cairo_rotate(cr, ang);
    cairo_rectangle(cr, -len / 2, -10, len, 20);
    setColour(cr, bridgeWood);
    cairo_fill(cr);
    for (double side : {-10.0, 10.0}) {
        cairo_move_to(cr, -len / 2, side);
        cairo_line_to(cr, len / 2, side);
    }
    setColour(cr, outline());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    setColour(cr, hex(0x5a3a1c));
    cairo_set_line_width(cr, 1);
    for (double k = -len / 2 + 3; k < len / 2; k += 5) {
        cairo_move_to(cr, k, -10);
        cairo_line_to(cr, k, 10);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Roads: a soft shadow, a dark edge, the road bed, a worn lighter middle and wheel ruts, and a
// plank bridge wherever a road crosses water.
// Answers which roads cross water (on bridges).
std::vector<bool> drawRoads(cairo_t* cr, const std::vector<Road>& roads, const Ground& g,
                            const WaterMap& water) {
    softShadow(
        cr, boardWidth, boardHeight,
        [&](cairo_t* c) {
            cairo_set_line_width(c, 16);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            for (const Road& r : roads) {
                roadPath(c, r);
                cairo_stroke(c);
            }
        },
        2, 3, 6, 0.35);
    struct Pass {
        double width;
        Rgb colour;
        double alpha;
    };
    const Pass passes[] = {{15, g.roadEdge, 1}, {11.5, g.road, 1}, {5, lighter(g.road, 0.25), 0.6}};
    for (const Pass& p : passes) {
        setColour(cr, p.colour, p.alpha);
        cairo_set_line_width(cr, p.width);
        for (const Road& r : roads) {
            roadPath(cr, r);
            cairo_stroke(cr);
        }
    }
    // ruts: dashes along the road
    setColour(cr, darker(g.road, 0.25), 0.55);
    cairo_set_line_width(cr, 1.4);
    double dashes[] = {7, 6};
    cairo_set_dash(cr, dashes, 2, 0);
    for (const Road& r : roads) {
        roadPath(cr, r);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    std::vector<bool> bridged(roads.size(), false);
    for (size_t n = 0; n < roads.size(); ++n)
        for (const Segment& s : roads[n].pieces)
            if (water.isWater((s.ax + s.bx) / 2, (s.ay + s.by) / 2)) {
                drawBridge(cr, s);
                bridged[n] = true;
            }
    return bridged;
}

// Standing decorations, drawn back to front, clear of the roads, the forts and the water; boats
// and rocks out on the water of the wet themes.
void drawStandingProps(cairo_t* cr, Terrain terrain, Rng& rng, const Clearances& clearances,
                       const WaterMap& water) {
    const int W = boardWidth, H = boardHeight;
    std::vector<Prop> props = scatterProps(terrain, rng, W, H, [&](double x, double y, double r) {
        // woods may crowd closer to the roads; elsewhere props keep a verge
        double verge = (terrain == Terrain::Forest || terrain == Terrain::Autumn) ? 9 : 16;
        return clearances.clearAt(x, y) > r + verge && !water.isWater(x, y) && !water.isWater(x, y + r);
    });
    if (terrain == Terrain::Islands || terrain == Terrain::Coast || terrain == Terrain::River)
        for (int i = 0; i < 10; ++i) {  // boats and rocks in the water
            double x = rng.range(30, W - 30), y = rng.range(30, H - 30);
            if (water.isWater(x, y) && water.isWater(x + 20, y) && water.isWater(x - 20, y) &&
                clearances.clearAt(x, y) > 60)
                props.push_back({x, y, rng.range(10, 14), i % 3 == 0 ? PropKind::Boat : PropKind::WaterRock,
                                 rng.whole(0, 9)});
        }
    std::sort(props.begin(), props.end(), [](const Prop& a, const Prop& b) { return a.y < b.y; });
    for (const Prop& p : props) drawProp(cr, p, terrain);
}

}  // namespace drawing

using namespace drawing;

// Everything one board picture needs while it is drawn, and the slices it is drawn in, in the
// order a whole drawing makes them: the same pixels whether it runs in one go or over frames.
struct BoardDrawing::State {
    State(int map, Terrain terrain, std::optional<Board> b)
        : map(map),
          terrain(terrain),
          seed(uint32_t(map) * 7919u + 17u),
          board(std::move(b)),
          g(shaded(groundOf(terrain), terrain)),
          roads(board ? roadsOf(*board, seed) : std::vector<Road>{}),
          clearances(board, piecesOf(roads), bridgesOver(board, terrain)),
          ground(g, terrain, board, clearances, seed),
          surface(makeSurface(boardWidth, boardHeight)),
          ctx(nullptr, cairo_destroy),
          rng(seed + 101) {
        drawn.bed = g.road;
        drawn.bridge = bridgeWood;
        for (const Road& r : roads) drawn.roads.push_back({r.from, r.to, r.ax, r.ay, r.cx, r.cy, r.bx, r.by});
        inBands(Clearances::rows(), 28, [this](int a, int b) { clearances.measureRows(a, b); });
        inBands(GroundPainter::heightRows(), 216, [this](int a, int b) { ground.measureHeights(a, b); });
        inBands(boardHeight, 80, [this](int a, int b) { ground.paintRows(surface.get(), a, b); });
        slices.push_back([this] {
            ctx = makeContext(surface.get());
            drawVignette(ctx.get());
            // Ground features that lie under the roads (fields, dunes, mesas' skirts).
            const WaterMap& water = ground.waterMap();
            decorateGround(ctx.get(), this->terrain, rng, boardWidth, boardHeight,
                           [&](double x, double y, double r) {
                               return clearances.clearAt(x, y) > r && !water.isWater(x, y);
                           });
            if (board) drawFortClearings(ctx.get(), *board, g);
        });
        if (!roads.empty())
            slices.push_back([this] {
                const std::vector<bool> bridged = drawRoads(ctx.get(), roads, g, ground.waterMap());
                for (size_t n = 0; n < bridged.size(); ++n) drawn.roads[n].bridged = bridged[n];
            });
        slices.push_back(
            [this] { drawStandingProps(ctx.get(), this->terrain, rng, clearances, ground.waterMap()); });
        slices.push_back([this] {
            ctx.reset();
            fadeIntoRim(surface.get(), RimGround(this->map, this->terrain));
        });
    }
    static Ground shaded(Ground g, Terrain terrain) {
        if (terrain == Terrain::Snow || terrain == Terrain::Tundra)
            g.shade = hex(0x7a96c0);  // blue snow shadows
        return g;
    }
    static std::vector<Segment> piecesOf(const std::vector<Road>& roads) {
        std::vector<Segment> pieces;
        for (const Road& r : roads) pieces.insert(pieces.end(), r.pieces.begin(), r.pieces.end());
        return pieces;
    }
    static bool bridgesOver(const std::optional<Board>& board, Terrain terrain) {
        const bool hasRivers = board && !board->rivers.empty();
        return hasRivers || terrain == Terrain::River || terrain == Terrain::Islands ||
               terrain == Terrain::Coast;
    }
    void inBands(int rows, int band, const std::function<void(int, int)>& work) {
        for (int from = 0; from < rows; from += band) {
            const int to = std::min(rows, from + band);
            slices.push_back([work, from, to] { work(from, to); });
        }
    }

    int map;
    Terrain terrain;
    uint32_t seed;
    std::optional<Board> board;
    Ground g;
    std::vector<Road> roads;
    Clearances clearances;
    GroundPainter ground;
    SurfacePtr surface;
    ContextPtr ctx;
    Rng rng;
    DrawnRoads drawn;
    std::vector<std::function<void()>> slices;
    size_t next = 0;
};

BoardDrawing::BoardDrawing(int map, Terrain terrain, std::optional<Board> board)
    : state(std::make_unique<State>(map, terrain, std::move(board))) {}
BoardDrawing::~BoardDrawing() = default;

bool BoardDrawing::step() {
    if (state->next < state->slices.size()) state->slices[state->next++]();
    return done();
}
bool BoardDrawing::done() const { return state->next >= state->slices.size(); }
double BoardDrawing::progress() const { return double(state->next) / double(state->slices.size()); }
int BoardDrawing::slices() const { return int(state->slices.size()); }
const DrawnRoads& BoardDrawing::roads() const { return state->drawn; }
SurfacePtr BoardDrawing::take() {
    while (!step()) {
    }
    return std::move(state->surface);
}

SurfacePtr drawBoard(int map, Terrain terrain, const std::optional<Board>& board, DrawnRoads* drawn) {
    BoardDrawing drawing(map, terrain, board);
    SurfacePtr surface = drawing.take();
    if (drawn) *drawn = drawing.roads();
    return surface;
}

// The backdrop, a few pixel rows a slice. The game shows only the strips around the board
// picture, which covers the middle: the middle is one flat colour, a pixel inside the board's edge
// all round. Every design unit the picture covers is sampled at its centre,
// (left + k + 0.5, top + m + 0.5), and each looks at the relief one unit up-left and down-right:
// a grid of heights, rows m - 1 .. m + 2, made as the rows are reached, and only where a seen
// pixel needs them.
struct BackdropDrawing::State {
    static constexpr int W = backdropWidth / backdropScale, H = backdropHeight / backdropScale;
    static constexpr int d = backdropScale;
    static constexpr int units = W * d;
    static constexpr double left = (boardWidth - backdropWidth) / 2.0,
                            top = (boardHeight - backdropHeight) / 2.0;
    static constexpr int hideLeft = (W - boardWidth / backdropScale) / 2 + 1, hideRight = W - hideLeft;
    static constexpr int hideTop = (H - boardHeight / backdropScale) / 2 + 1, hideBottom = H - hideTop;
    static constexpr int band = 40;

    State(int map, Terrain terrain)
        : rim(map, terrain),
          hidden(RimGround::darkened(rim.at(boardWidth / 2.0, boardHeight / 2.0))),
          surface(makeSurface(W, H)),
          heights(d + 2, std::vector<double>(size_t(units + 2))) {
        for (int r = 0; r < d + 2; ++r) measureRow(heights[size_t(r)], r - 1);
    }
    static double unitX(int k) { return left + k + 0.5; }
    static double unitY(int m) { return top + m + 0.5; }
    static bool isHidden(int i, int j) {
        return i >= hideLeft && i < hideRight && j >= hideTop && j < hideBottom;
    }
    void measureRow(std::vector<double>& row, int m) const {
        // the pixel rows that look at height row m: j*d - 1 <= m <= j*d + d
        const bool middle = m >= 1 && (m - 1) / d >= hideTop && (m + 1) / d < hideBottom;
        for (int k = -1; k <= units; ++k) {
            const int i = k / d;
            if (middle && i > hideLeft && i < hideRight - 1) continue;  // no seen pixel looks here
            row[size_t(k + 1)] = rim.height(unitX(k), unitY(m));
        }
    }
    void paintRow(int j, uint32_t* px) {
        if (j > 0) {
            // rows j*d - 1 .. j*d + d: the last two of the previous pixel row carry on
            for (int r = 0; r < 2; ++r) std::swap(heights[size_t(r)], heights[size_t(d + r)]);
            for (int r = 2; r < d + 2; ++r) measureRow(heights[size_t(r)], j * d + r - 1);
        }
        for (int i = 0; i < W; ++i) {
            Rgb c = hidden;
            if (!isHidden(i, j)) {
                // Every design unit the pixel covers, averaged: the game scales this picture up
                // without smoothing, so a shore sampled once per pixel would show as steps.
                c = Rgb{0, 0, 0};
                const double dd = double(d) * d;
                for (int sy = 0; sy < d; ++sy)
                    for (int sx = 0; sx < d; ++sx) {
                        const int k = i * d + sx;
                        Rgb s = rim.at(unitX(k), unitY(j * d + sy), heights[size_t(sy)][size_t(k)],
                                       heights[size_t(sy + 2)][size_t(k + 2)]);
                        c.r += s.r / dd;
                        c.g += s.g / dd;
                        c.b += s.b / dd;
                    }
                c = RimGround::darkened(c);
            }
            px[i] = 0xff000000u | uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | channel(c.b);
        }
    }
    bool step() {
        if (next >= H) return true;
        cairo_surface_flush(surface.get());
        auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface.get()));
        const int stride = cairo_image_surface_get_stride(surface.get()) / 4;
        for (int end = std::min(H, next + band); next < end; ++next) paintRow(next, px + next * stride);
        cairo_surface_mark_dirty(surface.get());
        return next >= H;
    }

    RimGround rim;
    Rgb hidden;
    SurfacePtr surface;
    std::vector<std::vector<double>> heights;
    int next = 0;
};

BackdropDrawing::BackdropDrawing(int map, Terrain terrain) : state(std::make_unique<State>(map, terrain)) {}
BackdropDrawing::~BackdropDrawing() = default;
bool BackdropDrawing::step() { return state->step(); }
bool BackdropDrawing::done() const { return state->next >= State::H; }
double BackdropDrawing::progress() const { return double(state->next) / State::H; }
int BackdropDrawing::slices() const { return (State::H + State::band - 1) / State::band; }
SurfacePtr BackdropDrawing::take() {
    while (!step()) {
    }
    return std::move(state->surface);
}

SurfacePtr drawBackdrop(int map, Terrain terrain) { return BackdropDrawing(map, terrain).take(); }

void terrainVignette(cairo_t* cr, Terrain terrain, double cx, double cy, double r, uint64_t seed) {
    Ground g = groundOf(terrain);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.72);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, g.high.r, g.high.g, g.high.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.75, g.low.r, g.low.g, g.low.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, g.low.r, g.low.g, g.low.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng(seed);
    std::vector<Prop> props;
    for (int i = 0; i < 9; ++i) {
        double a = rng.range(0, 2 * M_PI), d = rng.range(r * 0.35, r * 0.8);
        props.push_back({cx + std::cos(a) * d, cy + std::sin(a) * d * 0.6, rng.range(8, 12), PropKind::Auto,
                         rng.whole(0, 9)});
    }
    std::sort(props.begin(), props.end(), [](const Prop& a, const Prop& b) { return a.y < b.y; });
    for (const Prop& pr : props) drawProp(cr, pr, terrain);
}

}  // namespace boardart
