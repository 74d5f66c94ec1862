#pragma once

// The colours of traces kept side by side: the plane's own dark green first, then colours of
// the Okabe–Ito set, which stay apart for every kind of colour vision. The blue of the
// explained rolling is left out, as are the yellow, too pale on white, and the vermilion, too
// near the circle's red.

#include <QColor>

int KeptTraceColours();               // how many before they repeat
QColor KeptTraceColour(int index);    // index counts from 0, the dark green; any index is fine
