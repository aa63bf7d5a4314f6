// Authoring aid for the shipped boards: lays out boards from a seeded description and checks
// any board document against the rules a playable board must meet. The JSON in resources/dat
// stays the source of truth; this tool only helps write and review it.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/BoardCheck.h"
#include "persistence/RecordCodec.h"

using nlohmann::json;

namespace {

// The playable field of the 960 x 640 design board: the top band holds the portrait and score
// bars, the bottom-right corner the mercenaries button.
constexpr double kMinX = 60, kMaxX = 900, kMinY = 140, kMaxY = 595;
constexpr double kButtonX = 880, kButtonY = 580, kButtonClear = 90;
// Token touch circles have radius 46, so centres 92 apart never share a touch.
constexpr double kMinDistance = 92;
// A link passing closer than this to a third fort would look like it ends there.
constexpr double kLinkClearance = 40;

struct Pt {
    double x, y;
};

struct Board {
    std::vector<Pt> at;               // index 0 = fort 1
    std::vector<std::set<int>> road;  // 0-based neighbours
};

double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Proper crossing of two segments that share no end.
bool segmentsCross(Pt a, Pt b, Pt c, Pt d) {
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

double pointSegment(Pt p, Pt a, Pt b) {
    double vx = b.x - a.x, vy = b.y - a.y;
    double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    return dist(p, {a.x + t * vx, a.y + t * vy});
}

std::vector<std::pair<int, int>> edges(const Board& b) {
    std::vector<std::pair<int, int>> e;
    for (int i = 0; i < (int)b.road.size(); ++i)
        for (int j : b.road[i])
            if (i < j) e.push_back({i, j});
    return e;
}

int components(const Board& b, std::optional<int> without = std::nullopt) {
    int n = (int)b.at.size(), count = 0;
    std::vector<bool> seen(n, false);
    for (int s = 0; s < n; ++s) {
        if (seen[s] || (without && *without == s)) continue;
        ++count;
        std::vector<int> stack{s};
        seen[s] = true;
        while (!stack.empty()) {
            int v = stack.back();
            stack.pop_back();
            for (int w : b.road[v])
                if (!seen[w] && !(without && *without == w)) {
                    seen[w] = true;
                    stack.push_back(w);
                }
        }
    }
    return count;
}

// Forts whose loss splits the board: the chokepoints a player fights over.
std::vector<int> chokepoints(const Board& b) {
    std::vector<int> out;
    int base = components(b);
    for (int i = 0; i < (int)b.at.size(); ++i)
        if (components(b, i) > base) out.push_back(i);
    return out;
}

bool inField(Pt p) {
    return p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY &&
           dist(p, {kButtonX, kButtonY}) >= kButtonClear;
}

// ---------------------------------------------------------------- checking

struct Report {
    std::vector<std::string> faults;
    std::vector<std::string> notes;
};

std::optional<Board> readBoard(const std::string& name, const json& obj, bool battle, Report& r) {
    std::map<int, json> forts;
    for (auto& [k, v] : obj.items()) {
        if (k.rfind("fort_", 0) != 0) continue;
        try {
            forts[std::stoi(k.substr(5))] = v;
        } catch (...) {
            r.faults.push_back(name + ": bad key " + k);
        }
    }
    int f = (int)forts.size();
    if (f == 0 || forts.begin()->first != 1 || forts.rbegin()->first != f) {
        r.faults.push_back(name + ": forts are not numbered 1.." + std::to_string(f) + " without gaps");
        return std::nullopt;
    }
    Board b;
    b.at.resize(f);
    b.road.resize(f);
    for (auto& [m, v] : forts) {
        std::string id = name + " fort_" + std::to_string(m);
        const json& info = v.value("info", json::object());
        if (!info.contains("x") || !info.contains("y") || !info["x"].is_number() || !info["y"].is_number()) {
            r.faults.push_back(id + ": info.x / info.y missing");
            continue;
        }
        b.at[m - 1] = {info["x"].get<double>(), info["y"].get<double>()};
        if (!info.contains("yield") || !info["yield"].is_number_integer() || info["yield"].get<int>() < 0)
            r.faults.push_back(id + ": yield must be a whole number >= 0");
        if (!info.contains("sign") || !info["sign"].is_number() || info["sign"].get<double>() < 0)
            r.faults.push_back(id + ": sign must be a number >= 0");
        if (!v.contains("nodeType") || !v["nodeType"].is_number_integer() || v["nodeType"].get<int>() < 1 ||
            v["nodeType"].get<int>() > 8)
            r.faults.push_back(id + ": nodeType must be 1..8");
        if (!v.contains("road") || !v["road"].is_array()) {
            r.faults.push_back(id + ": road missing");
            continue;
        }
        for (auto& n : v["road"]) {
            if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > f) {
                r.faults.push_back(id + ": road entry out of range");
                continue;
            }
            int t = n.get<int>();
            if (t == m)
                r.faults.push_back(id + ": links to itself");
            else if (!b.road[m - 1].insert(t - 1).second)
                r.faults.push_back(id + ": lists fort " + std::to_string(t) + " twice");
        }
        if (battle) {
            const json& born = v.value("born", json());
            if (!born.is_object() || !born.value("nation", json()).is_number_integer() ||
                !born.value("troops", json()).is_number_integer() || born["nation"].get<int>() < 1 ||
                born["nation"].get<int>() > 6 || born["troops"].get<int>() < 1 ||
                born["troops"].get<int>() > 10)
                r.faults.push_back(id + ": born needs nation 1..6 and troops 1..10");
        }
    }
    return b;
}

// The review notes of a board; its faults come from the game's validator.
void checkBoard(const std::string& name, const Board& b, bool /*freeMatch*/, Report& r) {
    int f = (int)b.at.size();
    auto e = edges(b);
    auto cp = chokepoints(b);
    double minD = 1e9;
    for (int i = 0; i < f; ++i)
        for (int j = i + 1; j < f; ++j) minD = std::min(minD, dist(b.at[i], b.at[j]));
    std::ostringstream s;
    s << name << ": " << f << " forts, " << e.size() << " links, mean degree " << (f ? 2.0 * e.size() / f : 0)
      << ", closest pair " << (int)minD << ", chokepoints " << cp.size();
    r.notes.push_back(s.str());
}

// Checks through the game's own reader and validator, so a board passes here exactly when the
// game will play it; the notes (links, closest pair, chokepoints) are this tool's own.
int check(const std::vector<std::string>& files) {
    Report r;
    std::set<int> kinds;
    engine::Log log(false);  // what the reader skips is a fault here
    log.setCapture(true);
    for (auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        json doc;
        std::string why;
        const auto content = in ? persistence::decodeContent(text.str(), false, &why) : std::nullopt;
        try {
            doc = json::parse(text.str());
        } catch (const std::exception& ex) {
            r.faults.push_back(file + ": " + ex.what());
            continue;
        }
        if (!content) {
            r.faults.push_back(file + ": " + (why.empty() ? "cannot be read" : why));
            continue;
        }
        for (const char* prefix : {"map_", "battle_"}) {
            const bool battle = std::string(prefix) == "battle_";
            const match::BoardIndex index = match::buildBoardIndex(*content, prefix, file, log);
            for (auto& line : log.captured()) r.faults.push_back(line);
            log.clearCaptured();
            for (const auto& [number, board] : index) {
                const std::string name = prefix + std::to_string(number);
                for (const auto& fort : board.forts) kinds.insert(fort.kind);
                for (const auto& fault :
                     match::checkBoard(board, battle ? match::BoardUse::Battle : match::BoardUse::FreeMatch))
                    r.faults.push_back(name + ": " + fault.what);
                Report notesOnly;  // the tool's own reading only feeds the notes
                if (auto b = readBoard(name, doc.at(name), battle, notesOnly))
                    checkBoard(name, *b, !battle, r);
            }
        }
    }
    for (int k = 1; k <= 8; ++k)
        if (!kinds.count(k)) r.faults.push_back("kind " + std::to_string(k) + " is used nowhere");
    for (auto& n : r.notes) std::cout << n << "\n";
    for (auto& f : r.faults) std::cout << "FAULT " << f << "\n";
    std::cout << (r.faults.empty() ? "all boards pass\n" : std::to_string(r.faults.size()) + " faults\n");
    return r.faults.empty() ? 0 : 1;
}

// ---------------------------------------------------------------- generating

// A description entry: {"key": "map_7", "seed": 7, "forts": 24, "text": "...",
//   "rivers": [[x1, y1, x2, y2, crossings], ...], "keep": 0.8, "capitals": 2, "kinds": [1, 2]}
// Rivers are lines that links may cross only at the given number of fords, which makes the
// chokepoints; "keep" is the share of the remaining links to keep; "kinds" the plain fort kinds
// that give the board its look.
struct BoardPlan {
    std::string key, text;
    unsigned seed = 1;
    int forts = 20, capitals = 1;
    double keep = 0.8;
    std::vector<std::array<double, 5>> rivers;
    std::vector<int> kinds{1, 2, 3, 4};
    double maxY = kMaxY;  // a board may keep its bottom clear, as the tutorial does for its text box
};

bool placeForts(Board& b, int n, double maxY, std::mt19937& rng) {
    std::uniform_real_distribution<double> ux(kMinX, kMaxX), uy(kMinY, maxY);
    for (double spacing : {118.0, 112.0, 106.0, 100.0, 96.0, 92.0}) {
        b.at.clear();
        for (int tries = 0; tries < 40000 && (int)b.at.size() < n; ++tries) {
            Pt p{std::round(ux(rng)), std::round(uy(rng))};
            if (!inField(p)) continue;
            bool ok = std::all_of(b.at.begin(), b.at.end(), [&](Pt q) { return dist(p, q) >= spacing; });
            if (ok) b.at.push_back(p);
        }
        if ((int)b.at.size() == n) return true;
    }
    // Random darts stall well short of a dense board; a jittered hex lattice thinned at random
    // packs the large boards while keeping every pair apart.
    std::uniform_real_distribution<double> jitter(-5, 5);
    std::vector<Pt> lattice;
    int row = 0;
    for (double y = kMinY; y <= maxY; y += 90, ++row)
        for (double x = kMinX + (row % 2 ? 52 : 0); x <= kMaxX; x += 104) {
            Pt p{std::round(std::clamp(x + jitter(rng), kMinX, kMaxX)),
                 std::round(std::clamp(y + jitter(rng), kMinY, maxY))};
            if (inField(p) &&
                std::all_of(lattice.begin(), lattice.end(), [&](Pt q) { return dist(p, q) >= kMinDistance; }))
                lattice.push_back(p);
        }
    if ((int)lattice.size() < n) return false;
    std::shuffle(lattice.begin(), lattice.end(), rng);
    lattice.resize(n);
    b.at = lattice;
    return true;
}

bool crossesRiver(Pt a, Pt c, const std::array<double, 5>& rv) {
    return segmentsCross(a, c, {rv[0], rv[1]}, {rv[2], rv[3]});
}

bool linkFits(const Board& b, int i, int j) {
    for (int k = 0; k < (int)b.at.size(); ++k)
        if (k != i && k != j && pointSegment(b.at[k], b.at[i], b.at[j]) < kLinkClearance) return false;
    for (auto [g, h] : edges(b))
        if (g != i && g != j && h != i && h != j && segmentsCross(b.at[i], b.at[j], b.at[g], b.at[h]))
            return false;
    return true;
}

// The length cut on links can strand a far fort or a cluster; join them with the shortest link
// that crosses nothing.
void joinComponents(Board& b) {
    int n = (int)b.at.size();
    while (components(b) > 1) {
        std::vector<int> group(n, -1);
        for (int s = 0, g = 0; s < n; ++s) {
            if (group[s] >= 0) continue;
            std::vector<int> stack{s};
            group[s] = g;
            while (!stack.empty()) {
                int v = stack.back();
                stack.pop_back();
                for (int w : b.road[v])
                    if (group[w] < 0) {
                        group[w] = g;
                        stack.push_back(w);
                    }
            }
            ++g;
        }
        std::vector<std::pair<double, std::pair<int, int>>> pairs;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (group[i] != group[j]) pairs.push_back({dist(b.at[i], b.at[j]), {i, j}});
        std::sort(pairs.begin(), pairs.end());
        bool joined = false;
        for (auto& [d, pr] : pairs)
            if (linkFits(b, pr.first, pr.second)) {
                b.road[pr.first].insert(pr.second);
                b.road[pr.second].insert(pr.first);
                joined = true;
                break;
            }
        if (!joined) return;  // the check reports the board as split
    }
}

// The tutorial points at fort 1 and then at fort 2, so they sit in the open upper middle, clear
// of the instruction box along the bottom, with fort 2 a neighbour of fort 1.
void teachingStart(Board& b) {
    int n = (int)b.at.size(), first = 0;
    for (int i = 1; i < n; ++i)
        if (dist(b.at[i], {380, 300}) < dist(b.at[first], {380, 300}) && b.road[i].size() >= 2) first = i;
    int second = *b.road[first].begin();
    for (int j : b.road[first])
        if (b.at[j].x > b.at[second].x && b.at[j].y < 470) second = j;
    std::vector<int> to(n);  // old index -> new index
    std::vector<int> order{first, second};
    for (int i = 0; i < n; ++i)
        if (i != first && i != second) order.push_back(i);
    for (int k = 0; k < n; ++k) to[order[k]] = k;
    Board out;
    out.at.resize(n);
    out.road.resize(n);
    for (int i = 0; i < n; ++i) {
        out.at[to[i]] = b.at[i];
        for (int j : b.road[i]) out.road[to[i]].insert(to[j]);
    }
    b = out;
}

std::optional<json> generate(const BoardPlan& plan) {
    std::mt19937 rng(plan.seed);
    Board b;
    if (!placeForts(b, plan.forts, plan.maxY, rng)) return std::nullopt;
    // Order forts left to right in bands so fort numbers read like the board (the computer walks
    // them in number order).
    std::sort(b.at.begin(), b.at.end(), [](Pt p, Pt q) {
        int bp = (int)(p.y / 160), bq = (int)(q.y / 160);
        return bp != bq ? bp < bq : p.x < q.x;
    });
    int n = plan.forts;
    b.road.assign(n, {});
    // Gabriel graph: planar and connected, so links never cross.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            Pt m{(b.at[i].x + b.at[j].x) / 2, (b.at[i].y + b.at[j].y) / 2};
            double r = dist(b.at[i], b.at[j]) / 2;
            bool empty = true;
            for (int k = 0; k < n && empty; ++k)
                if (k != i && k != j && dist(m, b.at[k]) < r) empty = false;
            for (int k = 0; k < n && empty; ++k)
                if (k != i && k != j && pointSegment(b.at[k], b.at[i], b.at[j]) < kLinkClearance)
                    empty = false;
            if (empty && dist(b.at[i], b.at[j]) < 230) {
                b.road[i].insert(j);
                b.road[j].insert(i);
            }
        }
    joinComponents(b);
    auto drop = [&](int i, int j) {
        b.road[i].erase(j);
        b.road[j].erase(i);
    };
    auto add = [&](int i, int j) {
        b.road[i].insert(j);
        b.road[j].insert(i);
    };
    // Rivers: keep only the shortest crossings as fords.
    for (auto& rv : plan.rivers) {
        std::vector<std::pair<double, std::pair<int, int>>> over;
        for (auto [i, j] : edges(b))
            if (crossesRiver(b.at[i], b.at[j], rv)) over.push_back({dist(b.at[i], b.at[j]), {i, j}});
        std::sort(over.begin(), over.end());
        std::shuffle(over.begin(), over.begin() + std::min<size_t>(over.size(), (size_t)rv[4] + 2), rng);
        for (size_t k = (size_t)rv[4]; k < over.size(); ++k)
            drop(over[k].second.first, over[k].second.second);
        for (size_t k = (size_t)rv[4]; k < over.size() && components(b) > 1; ++k)
            add(over[k].second.first, over[k].second.second);
    }
    // Thin the links, never splitting the board and leaving every fort at least one link.
    auto e = edges(b);
    std::shuffle(e.begin(), e.end(), rng);
    size_t target = (size_t)std::lround(e.size() * plan.keep);
    size_t have = e.size();
    for (auto [i, j] : e) {
        if (have <= target) break;
        if (b.road[i].size() <= 1 || b.road[j].size() <= 1) continue;
        if (b.road[i].size() == 2 && b.road[j].size() == 2) continue;
        drop(i, j);
        if (components(b) > 1) {
            add(i, j);
            continue;
        }
        --have;
    }
    if (plan.key.rfind("battle_", 0) == 0) teachingStart(b);
    // Worth: chokepoints and a few capitals yield more and push the computer to attack from them.
    auto cp = chokepoints(b);
    std::vector<int> yield(n, 1), kind(n, 0);
    std::vector<double> sign(n, 1);
    std::uniform_int_distribution<int> plain(0, (int)plan.kinds.size() - 1);
    for (int i = 0; i < n; ++i) kind[i] = plan.kinds[plain(rng)];
    for (int c : cp) {
        yield[c] = 2;
        sign[c] = 2;
        kind[c] = 5 + (int)(rng() % 2);
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int p, int q) { return b.road[p].size() > b.road[q].size(); });
    for (int k = 0, placed = 0; k < n && placed < plan.capitals; ++k) {
        int i = order[k];
        if (yield[i] != 1) continue;
        yield[i] = 3;
        sign[i] = 3;
        kind[i] = 7 + placed % 2;
        ++placed;
    }
    // Dead ends are safe rear forts: weak attackers.
    for (int i = 0; i < n; ++i)
        if (b.road[i].size() == 1 && yield[i] == 1) sign[i] = 0.5;
    json board = json::object();
    if (!plan.text.empty()) board["text"] = plan.text;
    bool battle = plan.key.rfind("battle_", 0) == 0;
    double midX = 0;
    for (auto p : b.at) midX += p.x / n;
    if (battle) board["race"] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < n; ++i) {
        json road = json::array();
        for (int j : b.road[i]) road.push_back(j + 1);
        board["fort_" + std::to_string(i + 1)] = {
            {"info", {{"x", (int)b.at[i].x}, {"y", (int)b.at[i].y}, {"yield", yield[i]}, {"sign", sign[i]}}},
            {"nodeType", kind[i]},
            {"road", road}};
        if (battle) {
            // The lesson opens with fort 1 attacking fort 2: fort 1 strong, fort 2 weak, the two
            // sides facing each other across the middle.
            int nation = i == 0 ? 1 : i == 1 ? 2 : b.at[i].x < midX ? 1 : 2;
            int troops = i == 0 ? 4 : i == 1 ? 1 : 1 + (int)(rng() % 3);
            board["fort_" + std::to_string(i + 1)]["born"] = {{"nation", nation}, {"troops", troops}};
        }
    }
    return board;
}

