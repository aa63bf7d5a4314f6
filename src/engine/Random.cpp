#include "engine/Random.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seedIn) {
    seedValue = seedIn;
    uint64_t x = seedIn;
    for (auto& w : s) w = splitmix(x);
}

uint64_t Random::next() {
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::uniform(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    // Rejection keeps every value equally likely whatever the span.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = next(); while (r >= limit);
    return static_cast<int>(int64_t(lo) + int64_t(r % span));
}

double Random::unit() { return (next() >> 11) * 0x1.0p-53; }

}  // namespace engine
