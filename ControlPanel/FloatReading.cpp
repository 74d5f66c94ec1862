#include "FloatReading.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsNoCase(const char *first, const char *last, const char *word)
{
    for (; *word; ++word, ++first)
        if (first == last || (*first | 0x20) != *word)
            return false;
    return true;
}

} // namespace

std::from_chars_result DoubleFromCharsC(const char *first, const char *last, double &value)
{
    // The longest prefix in from_chars' general format: an optional '-', digits with an
    // optional point, an optional exponent; or inf, infinity, nan. No '+', no spaces, no hex.
    const char *p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    for (const char *word : {"infinity", "inf"}) {
        if (StartsNoCase(p, last, word)) {
            value = negative ? -HUGE_VAL : HUGE_VAL;
            return {p + std::strlen(word), std::errc()};
        }
    }
    if (StartsNoCase(p, last, "nan")) {
        p += 3;
        // nan(n-char-sequence), only when the parenthesis closes.
        if (p != last && *p == '(') {
            const char *q = p + 1;
            while (q != last && (IsDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return {p, std::errc()};
    }

    const char *digitsBegin = p;
    std::size_t digitCount = 0;
    while (p != last && IsDigit(*p))
        ++p, ++digitCount;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p))
            ++p, ++digitCount;
    }
    if (digitCount == 0)
        return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q))
                ++q;
            p = q;
        }
    }

    errno = 0;
    const double read = ReadC(std::string(digitsBegin, p));
    // Beyond a double, or too small for any but zero: strtod also says so of a subnormal
    // result, which from_chars gives as it is.
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return {p, std::errc::result_out_of_range};   // value left as it was
    value = negative ? -read : read;
    return {p, std::errc()};
}

// libstdc++ has it since GCC 11, MSVC since 2019; emscripten's libc++ does not.
#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__) || defined(_MSC_VER)

std::from_chars_result DoubleFromChars(const char *first, const char *last, double &value)
{
    return std::from_chars(first, last, value);
}

#else

std::from_chars_result DoubleFromChars(const char *first, const char *last, double &value)
{
    return DoubleFromCharsC(first, last, value);
}

#endif
