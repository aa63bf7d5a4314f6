#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match/RandomSource.h"

namespace online {

// The chance of an online match. The server draws every number of a match (owners, troops,
// races, dice, placements, the computer's choices) from a stream keyed by the match's secret
// seed; each event carries the numbers drawn for it, and the clients play them back. At the end
// the seed is revealed and each client draws the whole stream again: when every number it was
// sent is the one the seed gives, and the seed is the one whose hash it got at the start, the
// dice were fixed before the first move and nobody changed them.
//
// The stream is SHA-256 in counter mode (block n = SHA-256(seed text, n as 8 bytes), read as
// four 64-bit words), so seeing every die of a match tells nothing of the next one, unlike the
// game's fast generator.
class SeedStream : public match::RandomSource {
public:
    explicit SeedStream(std::string seed) : seed(std::move(seed)) {}

protected:
    int drawRange(int lo, int hi) override;

private:
    std::uint64_t nextWord();

    std::string seed;
    std::uint64_t counter = 0;
    std::uint64_t words[4] = {};
    int used = 4;
};

// Passes every draw of another source through and keeps it, for the event that follows.
class RecordingRandom : public match::RandomSource {
public:
    explicit RecordingRandom(match::RandomSource& source) : source(source) {}
    // The draws since the last take, and forgets them.
    std::vector<int> take();

protected:
    int drawRange(int lo, int hi) override;

private:
    match::RandomSource& source;
    std::vector<int> drawn;
};

// Hands out the draws an event carried, in order. A draw outside the range the rules ask for, or
// one more than the event carried, marks the script broken (and gives the range's low end, so the
// rules go on without fault until the caller looks).
class ScriptedRandom : public match::RandomSource {
public:
    void load(std::vector<int> draws);
    bool broken() const { return bad; }
    bool exhausted() const { return next == draws.size(); }

protected:
    int drawRange(int lo, int hi) override;

private:
    std::vector<int> draws;
    std::size_t next = 0;
    bool bad = false;
};

// A source whose draws come from whichever source it points at now: the turn controller keeps
// one source for its lifetime, and a replay switches what stands behind it.
class SwitchRandom : public match::RandomSource {
public:
    void use(match::RandomSource& source) { current = &source; }

protected:
    int drawRange(int lo, int hi) override { return current ? current->range(lo, hi) : lo; }

private:
    match::RandomSource* current = nullptr;
};

// The hash published at the start: SHA-256 of the seed text, hexadecimal.
std::string seedHash(const std::string& seed);

}  // namespace online
