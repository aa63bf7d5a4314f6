#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Decimal text to and from double, the same on every platform the game is built for (the page's
// C++ library has no floating-point std::from_chars / std::to_chars). Both follow those two:
//   readNumber:   the whole text must be one number in the general form ("-" allowed, "+" not,
//                 no spaces, no hex): digits with an optional point and exponent, or inf/nan;
//                 a value beyond double's range is no number.
//   shortestText: the shortest text that reads back as exactly the same double, written fixed
//                 or with an exponent, whichever is shorter (fixed on a tie), as to_chars does.
std::optional<double> readNumber(std::string_view text);
std::string shortestText(double value);
// Lower-case hexadecimal of raw bytes (digests, tokens, seeds).
std::string hexText(std::string_view bytes);

}  // namespace engine
