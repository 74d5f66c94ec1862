#pragma once

// The colours of traces kept side by side: the plane's own dark green first, then three of
// Paul Tol's muted set and black, then three more found by search, all of which stay apart for
// every kind of colour vision and each stand out from white at 3:1 or more, as a line on a
// projector needs. The set's green is too near the plane's own, its sand, cyan and teal too
// pale, its olive too near the circle's red for deuteranopes and its purple too near the
// highlight's blue for protanopes.

#include <QColor>

int KeptTraceColours();               // how many before they repeat
QColor KeptTraceColour(int index);    // index counts from 0, the dark green; any index is fine
