#pragma once
#include <cstdint>

namespace engine {

// Uniform whole numbers in a closed range, from a small fixed generator (xoshiro256**), so that
// a seed gives the same match on every machine and standard library. Seeded with the clock's
// whole seconds by the launcher unless --seed is given.
class Random {
public:
    explicit Random(uint64_t seed = 0) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seedValue; }
    // lo..hi inclusive; when hi < lo the two are swapped.
    int uniform(int lo, int hi);
    // [0, 1)
    double unit();

private:
    uint64_t next();
    uint64_t s[4]{};
    uint64_t seedValue = 0;
};

}  // namespace engine