int generateAll(const std::string& descFile, const std::string& prefix) {
    std::ifstream in(descFile);
    json desc = json::parse(in);
    json out = json::object();
    for (auto& d : desc) {
        BoardPlan s;
        s.key = d.at("key");
        if (s.key.rfind(prefix, 0) != 0) continue;
        s.seed = d.value("seed", 1u);
        s.forts = d.value("forts", 20);
        s.text = d.value("text", "");
        s.keep = d.value("keep", 0.8);
        s.capitals = d.value("capitals", 1);
        s.maxY = std::min(kMaxY, d.value("maxY", kMaxY));
        if (d.contains("kinds")) s.kinds = d["kinds"].get<std::vector<int>>();
        if (d.contains("rivers"))
            for (auto& r : d["rivers"]) s.rivers.push_back({r[0], r[1], r[2], r[3], r[4]});
        auto board = generate(s);
        if (!board) {
            std::cerr << s.key << ": cannot place " << s.forts << " forts\n";
            return 1;
        }
        out[s.key] = *board;
    }
    std::cout << out.dump(1) << "\n";
    return 0;
}

// ---------------------------------------------------------------- drawing

// A review picture of one board: the HUD band shaded, links, forts sized by yield and tinted by
// kind, each labelled with its number (and its starting owner on battle boards).
int draw(const std::string& file, const std::string& key, const std::string& png) {
    std::ifstream in(file);
    json doc = json::parse(in);
    if (!doc.contains(key)) {
        std::cerr << key << " not in " << file << "\n";
        return 1;
    }
    Report r;
    bool battle = key.rfind("battle_", 0) == 0;
    auto b = readBoard(key, doc[key], battle, r);
    if (!b) {
        std::cerr << key << " cannot be read\n";
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 640);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.86, 0.82, 0.72);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.6, 0.5, 0.45);
    cairo_rectangle(cr, 0, 0, 960, kMinY - 25);
    cairo_fill(cr);
    cairo_arc(cr, kButtonX, kButtonY, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.2, 0.15);
    cairo_set_line_width(cr, 4);
    for (auto [i, j] : edges(*b)) {
        cairo_move_to(cr, b->at[i].x, b->at[i].y);
        cairo_line_to(cr, b->at[j].x, b->at[j].y);
        cairo_stroke(cr);
    }
    static const double tint[9][3] = {{0, 0, 0},       {0.5, 0.7, 0.4},  {0.4, 0.6, 0.8},
                                      {0.8, 0.7, 0.4}, {0.7, 0.7, 0.7},  {0.9, 0.5, 0.2},
                                      {0.8, 0.3, 0.3}, {0.9, 0.85, 0.2}, {0.6, 0.3, 0.8}};
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    for (int i = 0; i < (int)b->at.size(); ++i) {
        const json& f = doc[key]["fort_" + std::to_string(i + 1)];
        int kind = std::clamp(f.value("nodeType", 1), 1, 8);
        int yield = f["info"].value("yield", 1);
        Pt p = b->at[i];
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_new_path(cr);
        cairo_arc(cr, p.x, p.y, kMinDistance / 2, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, tint[kind][0], tint[kind][1], tint[kind][2]);
        cairo_new_path(cr);
        cairo_arc(cr, p.x, p.y, 12 + 6 * yield, 0, 2 * M_PI);
        cairo_fill(cr);
        std::string label = std::to_string(i + 1);
        if (battle && f.contains("born"))
            label += " c" + std::to_string(f["born"].value("nation", 0)) + "x" +
                     std::to_string(f["born"].value("troops", 0));
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, p.x - 10, p.y + 5);
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "check") return check({args.begin() + 1, args.end()});
    if ((args.size() == 2 || args.size() == 3) && args[0] == "generate")
        return generateAll(args[1], args.size() == 3 ? args[2] : "");
    if (args.size() == 4 && args[0] == "draw") return draw(args[1], args[2], args[3]);
    std::cerr << "usage: boardtool check FILE...\n"
                 "       boardtool draw FILE BOARD_KEY OUT.png\n"
                 "       boardtool generate DESCRIPTION.json [KEY_PREFIX] > boards.json\n";
    return 2;
}
