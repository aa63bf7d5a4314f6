#include "match/BoardGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "match/BoardCheck.h"
#include "match/BoardGeometry.h"

namespace match {

namespace {

// The field, spacing and clearance are the validator's (every generated board must pass it).
using boardField::buttonClear, boardField::buttonX, boardField::buttonY, boardField::roadClearance;
using boardField::minSpacing;
constexpr double fieldMinX = boardField::minX, fieldMaxX = boardField::maxX;
constexpr double fieldMinY = boardField::minY, fieldMaxY = boardField::maxY;
constexpr double longestRoad = 230;
constexpr int mostLinks = 6;

// SplitMix64: small, fast, and the same on every compiler and in the browser.
class LayoutRandom {
public:
    explicit LayoutRandom(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n).
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // A number in [lo, hi), from 53 random bits: exact on every machine.
    double between(double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0));
    }
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[below(i + 1)]);
    }

private:
    std::uint64_t state;
};

using namespace boardGeometry;

bool inField(Pt p) {
    return p.x >= fieldMinX && p.x <= fieldMaxX && p.y >= fieldMinY && p.y <= fieldMaxY &&
           distance(p, {buttonX, buttonY}) >= buttonClear &&
           distance(p, {boardField::hintX, boardField::hintY}) >= boardField::hintClear;
}

struct Layout {
    std::vector<Pt> at;               // index 0 = fort 1
    std::vector<std::set<int>> road;  // 0-based neighbours

    int size() const { return static_cast<int>(at.size()); }
    void link(int i, int j) { road[i].insert(j), road[j].insert(i); }
    void unlink(int i, int j) { road[i].erase(j), road[j].erase(i); }
    std::vector<std::pair<int, int>> edges() const {
        std::vector<std::pair<int, int>> e;
        for (int i = 0; i < size(); ++i)
            for (int j : road[i])
                if (i < j) e.push_back({i, j});
        return e;
    }
    // Connected parts, leaving out fort `without` when it is 0 or more.
    int parts(int without = -1) const {
        std::vector<char> seen(at.size(), 0);
        int count = 0;
        for (int s = 0; s < size(); ++s) {
            if (seen[s] || s == without) continue;
            ++count;
            std::vector<int> stack{s};
            seen[s] = 1;
            while (!stack.empty()) {
                const int v = stack.back();
                stack.pop_back();
                for (int w : road[v])
                    if (!seen[w] && w != without) seen[w] = 1, stack.push_back(w);
            }
        }
        return count;
    }
    // Forts whose loss splits the board: the chokepoints a player fights over.
    std::vector<int> chokepoints() const {
        std::vector<int> out;
        const int base = parts();
        for (int i = 0; i < size(); ++i)
            if (parts(i) > base) out.push_back(i);
        return out;
    }
    bool roadFits(int i, int j) const {
        for (int k = 0; k < size(); ++k)
            if (k != i && k != j && pointToSegment(at[k], at[i], at[j]) < roadClearance) return false;
        for (auto [g, h] : edges())
            if (g != i && g != j && h != i && h != j && segmentsCross(at[i], at[j], at[g], at[h]))
                return false;
        return true;
    }
};

// What a code asks for beyond its size, drawn from its stream: how many forts, how many links
// to keep, capitals, the plain kinds, the rivers.
struct Plan {
    int forts = 26;
    double keep = 0.85;
    int capitals = 2;
    std::vector<int> kinds;
    std::vector<BoardRiver> rivers;
};

