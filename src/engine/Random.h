#pragma once
#include <cstdint>
#include <utility>

namespace engine {

// Uniform whole numbers in a closed range, from a small fixed generator (xoshiro256**), so that
// a seed gives the same match on every machine and standard library. Seeded with the clock's
// whole seconds by the launcher unless --seed is given.
class Random {
public:
    explicit Random(uint64_t seed = 0) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seedValue; }
    // lo..hi inclusive; when hi < lo the two are swapped. Defined here so that a range known when
    // compiled (the computer's hold factor 0..5) takes its remainder without a division.
    int uniform(int lo, int hi) {
        if (hi < lo) std::swap(lo, hi);
        const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
        // Rejection keeps every value equally likely whatever the span: draws at or above
        // UINT64_MAX - UINT64_MAX % span are drawn again. That bound lies above UINT64_MAX - span,
        // so it is only worked out (a division) for the rare draw beyond that.
        uint64_t r;
        for (;;) {
            r = next();
            if (r <= UINT64_MAX - span || r < UINT64_MAX - UINT64_MAX % span) break;
        }
        return static_cast<int>(int64_t(lo) + int64_t(r % span));
    }
    // 1..6, the very draw uniform(1, 6) makes (same rejection, same remainder), with the span
    // known when compiled so the remainder takes no division: the dice roll it thousands of times
    // a match.
    int die() {
        constexpr uint64_t limit = UINT64_MAX - UINT64_MAX % 6;
        uint64_t r;
        do r = next();
        while (r >= limit);
        return 1 + static_cast<int>(r % 6);
    }
    // [0, 1)
    double unit();

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
    uint64_t s[4]{};
    uint64_t seedValue = 0;
};

}  // namespace engine
