#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace match {

class MatchState;
struct RulesProfile;

// The exact chance that an attack captures its target: both sides roll one die per troop and
// the attacker needs a strictly higher total. The table covers 1 to 10 dice on each side, for
// plain dice and for the easy difficulty's handicapped dice (faces counting 1 2 2 3 3 4), and is
// worked out while compiling from the whole distribution of each sum: nothing is simulated and
// nothing is computed at play. The odds badges, the luck ledger, the battle log and the
// simulator all read this one table.
class AttackOdds {
public:
    static constexpr int maxDice = 10;

    // Ways to capture out of every equally likely outcome (6 to the power of all the dice).
    struct Count {
        std::uint64_t captures = 0;
        std::uint64_t outcomes = 1;
        constexpr double chance() const {
            return static_cast<double>(captures) / static_cast<double>(outcomes);
        }
    };

    // n attacking dice against m defending dice, each side plain or handicapped; n and m from 1
    // to maxDice (anything else is clamped into that range, as troops never leave it).
    static constexpr Count count(int n, int m, bool attackerHandicapped, bool defenderHandicapped);
    static constexpr double captureChance(int n, int m, bool attackerHandicapped = false,
                                          bool defenderHandicapped = false) {
        return count(n, m, attackerHandicapped, defenderHandicapped).chance();
    }

private:
    static constexpr int maxSum = 6 * maxDice;
    using Sums = std::array<std::array<std::uint64_t, maxSum + 1>, maxDice + 1>;  // [dice][sum] ways
    using Table = std::array<std::array<std::array<Count, maxDice + 1>, maxDice + 1>, 4>;

    static constexpr Sums sums(bool handicapped);
    static constexpr Table build();
    static const Table table;
};

// Whether the faces a colour rolls count the easy difficulty's 60 %: every colour but 1, at easy
// difficulty, when the rules profile keeps the handicap.
inline bool diceHandicapped(int colour, int difficulty, bool easyHandicap) {
    return colour != 1 && difficulty == 0 && easyHandicap;
}

// The chance that `from` attacking `to` captures it, with the troops and owners on the board
// now and the handicap the dice will have. Nothing when either number is not a fort of the board.
std::optional<double> captureChanceOf(const MatchState& state, const RulesProfile& profile, int from, int to);

// What the human at play may be shown: nothing for a defender whose troop number hard
// difficulty hides, so a badge can never tell what the board does not.
std::optional<double> shownCaptureChance(const MatchState& state, const RulesProfile& profile, int from,
                                         int to);

// A chance as the player reads it, in whole percent: "72%". Only a certain outcome reads "0%" or
// "100%"; anything short of it stays within 1% to 99%, so a badge never promises a sure thing.
std::string percentText(double chance);

// ---- The table, built while compiling ----

constexpr AttackOdds::Sums AttackOdds::sums(bool handicapped) {
    constexpr std::array<int, 6> plain{1, 2, 3, 4, 5, 6};
    constexpr std::array<int, 6> scaled{1, 2, 2, 3, 3, 4};
    const std::array<int, 6>& faces = handicapped ? scaled : plain;
    Sums ways{};
    ways[0][0] = 1;
    for (int d = 1; d <= maxDice; ++d)
        for (int s = 0; s <= maxSum; ++s)
            if (ways[d - 1][s] != 0)
                for (int f : faces) ways[d][s + f] += ways[d - 1][s];
    return ways;
}

constexpr AttackOdds::Table AttackOdds::build() {
    Table t{};
    const std::array<Sums, 2> ways{sums(false), sums(true)};
    for (int kind = 0; kind < 4; ++kind) {
        const Sums& a = ways[kind >> 1];
        const Sums& d = ways[kind & 1];
        for (int n = 1; n <= maxDice; ++n)
            for (int m = 1; m <= maxDice; ++m) {
                // Captures: every attacker sum against the defender's ways to stay strictly below it.
                std::uint64_t captures = 0;
                std::uint64_t below = 0;
                std::uint64_t defenderWays = 0;
                for (int s = 0; s <= maxSum; ++s) {
                    captures += a[n][s] * below;
                    below += d[m][s];
                }
                defenderWays = below;
                std::uint64_t attackerWays = 0;
                for (int s = 0; s <= maxSum; ++s) attackerWays += a[n][s];
                t[kind][n][m] = Count{captures, attackerWays * defenderWays};
            }
    }
    return t;
}

inline constexpr AttackOdds::Table AttackOdds::table = AttackOdds::build();

constexpr AttackOdds::Count AttackOdds::count(int n, int m, bool attackerHandicapped,
                                              bool defenderHandicapped) {
    auto clamp = [](int k) { return k < 1 ? 1 : k > maxDice ? maxDice : k; };
    return table[(attackerHandicapped ? 2 : 0) + (defenderHandicapped ? 1 : 0)][clamp(n)][clamp(m)];
}

}  // namespace match
