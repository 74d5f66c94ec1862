#pragma once

#include <QString>
#include <stdexcept>

// Text in a field that is not a number.
class TNumberError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a field: surrounding spaces skipped, then an optional sign, digits with an optional
// '.' and fraction, and an optional exponent; '.' is the separator whatever the locale, and
// an empty field is 0. Anything else raises TNumberError; a value beyond the range of a
// double raises "Floating point overflow", one too small for it reads as zero.
double ReadNumber(const QString &text);

// Text as a message quotes it: each control character (a newline, a pasted NUL) shown as a
// replacement mark, so that the message stays one line and whole.
QString ControlsMarked(const QString &text);

// A number as the panel shows it: fixed notation with two decimals, '.' as the separator.
QString FormatFixed2(double value);
