#include "FloatWriting.h"

#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// printf and strtod write and read the locale's decimal point; the texts here always use '.'.
char LocalePoint()
{
    const char *point = std::localeconv()->decimal_point;
    return point && point[0] ? point[0] : '.';
}

// Reads a complete number in the locale's own notation (the caller has checked its shape).
double ReadC(const std::string &dotted)
{
    std::string text = dotted;
    for (char &c : text)
        if (c == '.')
            c = LocalePoint();
    return std::strtod(text.c_str(), nullptr);
}

// d.ddd…e±x from the digits and the exponent of the first one.
std::string Scientific(const std::string &digits, int exponent)
{
    std::string text(1, digits[0]);
    if (digits.size() > 1)
        text += '.' + digits.substr(1);
    const int magnitude = std::abs(exponent);
    text += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        text += '0';
    return text + std::to_string(magnitude);
}

// One more or one less in the last digit, or nothing when that changes the count of digits.
std::string Nudged(std::string digits, int by)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int d = digits[i] - '0' + by;
        if (d >= 0 && d <= 9) {
            digits[i] = char('0' + d);
            return digits[0] == '0' ? std::string() : digits;
        }
        digits[i] = by > 0 ? '0' : '9';
    }
    return std::string();
}

// The fewest significant digits that read back as `value` (positive and finite), with the
// decimal exponent of the first. printf rounds to the nearest; next to a power of two the
// interval that reads back is lopsided, and there a neighbour may fit where it does not.
std::string ShortestDigits(double value, int &exponent)
{
    char text[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        const char *e = std::strchr(text, 'e');
        std::string digits;
        for (const char *c = text; c < e; ++c)
            if (*c >= '0' && *c <= '9')
                digits += *c;
        exponent = std::atoi(e + 1);
        for (const std::string &candidate : {digits, Nudged(digits, 1), Nudged(digits, -1)}) {
            if (!candidate.empty() && ReadC(Scientific(candidate, exponent)) == value) {
                std::string shortest = candidate;
                while (shortest.size() > 1 && shortest.back() == '0')
                    shortest.pop_back();
                return shortest;
            }
        }
    }
    return std::string();   // not reached: 17 digits always read back
}

std::to_chars_result Put(char *first, char *last, const std::string &text)
{
    if (last - first < std::ptrdiff_t(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

} // namespace

std::to_chars_result DoubleToCharsC(char *first, char *last, double value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return Put(first, last, sign + "nan");
    if (std::isinf(value))
        return Put(first, last, sign + "inf");
    if (value == 0)
        return Put(first, last, sign + "0");

    int exponent = 0;
    const std::string digits = ShortestDigits(std::fabs(value), exponent);
    const int count = int(digits.size());
    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written with its exact digits, as %f writes it.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", std::fabs(value));
        fixed = text;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, exponent + 1) + '.' + digits.substr(exponent + 1);
    } else {
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    const std::string scientific = Scientific(digits, exponent);
    // The shorter of the two; fixed when they are as long.
    return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

// libstdc++ has it since GCC 11, MSVC since 2019; emscripten's libc++ does not.
#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__) || defined(_MSC_VER)

std::to_chars_result DoubleToChars(char *first, char *last, double value)
{
    return std::to_chars(first, last, value);
}

#else

std::to_chars_result DoubleToChars(char *first, char *last, double value)
{
    return DoubleToCharsC(first, last, value);
}

#endif
