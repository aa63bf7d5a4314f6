// The shipped board documents are hand-tuned data; these checks keep every board playable and
// readable whenever someone edits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Fort {
    double x = 0, y = 0;
    json raw;
    std::vector<int> road;  // fort numbers, 1-based
};

json readDocument(const std::string& name) {
    std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/" + name);
    EXPECT_TRUE(in.good()) << name;
    return json::parse(in);
}

// Forts 1..F in number order; an empty list when the numbering has a gap or a bad key.
std::vector<Fort> fortsOf(const json& board) {
    std::set<int> numbers;
    for (auto& [key, value] : board.items())
        if (key.rfind("fort_", 0) == 0) numbers.insert(std::stoi(key.substr(5)));
    std::vector<Fort> forts;
    if (numbers.empty() || *numbers.begin() != 1 || *numbers.rbegin() != static_cast<int>(numbers.size()))
        return forts;
    for (int m = 1; m <= static_cast<int>(numbers.size()); ++m) {
        const json& raw = board.at("fort_" + std::to_string(m));
        Fort f;
        f.raw = raw;
        f.x = raw.at("info").at("x").get<double>();
        f.y = raw.at("info").at("y").get<double>();
        for (auto& n : raw.at("road")) f.road.push_back(n.get<int>());
        forts.push_back(f);
    }
    return forts;
}

double cross(const Fort& o, const Fort& a, const Fort& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool linksCross(const Fort& a, const Fort& b, const Fort& c, const Fort& d) {
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return d1 * d2 < 0 && d3 * d4 < 0;
}

double distanceToLink(const Fort& p, const Fort& a, const Fort& b) {
    double vx = b.x - a.x, vy = b.y - a.y;
    double t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

bool connected(const std::vector<Fort>& forts) {
    std::vector<bool> seen(forts.size(), false);
    std::vector<int> stack{0};
    seen[0] = true;
    size_t reached = 1;
    while (!stack.empty()) {
        int v = stack.back();
        stack.pop_back();
        for (int n : forts[v].road)
            if (!seen[n - 1]) {
                seen[n - 1] = true;
                ++reached;
                stack.push_back(n - 1);
            }
    }
    return reached == forts.size();
}

struct BoardCase {
    std::string document, key;
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.document << " " << c.key; }

std::vector<BoardCase> shippedBoards() {
    std::vector<BoardCase> cases;
    for (int n : {1, 3, 6, 7, 9, 10, 13, 14, 15, 16, 17, 20, 24, 27, 30})
        cases.push_back({"maps.json", "map_" + std::to_string(n)});
    cases.push_back({"battle.json", "battle_1"});
    return cases;
}

class ShippedBoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(ShippedBoard, IsPlayableAndReadable) {
    const json doc = readDocument(GetParam().document);
    ASSERT_TRUE(doc.contains(GetParam().key)) << GetParam().key << " missing";
    const std::vector<Fort> forts = fortsOf(doc.at(GetParam().key));
    const int count = static_cast<int>(forts.size());
    ASSERT_GT(count, 0) << "forts not numbered 1..F without gaps";
    const bool battle = GetParam().key.rfind("battle_", 0) == 0;
    // Six colours draw at least two forts each; more than 40 no longer fit the screen readably.
    if (!battle) {
        EXPECT_TRUE(count >= 12 && count <= 40) << count;
    }

    for (int i = 0; i < count; ++i) {
        const Fort& f = forts[i];
        const json& info = f.raw.at("info");
        SCOPED_TRACE("fort " + std::to_string(i + 1));
        EXPECT_TRUE(info.at("yield").is_number_integer() && info["yield"].get<int>() >= 0);
        EXPECT_TRUE(info.at("sign").is_number() && info["sign"].get<double>() >= 0);
        const int kind = f.raw.at("nodeType").get<int>();
        EXPECT_TRUE(kind >= 1 && kind <= 8) << kind;
        // Clear of the portrait and score bars on top, on the board at the bottom and sides, and
        // away from the mercenaries button in the bottom-right corner.
        EXPECT_TRUE(f.x >= 50 && f.x <= 910 && f.y >= 130 && f.y <= 600) << f.x << "," << f.y;
        EXPECT_GE(std::hypot(f.x - 880, f.y - 580), 80);
        if (battle) {
            const json& born = f.raw.at("born");
            EXPECT_TRUE(born.at("nation").get<int>() >= 1 && born["nation"].get<int>() <= 6);
            EXPECT_TRUE(born.at("troops").get<int>() >= 1 && born["troops"].get<int>() <= 10);
        }
        std::set<int> listed;
        for (int n : f.road) {
            ASSERT_TRUE(n >= 1 && n <= count) << n;
            EXPECT_NE(n, i + 1) << "links to itself";
            EXPECT_TRUE(listed.insert(n).second) << "lists " << n << " twice";
            const auto& back = forts[n - 1].road;
            EXPECT_NE(std::find(back.begin(), back.end(), i + 1), back.end())
                << "link to " << n << " listed at one end only";
        }
        // Touch circles of radius 46 must not overlap.
        for (int j = i + 1; j < count; ++j)
            EXPECT_GE(std::hypot(f.x - forts[j].x, f.y - forts[j].y), 92) << "too close to fort " << j + 1;
    }
    EXPECT_TRUE(connected(forts));

    std::vector<std::pair<int, int>> links;
    for (int i = 0; i < count; ++i)
        for (int n : forts[i].road)
            if (i < n - 1) links.push_back({i, n - 1});
    for (size_t p = 0; p < links.size(); ++p) {
        auto [a, b] = links[p];
        for (int k = 0; k < count; ++k)
            if (k != a && k != b) {
                EXPECT_GE(distanceToLink(forts[k], forts[a], forts[b]), 40)
                    << "link " << a + 1 << "-" << b + 1 << " runs through fort " << k + 1;
            }
        for (size_t q = p + 1; q < links.size(); ++q) {
            auto [c, d] = links[q];
            if (c == a || c == b || d == a || d == b) continue;
            EXPECT_FALSE(linksCross(forts[a], forts[b], forts[c], forts[d]))
                << "links " << a + 1 << "-" << b + 1 << " and " << c + 1 << "-" << d + 1 << " cross";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ShippedBoard, ::testing::ValuesIn(shippedBoards()),
                         [](const auto& info) { return info.param.key; });

TEST(ShippedBoards, UseEveryFortKind) {
    std::set<int> kinds;
    for (const auto& c : shippedBoards())
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key)))
            kinds.insert(f.raw.at("nodeType").get<int>());
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ShippedBoards, SomeFortsAreWorthMore) {
    for (const auto& c : shippedBoards()) {
        std::set<double> yields, signs;
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key))) {
            yields.insert(f.raw["info"]["yield"].get<double>());
            signs.insert(f.raw["info"]["sign"].get<double>());
        }
        EXPECT_GT(yields.size(), 1u) << c.key;
        EXPECT_GT(signs.size(), 1u) << c.key;
    }
}

