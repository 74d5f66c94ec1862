#pragma once

// Qt's own messages, sorted: the platform's notes about its environment are dropped, a
// missing display is said plainly, and everything else goes to stderr as Qt would write it.
void InstallMessageFilter();

// Says that no display was found, and what works without one.
void ReportNoDisplay();

// While opening is true, a window system that cannot start is reported as no display found,
// and the program exits with status 1.
void OpeningDisplay(bool opening);
