#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"

namespace match {

// Where the match takes its chance from: owner draws, troop placement, races, dice and the
// computer's choices. The match screen passes one seeded from the clock in whole seconds at
// set-up; the simulator and the tests pass one seeded with a known number, so a match can be
// played again draw for draw.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number drawn uniformly from lo to hi, both included (lo <= hi). From the game's
    // generator it is drawn straight, without a virtual call (a match draws thousands).
    int range(int lo, int hi) { return generator ? generator->uniform(lo, hi) : drawRange(lo, hi); }
    // A die, 1 to 6: the same draw as range(1, 6), with the span known when compiled.
    int die() { return generator ? generator->die() : drawRange(1, 6); }

protected:
    // range() of a source that is not the game's generator (the tests' scripted draws).
    virtual int drawRange(int lo, int hi) = 0;
    engine::Random* generator = nullptr;  // set by a source that is the game's generator
};

// The game's generator (the engine's fixed xoshiro256**, the same sequence for a seed on every
// build and standard library) as the match's random source.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = 0) : own(seed) { generator = &own; }
    SeededRandom(const SeededRandom& other) : RandomSource(), own(other.own) { generator = &own; }
    SeededRandom& operator=(const SeededRandom& other) {
        own = other.own;
        return *this;
    }
    void reseed(std::uint64_t seed) { own.setSeed(seed); }

    // Seconds since the epoch, the seed a match takes when no seed is given.
    static std::uint64_t clockSeed();

protected:
    int drawRange(int lo, int hi) override { return own.uniform(lo, hi); }

private:
    engine::Random own;
};

// Passes every draw of another source through and keeps it: with the match's set-up and moves,
// the draws are all a replay needs (MatchRecord). Wrap the source before the set-up draws.
class RecordingRandom : public RandomSource {
public:
    explicit RecordingRandom(RandomSource& inner) : inner(inner) {}
    const std::vector<int>& draws() const { return kept; }

protected:
    int drawRange(int lo, int hi) override {
        const int v = inner.range(lo, hi);
        kept.push_back(v);
        return v;
    }

private:
    RandomSource& inner;
    std::vector<int> kept;
};

// Gives recorded draws back in order. A draw past the end, or a recorded value outside the range
// asked now, means the replay has left the recorded match: the first such fault is kept in
// problem(), and from then on the draws come from a generator of its own, so a rule that draws
// until it finds what it needs (a fort with room) still ends and the replay can stop cleanly.
class ReplayRandom : public RandomSource {
public:
    explicit ReplayRandom(std::vector<int> draws) : recorded(std::move(draws)) {}
    std::size_t used() const { return next; }
    const std::optional<std::string>& problem() const { return fault; }

protected:
    int drawRange(int lo, int hi) override;

private:
    std::vector<int> recorded;
    std::size_t next = 0;
    std::optional<std::string> fault;
    engine::Random fallback{0};
};

}  // namespace match
