/*
 * Expands one seed into the generator's four state words and turns draws into fractions.
 */
#include "engine/Random.h"

#include <cstdint>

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

// Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
double Random::unit() { return (next() >> 11) * 0x1.0p-53; }

}  // namespace engine