Plan drawPlan(BoardSize size, LayoutRandom& rng) {
    Plan p;
    switch (size) {
        case BoardSize::Small:
            p.forts = 15 + rng.below(3), p.capitals = 1;
            break;
        case BoardSize::Medium:
            p.forts = 24 + rng.below(5), p.capitals = 2;
            break;
        case BoardSize::Large:
            p.forts = 37 + rng.below(4), p.capitals = 3;
            break;
    }
    p.keep = 0.78 + 0.04 * rng.below(5);
    // Two or three of the plain kinds 1..4, as each shipped board has its own set.
    std::vector<int> plain{1, 2, 3, 4};
    rng.shuffle(plain);
    plain.resize(static_cast<std::size_t>(2 + rng.below(2)));
    std::sort(plain.begin(), plain.end());
    p.kinds = plain;
    // None, one or two rivers; a river runs across the whole board, top to bottom or side to side.
    const int rivers = rng.below(3);
    for (int r = 0; r < rivers; ++r) {
        BoardRiver v;
        if (rng.below(2) == 0) {
            v.x1 = std::round(rng.between(280, 680)), v.y1 = 80;
            v.x2 = std::round(std::clamp(v.x1 + rng.between(-160, 160), 200.0, 760.0)), v.y2 = 640;
        } else {
            v.x1 = 0, v.y1 = std::round(rng.between(260, 470));
            v.x2 = 960, v.y2 = std::round(std::clamp(v.y1 + rng.between(-120, 120), 230.0, 500.0));
        }
        v.fords = 1 + rng.below(2) + (size == BoardSize::Large ? 1 : 0);
        p.rivers.push_back(v);
    }
    return p;
}

// A lattice, even thinned, reads as a grid at a glance; the hand-made boards never do. Each fort
// is nudged a few times to a random nearby spot that keeps every pair apart and stays in the field.
void shakeForts(std::vector<Pt>& at, LayoutRandom& rng) {
    for (int round = 0; round < 6; ++round)
        for (std::size_t i = 0; i < at.size(); ++i) {
            const Pt p{std::round(at[i].x + rng.between(-30, 30)),
                       std::round(at[i].y + rng.between(-30, 30))};
            bool apart = inField(p);
            for (std::size_t j = 0; apart && j < at.size(); ++j)
                apart = j == i || distance(p, at[j]) >= minSpacing;
            if (apart) at[i] = p;
        }
}

bool placeForts(Layout& b, int n, LayoutRandom& rng) {
    for (double spacing : {118.0, 112.0, 106.0, 100.0, 96.0, minSpacing}) {
        b.at.clear();
        for (int tries = 0; tries < 20000 && b.size() < n; ++tries) {
            const Pt p{std::round(rng.between(fieldMinX, fieldMaxX + 1)),
                       std::round(rng.between(fieldMinY, fieldMaxY + 1))};
            if (!inField(p)) continue;
            if (std::all_of(b.at.begin(), b.at.end(), [&](Pt q) { return distance(p, q) >= spacing; }))
                b.at.push_back(p);
        }
        if (b.size() == n) return true;
    }
    // Random darts stall short of a dense board; a jittered hex lattice thinned at random packs
    // the large boards while keeping every pair apart.
    std::vector<Pt> lattice;
    int row = 0;
    for (double y = fieldMinY; y <= fieldMaxY; y += 90, ++row)
        for (double x = fieldMinX + (row % 2 ? 52 : 0); x <= fieldMaxX; x += 104) {
            const Pt p{std::round(std::clamp(x + rng.between(-5, 5), fieldMinX, fieldMaxX)),
                       std::round(std::clamp(y + rng.between(-5, 5), fieldMinY, fieldMaxY))};
            if (inField(p) && std::all_of(lattice.begin(), lattice.end(),
                                          [&](Pt q) { return distance(p, q) >= minSpacing; }))
                lattice.push_back(p);
        }
    if (static_cast<int>(lattice.size()) < n) return false;
    rng.shuffle(lattice);
    lattice.resize(static_cast<std::size_t>(n));
    shakeForts(lattice, rng);
    b.at = lattice;
    return true;
}

