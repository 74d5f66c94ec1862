#pragma once

#include <charconv>

// A double as the shortest text that reads back as the same double, written as
// std::to_chars writes it (fixed or scientific, whichever is shorter); and such text read
// back, as std::from_chars reads it. emscripten's standard library has neither for floating
// point, so there the C library's printf and strtod give the same results.
std::to_chars_result DoubleToChars(char *first, char *last, double value);
std::from_chars_result DoubleFromChars(const char *first, const char *last, double &value);

// The same through the C library, on every platform, so that it can be held against the
// standard library's own wherever that has them.
std::to_chars_result DoubleToCharsC(char *first, char *last, double value);
std::from_chars_result DoubleFromCharsC(const char *first, const char *last, double &value);
