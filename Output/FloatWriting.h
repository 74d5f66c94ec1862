#pragma once

#include <charconv>

// A double as the shortest text that reads back as the same double, written as
// std::to_chars writes it (fixed or scientific, whichever is shorter). emscripten's standard
// library cannot write floating point this way, so there the C library's printf and strtod
// give the same text.
std::to_chars_result DoubleToChars(char *first, char *last, double value);

// The same through the C library, on every platform, so that it can be held against the
// standard library's own wherever that has it.
std::to_chars_result DoubleToCharsC(char *first, char *last, double value);
