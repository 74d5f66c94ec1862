#pragma once

// What differs between Windows, Linux and the browser at the program's entry, each in one
// function.

#include <QStringList>

class TControl_Panel;
struct TCommandLine;

// The program's arguments, its name first, each as the bytes given: on Linux an argument
// that is not UTF-8 (a file's name in another encoding) is held as FileName.h describes, so
// that the file written has the name asked for. Windows hands them over as UTF-16. Called
// once a QCoreApplication exists.
QStringList ProgramArguments(int argc, char *argv[]);

// Whether a window can be opened at all: on Linux a display must be named (or a platform
// chosen by hand); Windows always has its desktop, and a browser its page.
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

// A page has no command line: there the scene comes from the page's address instead, and
// what was ignored of it is said on the page. Returns whether the address asks for a roll
// at once; elsewhere the line stays as it is.
bool SceneFromPlatform(TCommandLine *line);

// In the browser: both windows placed as on the desktop, the roll's own wait, one roll at a
// time, files as downloads, the end said on the page, then the roll the address asked for.
// Elsewhere nothing.
void FitToPlatform(TControl_Panel &panel, bool roll);
