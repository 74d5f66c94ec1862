#include "TracePalette.h"
#include "PlaneColours.h"

namespace {

const QColor Palette[] = {
    QColor(TraceColour.R, TraceColour.G, TraceColour.B),   // the plane's own trace
    QColor(230, 159, 0),     // orange
    QColor(204, 121, 167),   // reddish purple
    QColor(86, 180, 233),    // sky blue
    QColor(0, 0, 0),         // black
};

} // namespace

int KeptTraceColours() { return int(std::size(Palette)); }

QColor KeptTraceColour(int index)
{
    const int n = KeptTraceColours();
    return Palette[((index % n) + n) % n];
}
