#pragma once

// The program: the design's panel and plane, with what this program adds around them.

class TControl_Panel;
class TTeachingAids;

// Attaches the teaching aids, the exports and the paused roll's mark to a panel and its plane;
// returns the aids.
TTeachingAids *AttachAdditions(TControl_Panel &panel);

// Reads the command line, then opens the windows, or renders the files without them.
// Returns the program's exit status.
int RunProgram(int argc, char *argv[]);
