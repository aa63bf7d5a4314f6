#include "Boards.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Decor.h"
#include "Widgets.h"

namespace artgen {

std::map<int, Board> readBoards(const std::filesystem::path& file, const std::string& prefix, double lift) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    nlohmann::json doc = nlohmann::json::parse(in);
    std::map<int, Board> boards;
    for (auto& [key, value] : doc.items()) {
        if (key.rfind(prefix, 0) != 0 || !value.is_object()) continue;
        int number = 0;
        try {
            number = std::stoi(key.substr(prefix.size()));
        } catch (...) {
            continue;
        }
        std::map<int, BoardFort> forts;
        for (auto& [fk, fv] : value.items()) {
            if (fk.rfind("fort_", 0) != 0) continue;
            BoardFort f;
            f.x = fv.at("info").at("x").get<double>();
            f.y = fv.at("info").at("y").get<double>() - lift;
            f.kind = fv.value("nodeType", 1);
            if (fv.contains("road"))
                for (auto& r : fv.at("road")) f.road.push_back(r.get<int>());
            forts[std::stoi(fk.substr(5))] = f;
        }
        Board b;
        for (auto& [n, f] : forts) b.forts.push_back(f);
        if (value.contains("text") && value["text"].is_string()) b.name = value["text"].get<std::string>();
        boards[number] = b;
    }
    return boards;
}

void readRivers(const std::filesystem::path& description, std::map<int, Board>& boards,
                const std::string& prefix, double lift) {
    std::ifstream in(description);
    if (!in) throw std::runtime_error("cannot read " + description.string());
    nlohmann::json doc = nlohmann::json::parse(in);
    if (!doc.is_array()) return;
    for (const auto& entry : doc) {
        std::string key = entry.value("key", "");
        if (key.rfind(prefix, 0) != 0 || !entry.contains("rivers")) continue;
        int number = std::stoi(key.substr(prefix.size()));
        auto it = boards.find(number);
        if (it == boards.end()) continue;
        for (const auto& r : entry.at("rivers"))
            it->second.rivers.push_back({r.at(0).get<double>(), r.at(1).get<double>() - lift,
                                         r.at(2).get<double>(), r.at(3).get<double>() - lift});
    }
}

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

namespace {

struct Segment {
    double ax, ay, bx, by;
};

double segmentDistance(double px, double py, const Segment& s) {
    double dx = s.bx - s.ax, dy = s.by - s.ay;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - s.ax) * dx + (py - s.ay) * dy) / len2, 0.0, 1.0) : 0;
    double qx = s.ax + t * dx - px, qy = s.ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

struct Road {
    int from, to;
    double ax, ay, cx, cy, bx, by;  // quadratic curve
    std::vector<Segment> pieces;
};

// Where a road meets a fort: the foot of the building, a little below the token's centre.
constexpr double footDrop = 16;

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
        double meander = 22 * std::sin(along / 75 + r.x1 * 0.01) + 9 * std::sin(along / 29 + r.y1 * 0.02);
        double halfWidth = 17 + 4 * std::sin(along / 53);
        best = std::max(best, 1 - std::abs(side - meander) / halfWidth);
    }
    return best;
}

uint8_t channel(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

}  // namespace

