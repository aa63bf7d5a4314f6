#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace match {

// What the dice did for one colour: every attack adds its exact capture chance to `expected`
// and 1 or 0 to `captures`, so captures minus expected is the colour's luck in captures. This
// is the player's own answer to "are the dice rigged?".
struct LuckFigures {
    std::int64_t attacks = 0;  // summed over many simulated matches, so wide
    std::int64_t captures = 0;
    double expected = 0;

    double luck() const { return static_cast<double>(captures) - expected; }
    // The luck with its sign and one decimal: "+1.8", "-0.7", "+0.0".
    std::string luckText() const;
    void add(const LuckFigures& other);
    bool operator==(const LuckFigures&) const = default;
};

// The figures of every colour of one match, colours 1 to 6 (index 0 unused, like the match's
// other per-colour arrays).
class LuckLedger {
public:
    static constexpr int maxColours = 6;

    void record(int colour, double captureChance, bool captured);
    const LuckFigures& of(int colour) const;
    void set(int colour, const LuckFigures& figures);

private:
    std::array<LuckFigures, maxColours + 1> figures{};
};

}  // namespace match