// The computer's attack weight from a full fort against a full neighbour is 9 x sign / 10, and
// its draw is rounded down: below 10/9 that weight is 0, so a board where every fort is full
// would freeze with no side able to attack. Only dead ends (one link) may sit below it.
TEST(ShippedBoards, FullFortsCanStillAttack) {
    for (const auto& c : shippedBoards())
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key)))
            if (f.raw.at("road").size() > 1) {
                EXPECT_GE(f.raw["info"]["sign"].get<double>() * 9.0 / 10.0, 1.0)
                    << c.key << " fort " << f.raw.dump();
            }
}

// A chokepoint is a fort whose fall cuts the board in two: holding it decides who reaches the
// other side.
TEST(ShippedBoards, EachHasAChokepoint) {
    for (const auto& c : shippedBoards()) {
        const std::vector<Fort> forts = fortsOf(readDocument(c.document).at(c.key));
        bool found = false;
        for (size_t cut = 0; cut < forts.size() && !found; ++cut) {
            std::vector<Fort> rest;
            std::vector<int> renumber(forts.size() + 1, 0);
            for (size_t i = 0; i < forts.size(); ++i)
                if (i != cut) {
                    renumber[i + 1] = static_cast<int>(rest.size()) + 1;
                    rest.push_back(forts[i]);
                }
            for (Fort& f : rest) {
                std::vector<int> road;
                for (int n : f.road)
                    if (renumber[n]) road.push_back(renumber[n]);
                f.road = road;
            }
            found = !rest.empty() && !connected(rest);
        }
        EXPECT_TRUE(found) << c.key << " has no fort whose fall splits the board";
    }
}

// The tutorial script selects fort 1, then attacks fort 2 from it, pointing at both from above;
// its instruction box covers the bottom of the screen for most of the match, so no fort sits
// there; colours 1 and 2 then play it out.
TEST(ShippedBoards, TutorialBoardOpensWithTheScriptedAttack) {
    const std::vector<Fort> forts = fortsOf(readDocument("battle.json").at("battle_1"));
    ASSERT_GE(forts.size(), 2u);
    const json& first = forts[0].raw.at("born");
    const json& second = forts[1].raw.at("born");
    EXPECT_EQ(first.at("nation").get<int>(), 1);
    EXPECT_GT(first.at("troops").get<int>(), 1);
    EXPECT_NE(second.at("nation").get<int>(), 1);
    EXPECT_NE(std::find(forts[0].road.begin(), forts[0].road.end(), 2), forts[0].road.end());
    for (const Fort& f : forts) EXPECT_LT(f.y, 480) << "fort hidden by the instruction box";
    std::set<int> nations;
    for (const Fort& f : forts) nations.insert(f.raw.at("born").at("nation").get<int>());
    EXPECT_EQ(nations, (std::set<int>{1, 2}));
}

}  // namespace
