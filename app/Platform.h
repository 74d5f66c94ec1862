#pragma once

// What differs between Windows and Linux at the program's entry, each in one function.

// Whether a window can be opened at all: on Linux a display must be named (or a platform
// chosen by hand); Windows always has its desktop.
bool DisplayNamed();

// Headless rendering draws no text, but Qt's offscreen platform still looks for fonts: on
// Windows it is pointed at the system's own font folder, as Linux's fontconfig finds them.
void UseSystemFontsHeadless();

// A Windows GUI program starts with no console; one started from a console window writes
// its answers there. Elsewhere the standard streams are already the terminal's.
void UseParentConsole();

// Standard output closed when the program started (`>&-`), noted before anything opens a
// file: the next file opened would take its number, and what is written to "-" would land
// there. The number is then held by a descriptor that takes no writes, so that "-" fails.
void HoldStandardOutput();
bool StdoutClosed();
