#pragma once
#include <cstdint>

namespace match {

// Where the match takes its chance from: owner draws, troop placement, races, dice and the
// computer's choices. The match screen passes one seeded from the clock in whole seconds at
// set-up; the simulator and the tests pass one seeded with a known number, so a match can be
// played again draw for draw.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number drawn uniformly from lo to hi, both included (lo <= hi).
    virtual int range(int lo, int hi) = 0;
};

// The game's generator: xoshiro256** seeded through splitmix64. The range mapping is our own
// (rejection sampling) rather than a standard distribution, whose output differs between
// standard libraries, so a seed gives the same match on every build.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    int range(int lo, int hi) override;
    std::uint64_t next();

    // Seconds since the epoch, the seed a match takes when no seed is given.
    static std::uint64_t clockSeed();

private:
    std::uint64_t s[4];
};

}  // namespace match
