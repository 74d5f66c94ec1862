#pragma once

// What differs between Windows and Linux at the program's entry, each in one function.

#include <cstdio>

// Whether a window can be opened at all: on Linux a display must be named (or a platform
// chosen by hand); Windows always has its desktop.
bool DisplayNamed();

// A Windows GUI program starts with no console; one started from a console window writes
// its answers there. Elsewhere the standard streams are already the terminal's.
void UseParentConsole();

// Whether stream is a terminal (a console window on Windows).
bool IsTerminal(std::FILE *stream);