// The length cut on roads can strand a far fort or a cluster; join them with the shortest road
// that crosses nothing.
bool joinParts(Layout& b) {
    const int n = b.size();
    while (b.parts() > 1) {
        std::vector<int> group(static_cast<std::size_t>(n), -1);
        for (int s = 0, g = 0; s < n; ++s, ++g) {
            if (group[s] >= 0) {
                --g;
                continue;
            }
            std::vector<int> stack{s};
            group[s] = g;
            while (!stack.empty()) {
                const int v = stack.back();
                stack.pop_back();
                for (int w : b.road[v])
                    if (group[w] < 0) group[w] = g, stack.push_back(w);
            }
        }
        std::vector<std::pair<double, std::pair<int, int>>> pairs;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (group[i] != group[j]) pairs.push_back({distance(b.at[i], b.at[j]), {i, j}});
        std::sort(pairs.begin(), pairs.end());
        bool joined = false;
        for (auto& [d, pr] : pairs)
            if (b.roadFits(pr.first, pr.second)) {
                b.link(pr.first, pr.second);
                joined = true;
                break;
            }
        if (!joined) return false;
    }
    return true;
}

bool crossesRiver(Pt a, Pt c, const BoardRiver& r) { return segmentsCross(a, c, {r.x1, r.y1}, {r.x2, r.y2}); }

// Roads over a river only at its fords (the shortest crossings, a few of them swapped), put back
// where the board would split without them.
void keepFords(Layout& b, const BoardRiver& river, LayoutRandom& rng) {
    std::vector<std::pair<double, std::pair<int, int>>> over;
    for (auto [i, j] : b.edges())
        if (crossesRiver(b.at[i], b.at[j], river)) over.push_back({distance(b.at[i], b.at[j]), {i, j}});
    std::sort(over.begin(), over.end());
    const std::size_t fords = static_cast<std::size_t>(river.fords);
    const std::size_t mixed = std::min(over.size(), fords + 2);
    for (std::size_t k = mixed; k > 1; --k)
        std::swap(over[k - 1], over[static_cast<std::size_t>(rng.below(static_cast<int>(k)))]);
    for (std::size_t k = fords; k < over.size(); ++k) b.unlink(over[k].second.first, over[k].second.second);
    for (std::size_t k = fords; k < over.size() && b.parts() > 1; ++k)
        b.link(over[k].second.first, over[k].second.second);
}

// Thins the roads to the plan's share, never splitting the board, never leaving a fort without a
// road, and never leaving one with more than six.
void thinRoads(Layout& b, double keep, LayoutRandom& rng) {
    auto e = b.edges();
    rng.shuffle(e);
    const std::size_t target = static_cast<std::size_t>(std::lround(static_cast<double>(e.size()) * keep));
    std::size_t have = e.size();
    auto tryDrop = [&](int i, int j) {
        b.unlink(i, j);
        if (b.parts() > 1) {
            b.link(i, j);
            return false;
        }
        --have;
        return true;
    };
    for (auto [i, j] : e) {
        const bool crowded =
            static_cast<int>(b.road[i].size()) > mostLinks || static_cast<int>(b.road[j].size()) > mostLinks;
        if (have <= target && !crowded) continue;
        if (b.road[i].size() <= 1 || b.road[j].size() <= 1) continue;
        if (!crowded && b.road[i].size() == 2 && b.road[j].size() == 2) continue;
        tryDrop(i, j);
    }
}

// Fort numbers read like the board, in bands from the top, left to right in each (the computer
// walks them in number order, as on the shipped boards).
void numberInBands(Layout& b) {
    std::vector<int> order(static_cast<std::size_t>(b.size()));
    for (int i = 0; i < b.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int p, int q) {
        const int bp = static_cast<int>(b.at[p].y / 160), bq = static_cast<int>(b.at[q].y / 160);
        if (bp != bq) return bp < bq;
        if (b.at[p].x != b.at[q].x) return b.at[p].x < b.at[q].x;
        return b.at[p].y < b.at[q].y;
    });
    std::vector<int> to(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) to[order[k]] = static_cast<int>(k);
    Layout out;
    out.at.resize(order.size());
    out.road.resize(order.size());
    for (int i = 0; i < b.size(); ++i) {
        out.at[to[i]] = b.at[i];
        for (int j : b.road[i]) out.road[to[i]].insert(to[j]);
    }
    b = std::move(out);
}