namespace {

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
    Rgb at(double x, double y) const {
        double patch = fbm(x / 150.0, y / 150.0, seed + 7, 4);
        Rgb c = mix(g.low, g.high, std::clamp((patch - 0.32) / 0.36, 0.0, 1.0));
        double slope = (fbm((x - 1) / 240.0, (y - 1) / 240.0, seed + 5, 3) -
                        fbm((x + 1) / 240.0, (y + 1) / 240.0, seed + 5, 3)) *
                       38 * g.relief;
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
    Clearances(const std::optional<Board>& board, const std::vector<Segment>& pieces, bool bridges) {
        auto fortClearance = [&](double x, double y) {
            double d = 1e9;
            if (board)
                for (const BoardFort& f : board->forts)
                    d = std::min(d, std::hypot(x - f.x, (y - f.y - 12) * 1.3));
            return d;
        };
        auto clearance = [&](double x, double y) {
            double d = 1e9;
            for (const Segment& s : pieces) d = std::min(d, segmentDistance(x, y, s));
            if (board)
                for (const BoardFort& f : board->forts)
                    d = std::min(d, std::hypot(x - f.x, (y - f.y - 12) * 1.3));
            return d;
        };
        clear.resize(size_t(gw) * gh), wetClear.resize(size_t(gw) * gh), fortClear.resize(size_t(gw) * gh);
        // Where water is part of the theme (rivers, islands, coasts) roads may cross it on
        // bridges, so only the forts keep it away; elsewhere the roads do too.
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i) {
                clear[size_t(j) * gw + i] = float(clearance(i * step, j * step));
                wetClear[size_t(j) * gw + i] =
                    bridges ? float(fortClearance(i * step, j * step)) : clear[size_t(j) * gw + i];
            }
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i)
                fortClear[size_t(j) * gw + i] = float(fortClearance(i * step, j * step));
    }
    // From roads and forts; what water keeps from (the forts alone where roads bridge it); forts.
    double clearAt(double x, double y) const { return sample(clear, x, y); }
    double wetClearAt(double x, double y) const { return sample(wetClear, x, y); }
    double fortClearanceAt(double x, double y) const { return sample(fortClear, x, y); }

private:
    static constexpr int step = 4;
    static constexpr int gw = boardWidth / step + 2, gh = boardHeight / step + 2;
    double sample(const std::vector<float>& grid, double x, double y) const {
        double gx = x / step, gy = y / step;
        int i = std::clamp(int(gx), 0, gw - 2), j = std::clamp(int(gy), 0, gh - 2);
        double fx = gx - i, fy = gy - j;
        auto at = [&](int a, int b) { return double(grid[size_t(b) * gw + a]); };
        return (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) +
               (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    }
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
// fine grain, and the theme's water (or the board's own rivers) with its shore and foam.
WaterMap paintGround(cairo_surface_t* surface, const Ground& g, Terrain terrain,
                     const std::optional<Board>& board, const Clearances& clearances, uint32_t seed) {
    const int W = boardWidth, H = boardHeight;
    const bool hasRivers = board && !board->rivers.empty();
    bool hasWater = g.waterAmount > 0 || terrain == Terrain::Coast || terrain == Terrain::Islands ||
                    terrain == Terrain::River || hasRivers;
    bool themeSea =
        terrain == Terrain::Coast || terrain == Terrain::Islands || (terrain == Terrain::River && !hasRivers);
    double threshold = themeSea ? 0.5 : 0.72 - g.waterAmount * 0.55;
    WaterMap water;
    std::vector<float> height(size_t(W + 2) * (H + 2));
    for (int y = -1; y <= H; ++y)
        for (int x = -1; x <= W; ++x)
            height[size_t(y + 1) * (W + 2) + (x + 1)] = float(fbm(x / 240.0, y / 240.0, seed + 5, 3));

    cairo_surface_flush(surface);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < H; ++y) {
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
    return water;
}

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
void drawRoads(cairo_t* cr, const std::vector<Road>& roads, const Ground& g, const WaterMap& water) {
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
    for (const Road& r : roads)
        for (const Segment& s : r.pieces)
            if (water.isWater((s.ax + s.bx) / 2, (s.ay + s.by) / 2)) drawBridge(cr, s);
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

}  // namespace

SurfacePtr drawBoard(int map, Terrain terrain, const std::optional<Board>& board, DrawnRoads* drawn) {
    uint32_t seed = uint32_t(map) * 7919u + 17u;
    Ground g = groundOf(terrain);
    if (terrain == Terrain::Snow || terrain == Terrain::Tundra) g.shade = hex(0x7a96c0);  // blue snow shadows
    std::vector<Road> roads = board ? roadsOf(*board, seed) : std::vector<Road>{};
    if (drawn) {
        drawn->bed = g.road;
        drawn->bridge = bridgeWood;
        for (const Road& r : roads)
            drawn->roads.push_back({r.from, r.to, r.ax, r.ay, r.cx, r.cy, r.bx, r.by});
    }
    std::vector<Segment> pieces;
    for (const Road& r : roads) pieces.insert(pieces.end(), r.pieces.begin(), r.pieces.end());
    const bool hasRivers = board && !board->rivers.empty();
    const bool bridges =
        hasRivers || terrain == Terrain::River || terrain == Terrain::Islands || terrain == Terrain::Coast;
    const Clearances clearances(board, pieces, bridges);

    SurfacePtr surface = makeSurface(boardWidth, boardHeight);
    const WaterMap water = paintGround(surface.get(), g, terrain, board, clearances, seed);

    ContextPtr ctx = makeContext(surface.get());
    cairo_t* cr = ctx.get();
    Rng rng(seed + 101);
    drawVignette(cr);
    // Ground features that lie under the roads (fields, dunes, mesas' skirts).
    decorateGround(cr, terrain, rng, boardWidth, boardHeight, [&](double x, double y, double r) {
        return clearances.clearAt(x, y) > r && !water.isWater(x, y);
    });
    if (board) drawFortClearings(cr, *board, g);
    if (!roads.empty()) drawRoads(cr, roads, g, water);
    drawStandingProps(cr, terrain, rng, clearances, water);

    fadeIntoRim(surface.get(), RimGround(map, terrain));
    return surface;
}

SurfacePtr drawBackdrop(int map, Terrain terrain) {
    const RimGround rim(map, terrain);
    const int W = backdropWidth / backdropScale, H = backdropHeight / backdropScale;
    const double left = (boardWidth - backdropWidth) / 2.0, top = (boardHeight - backdropHeight) / 2.0;
    SurfacePtr surface = makeSurface(W, H);
    cairo_surface_flush(surface.get());
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface.get()));
    int stride = cairo_image_surface_get_stride(surface.get()) / 4;
    const double d = backdropScale;
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            // Every design unit the pixel covers, averaged: the game scales this picture up
            // without smoothing, so a shore sampled once per pixel would show as steps.
            Rgb c{0, 0, 0};
            for (int sy = 0; sy < backdropScale; ++sy)
                for (int sx = 0; sx < backdropScale; ++sx) {
                    Rgb s = rim.at(left + i * d + sx + 0.5, top + j * d + sy + 0.5);
                    c.r += s.r / (d * d);
                    c.g += s.g / (d * d);
                    c.b += s.b / (d * d);
                }
            c = RimGround::darkened(c);
            px[j * stride + i] =
                0xff000000u | uint32_t(channel(c.r)) << 16 | uint32_t(channel(c.g)) << 8 | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

