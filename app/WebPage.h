#pragma once

// The program in a browser page, built with emscripten: what differs from the desktop, each
// called from the platform's functions (Platform.h).

class TControl_Panel;
struct TCommandLine;

// The scene in the page's address, which the page hands over as INVOLUTE_ADDRESS; what was
// ignored of it is said on the page. Whether the address asks for a roll at once.
bool SceneFromPage(TCommandLine *line);

// Both windows placed as on the desktop, the roll's wait, one roll at a time, files as
// downloads, and the page told when the program ends; then the roll the address asked for.
void FitToPage(TControl_Panel &panel, bool roll);
