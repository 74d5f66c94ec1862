#include "NumberText.h"
#include "FloatFault.h"
#include "FloatReading.h"

#include <algorithm>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Malformed(const QString &text)
{
    // The message quotes the text as typed, but a control character (a pasted NUL, say)
    // would cut the message short or garble the box.
    throw TNumberError(QStringLiteral("'%1' is not a valid number").arg(ControlsMarked(text)).toStdString());
}

} // namespace

double ReadNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    if (std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() > 0x7f; }))
        Malformed(text);
    const std::string s = trimmed.toStdString();

    // Check the whole grammar first, so the parser below only ever sees a number.
    std::size_t i = 0;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-')
        ++i;
    const std::size_t intBegin = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i, fracEnd = i;
    if (i < s.size() && s[i] == '.') {
        fracBegin = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        fracEnd = i;
    }
    if (intEnd == intBegin && fracEnd == fracBegin)
        Malformed(text);
    long long exponent = 0;   // saturated: only its sign and size matter below
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool expNegative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t expBegin = i;
        while (i < s.size() && IsDigit(s[i]))
            exponent = std::min(exponent * 10 + (s[i++] - '0'), 1'000'000'000LL);
        if (i == expBegin)
            Malformed(text);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        Malformed(text);

    double value = 0;
    const auto [end, ec] = DoubleFromChars(s.data() + intBegin, s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double either way. Where the first significant digit stands, with the
        // exponent, tells too large from too small.
        const auto firstInt = std::find_if(s.begin() + intBegin, s.begin() + intEnd,
                                           [](char c) { return c != '0'; });
        long long lead;   // decimal exponent of the first significant digit
        if (firstInt != s.begin() + intEnd)
            lead = (s.begin() + intEnd - firstInt) - 1;
        else
            lead = -(std::find_if(s.begin() + fracBegin, s.begin() + fracEnd,
                                  [](char c) { return c != '0'; })
                     - (s.begin() + fracBegin)) - 1;
        if (lead + exponent > 0)
            RaiseOverflow();
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != s.data() + s.size())
        Malformed(text);
    return negative ? -value : value;
}

QString ControlsMarked(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return shown;
}

QString FormatFixed2(double value)
{
    return QString::number(value, 'f', 2);
}
