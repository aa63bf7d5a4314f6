/*
 * Keeps each colour's attacks, captures and summed capture chances, and turns the difference
 * between captures and chances into a signed text.
 */
#include "match/LuckLedger.h"

#include <cmath>
#include <cstdio>

namespace match {

std::string LuckFigures::luckText() const {
    double tenths = std::round(luck() * 10) / 10;
    // With 3 captures and 3.04 expected, -0.4 rounds to minus zero, which equals 0 and is
    // overwritten by a plain zero, giving "+0.0".
    if (tenths == 0) tenths = 0;  // no "-0.0"
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", tenths);
    return text;
}

void LuckFigures::add(const LuckFigures& other) {
    attacks += other.attacks;
    captures += other.captures;
    expected += other.expected;
}

void LuckLedger::record(int colour, double captureChance, bool captured) {
    if (colour < 1 || colour > maxColours) return;
    LuckFigures& f = figures[static_cast<std::size_t>(colour)];
    ++f.attacks;
    if (captured) ++f.captures;
    f.expected += captureChance;
}

// A colour outside 1 to 6 gets entry 0, which neither record nor set writes, so its figures stay
// zero.
const LuckFigures& LuckLedger::of(int colour) const {
    return figures[static_cast<std::size_t>(colour >= 1 && colour <= maxColours ? colour : 0)];
}

void LuckLedger::set(int colour, const LuckFigures& f) {
    if (colour >= 1 && colour <= maxColours) figures[static_cast<std::size_t>(colour)] = f;
}

}  // namespace match
