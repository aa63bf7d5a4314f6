/*
 * Turns a 64-bit seed into four state words, steps them with shifts and xors, and maps the output
 * to whole numbers in a range without bias.
 */
#include "match/RandomSource.h"

#include <ctime>

namespace match {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void SeededRandom::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& word : s) word = splitmix64(x);
}

std::uint64_t SeededRandom::next() {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int SeededRandom::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits first, because hi - lo can overflow an int. For range(1, 6) span is 6 and
    // UINT64_MAX % 6 is 3, so limit is a multiple of 6 and only the top four values are drawn
    // again.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Reject the top sliver of the 64-bit range that would favour the low values.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do v = next();
    while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(v % span));
}

std::uint64_t SeededRandom::clockSeed() { return static_cast<std::uint64_t>(std::time(nullptr)); }

}  // namespace match
