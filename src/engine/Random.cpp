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
}  // namespace

void Random::setSeed(uint64_t seedIn) {
    seedValue = seedIn;
    uint64_t x = seedIn;
    for (auto& w : s) w = splitmix(x);
}

int Random::uniform(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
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

double Random::unit() { return (next() >> 11) * 0x1.0p-53; }

}  // namespace engine