bool layOut(const Plan& plan, Layout& b, LayoutRandom& rng) {
    if (!placeForts(b, plan.forts, rng)) return false;
    const int n = plan.forts;
    b.road.assign(static_cast<std::size_t>(n), {});
    // A Gabriel graph: planar and connected, so no two roads cross.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const Pt m{(b.at[i].x + b.at[j].x) / 2, (b.at[i].y + b.at[j].y) / 2};
            const double r = distance(b.at[i], b.at[j]) / 2;
            bool empty = distance(b.at[i], b.at[j]) < longestRoad;
            for (int k = 0; k < n && empty; ++k)
                if (k != i && k != j &&
                    (distance(m, b.at[k]) < r || pointToSegment(b.at[k], b.at[i], b.at[j]) < roadClearance))
                    empty = false;
            if (empty) b.link(i, j);
        }
    if (!joinParts(b)) return false;
    for (const BoardRiver& river : plan.rivers) keepFords(b, river, rng);
    thinRoads(b, plan.keep, rng);
    numberInBands(b);
    if (b.parts() != 1) return false;
    for (const auto& r : b.road)
        if (r.empty() || static_cast<int>(r.size()) > mostLinks) return false;
    // Groups must matter: at least one fort whose loss splits the board.
    return !b.chokepoints().empty();
}

Board boardFrom(const Plan& plan, const Layout& b, LayoutRandom& rng) {
    const int n = b.size();
    // Worth, as on the shipped boards: plain forts yield 1 and attack with weight 1.2, chokepoints
    // yield 2 (kinds 5, 6), capitals 3 (kinds 7, 8, the best-linked plain forts), dead ends are
    // weak attackers (0.6).
    std::vector<int> yield(static_cast<std::size_t>(n), 1), kind(static_cast<std::size_t>(n), 0);
    std::vector<double> sign(static_cast<std::size_t>(n), 1.2);
    for (int i = 0; i < n; ++i)
        kind[i] = plan.kinds[static_cast<std::size_t>(rng.below(static_cast<int>(plan.kinds.size())))];
    for (int c : b.chokepoints()) yield[c] = 2, sign[c] = 2.0, kind[c] = 5 + rng.below(2);
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int p, int q) { return b.road[p].size() > b.road[q].size(); });
    for (int k = 0, placed = 0; k < n && placed < plan.capitals; ++k) {
        const int i = order[k];
        if (yield[i] != 1) continue;
        yield[i] = 3, sign[i] = 3.0, kind[i] = 7 + placed % 2;
        ++placed;
    }
    for (int i = 0; i < n; ++i)
        if (b.road[i].size() == 1 && yield[i] == 1) sign[i] = 0.6;
    Board board;
    board.number = 0;
    for (int i = 0; i < n; ++i) {
        BoardFort f;
        f.no = i + 1;
        f.x = b.at[i].x;
        f.y = b.at[i].y;
        f.yield = yield[i];
        f.sign = sign[i];
        f.kind = kind[i];
        for (int j : b.road[i]) f.linkTable.push_back(j + 1);
        board.forts.push_back(std::move(f));
    }
    return board;
}

std::uint64_t seedOf(BoardCode code) {
    // Sizes apart, so S-7 and M-7 are unrelated boards.
    return (static_cast<std::uint64_t>(code.size) + 1) * 0x100000000ull +
           static_cast<std::uint64_t>(code.number);
}

}  // namespace

char boardSizeLetter(BoardSize size) {
    switch (size) {
        case BoardSize::Small:
            return 'S';
        case BoardSize::Medium:
            return 'M';
        case BoardSize::Large:
            return 'L';
    }
    return 'M';
}

const char* boardSizeName(BoardSize size) {
    switch (size) {
        case BoardSize::Small:
            return "small";
        case BoardSize::Medium:
            return "medium";
        case BoardSize::Large:
            return "large";
    }
    return "medium";
}