SurfacePtr drawPreview(cairo_surface_t* picture, const std::optional<Board>& board, int width, int height) {
    SurfacePtr s = makeSurface(width, height);
    ContextPtr ctx = makeContext(s.get());
    cairo_t* cr = ctx.get();
    const double m = 10;
    const double ribbonH = 34;
    double iw = width - 2 * m, ih = height - 2 * m - ribbonH * 0.6;
    softShadow(
        cr, width, height,
        [&](cairo_t* c) {
            roundedRect(c, m - 4, m - 4, iw + 8, ih + 8, 10);
            cairo_fill(c);
        },
        3, 5, 6, 0.55);
    roundedRect(cr, m - 5, m - 5, iw + 10, ih + 10, 10);
    shadedFill(cr, hex(0xa26a38), 0, 0, width, height, 2.5, 0.25, 0.3);
    cairo_save(cr);
    roundedRect(cr, m, m, iw, ih, 5);
    cairo_clip(cr);
    cairo_translate(cr, m, m);
    cairo_scale(cr, iw / boardWidth, ih / boardHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (board) {
        for (const BoardFort& f : board->forts) {
            // a dot where the fort's roads meet
            double x = m + f.x * iw / boardWidth, y = m + (f.y + footDrop) * ih / boardHeight;
            cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
            flatFill(cr, hex(0xfff2d6), 1.6);
        }
    }
    roundedRect(cr, m, m, iw, ih, 5);
    setColour(cr, outline());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (board && !board->name.empty()) {
        // the board's name on a ribbon across the foot of the frame
        double rw = std::min(width - 8.0, textWidth(cr, board->name, 20) + 70);
        double rx = (width - rw) / 2, ry = height - ribbonH - 2;
        cairo_save(cr);
        cairo_translate(cr, rx, ry);
        ribbonBanner(cr, rw, ribbonH, board->name);
        cairo_restore(cr);
    }
    return s;
}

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

}  // namespace artgen
