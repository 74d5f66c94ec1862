#include "KeptScenes.h"
#include "TracePalette.h"

#include <algorithm>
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
    const auto same = [&](const TKeptScene &k) {
        return k.radius == Radius && k.penFactor == PenFactor && k.abscLength == AbscLength && k.mapping.kx == mapping.kx
            && k.mapping.ky == mapping.ky && k.mapping.qx == mapping.qx && k.mapping.qy == mapping.qy;
    };
    const auto found = std::find_if(Kept.cbegin(), Kept.cend(), same);
    Repeats = found == Kept.cend() ? -1 : int(found - Kept.cbegin());
    // A scene kept already is rolled again over itself, in its own colour.
    if (Repeats >= 0)
        TraceRGB = found->trace;
    Current = TKeptScene{Radius, PenFactor, AbscLength, TraceRGB, mapping, {}, {}, {}, {}};
}

void TKeptScenes::Keep()
{
    TFigureRecord record = TakeFigure();
    if (Repeats >= 0) {
        // One scene with the one kept: its trace as far as either went, its frames with both.
        TKeptScene &kept = Kept[std::size_t(Repeats)];
        // Its colour is taken now, if its first trace is this one.
        if (record.path.size() > 1 && kept.path.size() <= 1)
            ++TraceIndex;
        if (record.path.size() > kept.path.size()) {
            kept.path = std::move(record.path);
            kept.exactPath = std::move(record.exactPath);
        }
        for (const TSegmentFrame &f : record.standing)
            if (std::none_of(kept.standing.cbegin(), kept.standing.cend(), [&](const TSegmentFrame &g) { return SameFrame(f, g); }))
                kept.standing.push_back(f);
        if (record.last && std::none_of(kept.standing.cbegin(), kept.standing.cend(),
                                        [&](const TSegmentFrame &g) { return SameFrame(*record.last, g); }))
            kept.standing.push_back(*record.last);
        Repeats = -1;
        TraceRGB = TraceColourAt(TraceIndex);
        Current = TKeptScene();
        return;
    }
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
    Repeats = -1;
    TraceIndex = 0;
    TraceRGB = TraceColourAt(TraceIndex);
}
