#include "TracePalette.h"
#include "PlaneColours.h"

namespace {

const QColor Palette[] = {
    QColor(TraceColour.R, TraceColour.G, TraceColour.B),   // the plane's own trace
    QColor(136, 34, 85),     // wine
    QColor(51, 34, 136),     // indigo
    QColor(204, 102, 119),   // rose
    QColor(0, 0, 0),         // black
    // Chosen one at a time, each the farthest from all before it, and from the circle's red
    // and the segment's green, for the worst of the four kinds of colour vision.
    QColor(153, 0, 255),     // violet
    QColor(153, 119, 255),   // lavender
    QColor(51, 0, 68),       // aubergine
};

} // namespace

int KeptTraceColours() { return int(std::size(Palette)); }

QColor KeptTraceColour(int index)
{
    const int n = KeptTraceColours();
    return Palette[((index % n) + n) % n];
}