std::optional<BoardCode> parseBoardCode(std::string_view text, std::string& error) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const std::string shown(text.substr(0, 24));
    if (text.size() < 3 || text[1] != '-') {
        error =
            "\"" + shown + "\" is not a board code: a code is S, M or L, a dash and a number, like M-48213";
        return std::nullopt;
    }
    BoardCode code;
    switch (text[0]) {
        case 'S':
        case 's':
            code.size = BoardSize::Small;
            break;
        case 'M':
        case 'm':
            code.size = BoardSize::Medium;
            break;
        case 'L':
        case 'l':
            code.size = BoardSize::Large;
            break;
        default:
            error = "\"" + shown + "\" is not a board code: its size must be S, M or L";
            return std::nullopt;
    }
    const std::string_view digits = text.substr(2);
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || value > BoardCode::maxNumber) {
            error = "\"" + shown + "\" is not a board code: after the dash comes a number from 1 to 99999";
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (digits.empty() || value < 1 || value > BoardCode::maxNumber) {
        error = "\"" + shown + "\" is not a board code: after the dash comes a number from 1 to 99999";
        return std::nullopt;
    }
    code.number = static_cast<int>(value);
    return code;
}

std::string boardCodeText(BoardCode code) {
    return std::string(1, boardSizeLetter(code.size)) + "-" + std::to_string(code.number);
}

int generatedMapNumber(BoardCode code) {
    const int digit = code.size == BoardSize::Small ? 1 : code.size == BoardSize::Medium ? 2 : 3;
    return digit * generatedMapBase + code.number;
}

std::optional<BoardCode> generatedMapCode(int map) {
    const int digit = map / generatedMapBase, number = map % generatedMapBase;
    if (map <= 0 || digit < 1 || digit > 3 || number < 1 || number > BoardCode::maxNumber)
        return std::nullopt;
    const BoardSize size = digit == 1 ? BoardSize::Small : digit == 2 ? BoardSize::Medium : BoardSize::Large;
    return BoardCode{size, number};
}

std::optional<Board> generatedMapBoard(int map) {
    const std::optional<BoardCode> code = generatedMapCode(map);
    if (!code) return std::nullopt;
    Board board = generateBoard(*code).board;
    board.number = map;
    return board;
}

std::string mapCaption(int map) {
    if (auto code = generatedMapCode(map)) return boardCodeText(*code);
    return "Map " + std::to_string(map);
}

GeneratedBoard generateBoard(BoardCode code) {
    LayoutRandom rng(seedOf(code));
    GeneratedBoard out;
    out.code = code;
    // A draw that misses a rule is drawn again from the same stream; a handful of tries always
    // found a board for every code tried (the generator's test walks thousands of codes).
    for (int attempt = 0;; ++attempt) {
        Plan plan = drawPlan(code.size, rng);
        Layout layout;
        const bool laidOut = layOut(plan, layout, rng);
        if (!laidOut && attempt < 64) continue;
        out.board = boardFrom(plan, layout, rng);
        out.rivers = plan.rivers;
        if (checkBoard(out.board, BoardUse::FreeMatch).empty() || attempt >= 64) break;
    }
    std::string name = boardSizeName(code.size);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    out.name = name + " board " + boardCodeText(code);
    return out;
}

unsigned long long boardFingerprint(const Board& board) {
    // FNV-1a over every fort's whole values in order.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](long long v) {
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<std::uint64_t>(v >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    mix(board.fortCount());
    for (const BoardFort& f : board.forts) {
        mix(f.no), mix(std::llround(f.x * 100)), mix(std::llround(f.y * 100)), mix(f.yield);
        mix(std::llround(f.sign * 100)), mix(f.kind), mix(static_cast<long long>(f.linkTable.size()));
        for (int l : f.linkTable) mix(l);
    }
    return h;
}

}  // namespace match
