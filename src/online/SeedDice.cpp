/*
 * Draws the numbers of a match from a hash stream keyed by its seed, notes them as they are drawn,
 * and plays a noted list back. RecordingRandom wraps another source until take() empties its list;
 * ScriptedRandom::load() accepts such a list and hands it out one draw at a time. Playback must
 * ask for the same ranges in the same order, since the list holds bare numbers.
 */
#include "online/SeedDice.h"

#include <cstring>

#include "engine/Digest.h"
#include "engine/NumberText.h"

namespace online {

std::uint64_t SeedStream::nextWord() {
    // All four words are spent, as at the start, so the next block is hashed.
    if (used == 4) {
        std::string block = seed;
        for (int i = 0; i < 8; ++i) block += static_cast<char>((counter >> (8 * i)) & 0xff);
        ++counter;
        const std::string digest = engine::sha256(block);
        for (int w = 0; w < 4; ++w) {
            std::uint64_t v = 0;
            for (int i = 0; i < 8; ++i)
                v |= static_cast<std::uint64_t>(
                         static_cast<unsigned char>(digest[static_cast<std::size_t>(w * 8 + i)]))
                     << (8 * i);
            words[w] = v;
        }
        used = 0;
    }
    return words[used++];
}

int SeedStream::drawRange(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    // Rejection keeps every value of the range equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a die, 1 to 6, the limit falls 3 below UINT64_MAX, so the four highest words are drawn
    // again.
    std::uint64_t v = 0;
    do v = nextWord();
    while (v >= limit);
    return lo + static_cast<int>(v % span);
}

std::vector<int> RecordingRandom::take() {
    std::vector<int> out;
    out.swap(drawn);
    return out;
}

int RecordingRandom::drawRange(int lo, int hi) {
    const int v = source.range(lo, hi);
    drawn.push_back(v);
    return v;
}

void ScriptedRandom::load(std::vector<int> list) {
    draws = std::move(list);
    next = 0;
    bad = false;
}

int ScriptedRandom::drawRange(int lo, int hi) {
    if (next >= draws.size()) {
        bad = true;
        return lo;
    }
    const int v = draws[next++];
    if (v < lo || v > hi) {
        bad = true;
        return lo;
    }
    return v;
}

std::string seedHash(const std::string& seed) { return engine::hexText(engine::sha256(seed)); }

}  // namespace online
