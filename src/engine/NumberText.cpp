#include "engine/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

bool sameLetters(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// digits [. digits] [e [+-] digits], at least one digit before the exponent.
bool isDecimal(std::string_view s) {
    size_t i = 0, digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

bool isNanText(std::string_view s) {
    if (sameLetters(s, "nan")) return true;
    // nan(n-char-sequence)
    if (s.size() < 5 || !sameLetters(s.substr(0, 4), "nan(") || s.back() != ')') return false;
    for (char c : s.substr(4, s.size() - 5))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

struct Digits {
    std::string digits;  // without the point, no leading zero unless the value is 0
    int exponent = 0;    // value = d.ddd x 10^exponent
};

// The fewest significant digits that read back as `value` (positive and finite).
Digits shortestDigits(double value) {
    char buf[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (std::strtod(buf, nullptr) == value || precision == 17) break;
    }
    std::string text = buf;  // d[.ddd]e[+-]xx
    size_t e = text.find('e');
    Digits out;
    out.exponent = std::atoi(text.c_str() + e + 1);
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') out.digits += text[i];
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

std::string fixedForm(double value, const Digits& d) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent >= count - 1) {
        // A whole number past its significant digits is written with all its digits, exactly.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    if (d.exponent >= 0) return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    return "0." + std::string(-d.exponent - 1, '0') + d.digits;
}

std::string exponentForm(const Digits& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exp;
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    const bool special = sameLetters(body, "inf") || sameLetters(body, "infinity") || isNanText(body);
    if (!special && !isDecimal(body)) return std::nullopt;
    // strtod reads the same grammar (and more, which the check above already turned away); the
    // game never changes the C locale, so the point is always '.'.
    std::string copy(text);
    errno = 0;
    double value = std::strtod(copy.c_str(), nullptr);
    // Too large, or too small to be anything but zero; the smallest (subnormal) values still count.
    if (errno == ERANGE && !special && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

std::string shortestText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    Digits d = shortestDigits(std::fabs(value));
    std::string fixed = fixedForm(std::fabs(value), d), withExponent = exponentForm(d);
    return sign + (withExponent.size() < fixed.size() ? withExponent : fixed);
}

std::string hexText(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace engine
