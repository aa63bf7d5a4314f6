// The exact odds table against published values and against its own complement, and the chance
// of a fort's attack as the match sees it: the easy handicap on the right side, nothing shown for
// a hidden defender.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/AttackOdds.h"
#include "match/MatchRules.h"
#include "match/RulesProfile.h"
#include "support/MatchTestKit.h"

using match::AttackOdds;
using matchtest::lineBoard;
using matchtest::makeState;

namespace {

// Ways to roll each sum with k dice, counted here by a convolution of the test's own, with the
// faces the match counts (MatchRules' countedFace).
std::vector<double> sumWays(int k, bool handicapped) {
    std::vector<double> ways{1};
    for (int d = 0; d < k; ++d) {
        std::vector<double> next(ways.size() + 6, 0);
        for (std::size_t s = 0; s < ways.size(); ++s)
            for (int drawn = 1; drawn <= 6; ++drawn)
                next[s + static_cast<std::size_t>(match::countedFace(drawn, handicapped ? 2 : 1, 0, true))] +=
                    ways[s];
        ways = next;
    }
    const double all = std::pow(6.0, k);
    for (double& w : ways) w /= all;
    return ways;
}

// P(first total > second), P(equal).
struct Split {
    double above = 0, equal = 0;
};
Split compare(int n, bool nHandicapped, int m, bool mHandicapped) {
    const std::vector<double> a = sumWays(n, nHandicapped), d = sumWays(m, mHandicapped);
    Split split;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < d.size(); ++j) {
            if (i > j) split.above += a[i] * d[j];
            if (i == j) split.equal += a[i] * d[j];
        }
    return split;
}

}  // namespace

TEST(AttackOdds, MatchesThePublishedExactValuesWithTiesToTheDefender) {
    struct Case {
        int n, m;
        double percent;
    } cases[] = {{2, 1, 83.80}, {2, 2, 44.37}, {3, 3, 45.36}, {8, 8, 47.11}, {10, 10, 47.41}};
    for (const Case& c : cases) {
        const double p = AttackOdds::captureChance(c.n, c.m);
        EXPECT_NEAR(100 * p, c.percent, 0.005) << c.n << "v" << c.m;
        // The defender's side of the same fight: it wins the ties.
        EXPECT_NEAR(100 * (1 - p), 100 - c.percent, 0.005) << c.n << "v" << c.m;
    }
    static_assert(AttackOdds::count(2, 1, false, false).captures == 181);
    static_assert(AttackOdds::count(2, 1, false, false).outcomes == 216);
}

TEST(AttackOdds, EveryRowSumsWithItsComplementAndTheTiesToOne) {
    // n against m captures, m against n captures, or the totals tie: nothing else can happen.
    // The ties come from the test's own convolution, so a wrong table cannot balance itself.
    for (int kind = 0; kind < 4; ++kind) {
        const bool ah = kind & 2, dh = kind & 1;
        for (int n = 1; n <= 10; ++n)
            for (int m = 1; m <= 10; ++m) {
                const Split split = compare(n, ah, m, dh);
                const double forward = AttackOdds::captureChance(n, m, ah, dh);
                const double backward = AttackOdds::captureChance(m, n, dh, ah);
                EXPECT_NEAR(forward, split.above, 1e-12) << n << "v" << m << " kind " << kind;
                EXPECT_NEAR(forward + backward + split.equal, 1.0, 1e-12)
                    << n << "v" << m << " kind " << kind;
            }
    }
}

TEST(AttackOdds, TheMatchGivesTheHandicapToEveryColourButOneAtEasyAndHidesWhatHardHides) {
    match::Board board = lineBoard(4);
    const match::RulesProfile free = match::RulesProfile::freeMatch();
    match::RulesProfile noHandicap = free;
    noHandicap.easyDiceHandicap = false;
    struct Case {
        const char* name;
        int difficulty;
        int from, to;
        const match::RulesProfile* profile;
        double expected;
    } cases[] = {
        {"normal, colour 1 attacks", 1, 2, 3, &free, AttackOdds::captureChance(3, 2)},
        {"easy, colour 1 against a handicapped defender", 0, 2, 3, &free,
         AttackOdds::captureChance(3, 2, false, true)},
        {"easy, a handicapped computer against colour 1", 0, 3, 2, &free,
         AttackOdds::captureChance(2, 3, true, false)},
        {"easy, two computers both handicapped", 0, 3, 4, &free, AttackOdds::captureChance(2, 5, true, true)},
        {"easy, a profile without the handicap", 0, 2, 3, &noHandicap, AttackOdds::captureChance(3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match::MatchState s =
            makeState(board, "computer,computer,none,none,none", {1, 1, 2, 3}, {1, 3, 2, 5}, c.difficulty);
        EXPECT_DOUBLE_EQ(*match::captureChanceOf(s, *c.profile, c.from, c.to), c.expected);
    }
    EXPECT_NE(AttackOdds::captureChance(3, 2), AttackOdds::captureChance(3, 2, false, true));

    match::MatchState hard = makeState(board, "computer,none,none,none,none", {1, 1, 2, 2}, {1, 3, 2, 5}, 2);
    match::applyVisibility(hard, 1, free);
    ASSERT_FALSE(hard.fort(4).numberShown());
    EXPECT_FALSE(match::shownCaptureChance(hard, free, 3, 4).has_value())
        << "a hidden defender leaks nothing";
    EXPECT_DOUBLE_EQ(*match::shownCaptureChance(hard, free, 2, 3), AttackOdds::captureChance(3, 2));
    EXPECT_TRUE(match::captureChanceOf(hard, free, 3, 4).has_value())
        << "the ledger still knows the true chance";
    EXPECT_FALSE(match::captureChanceOf(hard, free, 2, 9).has_value());
}
