// The groups the rules keep between refreshes of the scores: after any run of owner changes,
// the kept best group of every colour must equal a full regroup of the board as it stands, on
// boards that fit one word of the kept fort sets and on boards that need several.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "match/MatchRules.h"
#include "support/MatchTestKit.h"

namespace {

using namespace match;
using namespace matchtest;

// A random board of `count` forts with yields 1..4; `oneWay` leaves some links listed at one
// end only, where a gain does not simply merge groups.
Board randomBoard(std::mt19937& gen, int count, bool oneWay) {
    std::vector<FortSpec> forts(static_cast<std::size_t>(count));
    std::uniform_int_distribution<int> yield(1, 4), pick(1, count), coin(0, 3);
    for (auto& f : forts) f.yield = yield(gen);
    const int links = count + count / 2 + pick(gen);
    for (int i = 0; i < links; ++i) {
        const int a = pick(gen), b = pick(gen);
        auto& la = forts[static_cast<std::size_t>(a - 1)].links;
        if (a == b || std::find(la.begin(), la.end(), b) != la.end()) continue;
        la.push_back(b);
        if (!oneWay || coin(gen) != 0) forts[static_cast<std::size_t>(b - 1)].links.push_back(a);
    }
    return makeBoard(forts);
}

void expectFullRegroup(const MatchState& s, const std::string& where) {
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        const int full = largestGroupYield(s, c, s.fortsOf(c));
        ASSERT_EQ(bestGroupYield(s, c), full) << where << ", colour " << c;
        if (c <= s.colours) {
            ASSERT_EQ(s.scores[static_cast<std::size_t>(c)], full + s.reserve[static_cast<std::size_t>(c)])
                << where;
        }
    }
}

// The walks over one colour's forts and the check for a link beyond a colour, taken from the kept
// sets, against plain scans of the board.
void expectFortSets(const MatchState& s, const std::string& where) {
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        std::vector<int> walked;
        for (int no = s.nextFortOf(c, 0); no != 0; no = s.nextFortOf(c, no)) walked.push_back(no);
        ASSERT_EQ(walked, s.fortsOf(c)) << where << ", colour " << c;
        std::vector<int> each;
        s.forEachFortOf(c, [&](const Fort& f) { each.push_back(f.no); });
        ASSERT_EQ(each, walked) << where << ", colour " << c;
        for (const Fort& f : s.allForts()) {
            const bool beyond = std::any_of(f.linkTable.begin(), f.linkTable.end(),
                                            [&](int link) { return s.fort(link).getFlag() != c; });
            ASSERT_EQ(s.linksBeyond(f.no, c), beyond) << where << ", fort " << f.no << ", colour " << c;
        }
    }
}

TEST(GroupCache, KeptScoresEqualAFullRegroupOverManyRandomPositions) {
    std::mt19937 gen(20261225);
    for (int board = 0; board < 60; ++board) {
        const bool oneWay = board % 4 == 3;
        const bool wide = board >= 54;  // more forts than one 64-bit word of the kept sets holds
        std::uniform_int_distribution<int> size(wide ? 60 : 6, wide ? 140 : 40), colours(2, 6);
        const Board b = randomBoard(gen, size(gen), oneWay);
        MatchState s;
        s.colours = colours(gen);
        s.placeForts(b);
        std::uniform_int_distribution<int> fort(1, s.fortCount()), colour(1, s.colours), burst(1, 4),
            gain(0, 5);
        for (int no = 1; no <= s.fortCount(); ++no) s.setFlag(no, colour(gen));
        refreshScores(s);
        for (int step = 0; step < 200; ++step) {
            // A capture, several before one refresh, a fort won back, a reinforcement's reserve.
            for (int k = burst(gen); k > 0; --k) {
                const int no = fort(gen);
                const int was = s.fort(no).getFlag();
                s.setFlag(no, colour(gen));
                if (k == 2) s.setFlag(no, was);
            }
            s.reserve[static_cast<std::size_t>(colour(gen))] += gain(gen);
            refreshScores(s);
            const std::string where = "board " + std::to_string(board) + (oneWay ? " (one-way links)" : "") +
                                      ", step " + std::to_string(step);
            expectFullRegroup(s, where);
            expectFortSets(s, where);
        }
    }
}

TEST(GroupCache, ABoardTooLargeForTheSetsGivesTheSameAnswers) {
    // Beyond maxSetForts the state keeps no sets and every answer comes from a walk of the board.
    std::mt19937 gen(7);
    const int forts = MatchState::GroupCache::maxSetForts + 76;
    MatchState s;
    s.colours = 3;
    s.placeForts(lineBoard(forts));
    std::uniform_int_distribution<int> fort(1, forts), colour(1, 3);
    for (int no = 1; no <= forts; ++no) s.setFlag(no, colour(gen));
    for (int step = 0; step < 20; ++step) {
        s.setFlag(fort(gen), colour(gen));
        refreshScores(s);
        expectFullRegroup(s, "step " + std::to_string(step));
        expectFortSets(s, "step " + std::to_string(step));
    }
}

TEST(GroupCache, ACopiedStateKeepsItsOwnGroups) {
    MatchState s;
    s.colours = 2;
    s.placeForts(lineBoard(6));
    for (int no = 1; no <= 6; ++no) s.setFlag(no, no <= 3 ? 1 : 2);
    refreshScores(s);
    MatchState copy = s;
    copy.setFlag(4, 1);  // the copy's colour 1 grows to four forts; the original stays at three
    refreshScores(copy);
    refreshScores(s);
    EXPECT_EQ(copy.scores[1], 4);
    EXPECT_EQ(s.scores[1], 3);
    EXPECT_EQ(s.scores[2], 3);
}

}  // namespace
