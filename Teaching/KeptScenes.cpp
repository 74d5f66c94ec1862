#include "KeptScenes.h"
#include "TracePalette.h"

#include <utility>

namespace {

TRGB TraceColourAt(int index)
{
    const QColor colour = KeptTraceColour(index);
    return TRGB{uchar(colour.red()), uchar(colour.green()), uchar(colour.blue())};
}

bool SameFrame(const TSegmentFrame &f, const TSegmentFrame &g)
{
    return f.A.x == g.A.x && f.A.y == g.A.y && f.B.x == g.B.x && f.B.y == g.B.y;
}

} // namespace

void TKeptScenes::SetUp(const TWorldMapping &mapping)
{
    Current = TKeptScene{Radius, PenFactor, AbscLength, TraceRGB, mapping, {}, {}, {}, {}};
}

void TKeptScenes::Keep()
{
    TFigureRecord record = TakeFigure();
    if (record.path.size() > 1)
        ++TraceIndex;
    if (record.circle || !record.standing.empty() || record.last) {
        Current.circle = std::move(record.circle);
        Current.path = std::move(record.path);
        Current.exactPath = std::move(record.exactPath);
        Current.standing = std::move(record.standing);
        // The segment where it stands now, unless it was left standing there already.
        std::vector<TSegmentFrame> &frames = Current.standing;
        if (record.last && (frames.empty() || !SameFrame(frames.back(), *record.last)))
            frames.push_back(*record.last);
        Kept.push_back(std::move(Current));
    }
    TraceRGB = TraceColourAt(TraceIndex);
    Current = TKeptScene();
}

void TKeptScenes::Clear()
{
    Kept.clear();
    TraceIndex = 0;
    TraceRGB = TraceColourAt(TraceIndex);
}
