// The portable number text against the standard library's own from_chars / to_chars, which the
// desktop has: the same answers on a table of awkward texts and on many random doubles.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <system_error>

#include "engine/NumberText.h"

namespace {

// Accepts only a text that from_chars consumes to its last character, so "12abc" and "1e+" count
// as unreadable although a number starts them. Values out of range, such as 1e400, are refused
// through the error code.
std::optional<double> standardRead(const std::string& s) {
    double out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return out;
}

// Without a precision, to_chars writes the shortest text that reads back to the same double. That
// takes at most 24 characters, so the buffer is ample.
std::string standardText(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "";
}

// Both readers must agree on whether there is a number at all, and then on its value. NaN is
// checked apart, as its sign or payload bits may differ; the rest is compared byte by byte because
// == would take -0 for 0.
void expectSameRead(const std::string& s) {
    auto ours = engine::readNumber(s), theirs = standardRead(s);
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << "'" << s << "'";
    if (!ours) return;
    if (std::isnan(*theirs)) {
        EXPECT_TRUE(std::isnan(*ours)) << s;
    } else {
        EXPECT_EQ(std::memcmp(&*ours, &*theirs, sizeof(double)), 0) << "'" << s << "'";
    }
}

}  // namespace

// Some entries probe syntax: from_chars takes no leading + or space, and in 0x1p3 it stops after
// the 0. Others probe rounding: 4503599627370497.5 is halfway between two neighbouring doubles and
// goes to the even one, 4503599627370498.
TEST(NumberText, ReadsWhatTheStandardReads) {
    for (const char* s :
         {"0",
          "-0",
          "12",
          "-12.5",
          ".5",
          "5.",
          "1e3",
          "1E-3",
          "1e+3",
          "007",
          "1.25e-310",
          "1e400",
          "-1e400",
          "1e-400",
          "inf",
          "-INF",
          "Infinity",
          "nan",
          "NaN",
          "nan(123)",
          "",
          "-",
          "+1",
          " 1",
          "1 ",
          "1e",
          "1e+",
          ".",
          "-.",
          "0x1p3",
          "0x10",
          "1,5",
          "e5",
          "1..2",
          "--1",
          "infin",
          "nan(",
          "12abc",
          "4503599627370497.5",
          "0.1000000000000000055511151231257827",
          "179769313486231570000000000000000000000"
          "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
          "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
          "000000000000000000000000000000000000000000000000000000000000000000000000000000000"})
        expectSameRead(s);
}

// The shorter of the fixed and exponent forms wins, and fixed wins a tie: 100 stays "100", 1e15
// becomes "1e+15", and 0.000123 is written as it stands. Comparing texts also tells -0 from 0 and
// lets NaN match itself.
TEST(NumberText, WritesWhatTheStandardWrites) {
    for (double v : {0.0,
                     -0.0,
                     1.0,
                     -1.0,
                     0.1,
                     0.3,
                     1.0 / 3,
                     2.5,
                     100.0,
                     1e15,
                     1e16,
                     1e21,
                     1e22,
                     1e23,
                     1e-5,
                     1e-7,
                     123456.0,
                     1234567.0,
                     5e-324,
                     1.7976931348623157e308,
                     9007199254740993.0,
                     0.000123,
                     std::nan(""),
                     double(INFINITY),
                     -double(INFINITY)})
        EXPECT_EQ(engine::shortestText(v), standardText(v)) << v;
}

TEST(NumberText, RandomDoublesWriteAndReadBackLikeTheStandard) {
    std::mt19937_64 gen(20261225);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Odd rounds take any 64 bits as a double, so infinities, NaNs and subnormals can turn up
        // too; memcpy reinterprets the bits without breaking the aliasing rules.
        if (i % 2) {
            uint64_t b = bits(gen);
            std::memcpy(&v, &b, sizeof v);
        } else {
            // The sizes game values have, where fixed and exponent forms trade places.
            v = std::round(mantissa(gen) * 1e6) / 1e6 * std::pow(10.0, exponent(gen));
        }
        const std::string text = standardText(v);
        ASSERT_EQ(engine::shortestText(v), text) << "bits of " << text;
        expectSameRead(text);
    }
}
