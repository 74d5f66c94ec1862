#pragma once

#include <charconv>

// A double read from text as std::from_chars reads it. emscripten's standard library cannot
// read floating point, so there the C library's strtod reads it instead.
std::from_chars_result DoubleFromChars(const char *first, const char *last, double &value);

// The same through the C library, on every platform, so that it can be held against the
// standard library's own wherever that has it.
std::from_chars_result DoubleFromCharsC(const char *first, const char *last, double &value);
