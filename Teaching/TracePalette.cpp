#include "TracePalette.h"
#include "PlaneColours.h"

namespace {

const QColor Palette[] = {
    QColor(TraceColour.R, TraceColour.G, TraceColour.B),   // the plane's own trace
    QColor(136, 34, 85),     // wine
    QColor(51, 34, 136),     // indigo
    QColor(204, 102, 119),   // rose
    QColor(0, 0, 0),         // black
};

} // namespace

int KeptTraceColours() { return int(std::size(Palette)); }

QColor KeptTraceColour(int index)
{
    const int n = KeptTraceColours();
    return Palette[((index % n) + n) % n];
}
