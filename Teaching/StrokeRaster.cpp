#include "StrokeRaster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How much of a pixel, one wide about d across the stroke's middle, lies within half of it
// on either side: exact for a stroke along the rows or columns, and close at any angle.
inline double Across(double d, double half)
{
    return std::clamp(std::min(half, d + 0.5) - std::max(-half, d - 0.5), 0.0, 1.0);
}

// Only +, -, *, / and the square root: rounded alike on every processor and in the browser,
// so that every build draws the same pixels.
inline double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The whole numbers at or below and at or above v, kept within lo..hi: v may lie far beyond
// any pixel; not a number, it is lo.
inline int FloorWithin(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (!(v < hi))
        return hi;
    const int i = int(v);
    return double(i) > v ? i - 1 : i;
}
inline int CeilWithin(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (!(v < hi))
        return hi;
    const int i = int(v);
    return double(i) < v ? i + 1 : i;
}

// The pixels two rectangles share (QRect's own operator is not inlined, and this runs for
// every segment near each rectangle repainted).
inline QRect Meet(const QRect &a, const QRect &b)
{
    return QRect(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                 QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
}

// A colour put over pixels with a coverage each: premultiplied "source over", which leaves
// an opaque pixel opaque. Each channel is (colour × a + pixel × (255 − a) + 127) / 255, the
// four worked at once in 16-bit lanes of a 64-bit number.
struct TInk
{
    int red, green, blue;
    double alpha;   // 0 to 255
    quint64 lanes;  // the colour, opaque, a channel a lane
    uchar *bits;
    qsizetype line;

    TInk(QImage &image, const QColor &colour)
        : red(colour.red()), green(colour.green()), blue(colour.blue()), alpha(colour.alphaF() * 255),
          lanes(Spread(qRgb(red, green, blue))), bits(image.bits()), line(image.bytesPerLine())
    {
    }
    static quint64 Spread(QRgb p)
    {
        const quint64 v = p;
        return (v & 0xFF) | (v & 0xFF00) << 8 | (v & 0xFF0000) << 16 | (v & 0xFF000000) << 24;
    }
    static QRgb Gather(quint64 v)
    {
        return QRgb((v & 0xFF) | (v >> 8 & 0xFF00) | (v >> 16 & 0xFF0000) | (v >> 24 & 0xFF000000));
    }
    // The colour times a, and the rounding, ready for Blend.
    quint64 Source(int a) const { return lanes * quint64(a) + 0x007F007F007F007FULL; }
#if defined(__SSE2__)
    // The same in a vector register's 16-bit lanes, where spreading and gathering them is one
    // step: each lane's (x × keep + source) / 255.
    static __m128i BlendLanes(__m128i x, __m128i keep, __m128i source)
    {
        x = _mm_add_epi16(_mm_mullo_epi16(x, keep), source);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    }
#endif
    // A lane's x / 255 as (x + 1 + x / 256) / 256: exact for every x the blend makes.
    static QRgb Blend(quint64 source, QRgb pixel, int keep)
    {
#if defined(__SSE2__)
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), _mm_setzero_si128());
        const __m128i y = BlendLanes(x, _mm_set1_epi16(short(keep)), _mm_cvtsi64_si128(qint64(source)));
        return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(y, y)));
#else
        const quint64 x = Spread(pixel) * quint64(keep) + source;
        return Gather((x + 0x0001000100010001ULL + (x >> 8 & 0x00FF00FF00FF00FFULL)) >> 8 & 0x00FF00FF00FF00FFULL);
#endif
    }
    QRgb *Row(int y) const { return reinterpret_cast<QRgb *>(bits + y * line); }
    // The coverage is rounded to a float first, however it was worked out, so that the
    // same coverage always blends the same.
    void Put(QRgb &pixel, float coverage) const { PutAlpha(pixel, int(double(coverage) * alpha + 0.5)); }
    // The colour at a of 255 over the pixel.
    void PutAlpha(QRgb &pixel, int a) const
    {
        if (a <= 0)
            return;
        pixel = a >= 255 ? qRgb(red, green, blue) : Blend(Source(a), pixel, 255 - a);
    }
};

inline double Coverage(const TStrokeSegment &s, double px, double py, double half)
{
    const double rx = px - s.ax, ry = py - s.ay;
    const double along = rx * s.ux + ry * s.uy;
    double c = Across(std::abs(rx * s.uy - ry * s.ux), half);
    switch (s.atA) {
    case TStrokeSegment::TEnd::Flat: c *= std::clamp(along + 0.5, 0.0, 1.0); break;
    case TStrokeSegment::TEnd::Mitre: if (rx * s.mx + ry * s.my < 0) return 0; break;
    case TStrokeSegment::TEnd::Round: if (along < 0) return Across(Distance(rx, ry), half); break;
    }
    const double qx = px - s.bx, qy = py - s.by;
    switch (s.atB) {
    case TStrokeSegment::TEnd::Flat: c *= std::clamp(s.length - along + 0.5, 0.0, 1.0); break;
    case TStrokeSegment::TEnd::Mitre: if (qx * s.nx + qy * s.ny > 0) return 0; break;
    case TStrokeSegment::TEnd::Round: if (along > s.length) return Across(Distance(qx, qy), half); break;
    }
    return c;
}

// The columns of row y whose centres lie within the stroke's half and half a pixel of the
// segment's line, within part: beyond, nothing is covered.
bool Columns(const TStrokeSegment &s, int y, double half, const QRect &part, int &from, int &to)
{
    from = part.left();
    to = part.right();
    const double py = y + 0.5;
    if (std::abs(s.uy) > 1e-12) {
        const double mid = s.ax + (py - s.ay) * s.ux / s.uy;
        const double spread = (half + 0.5) / std::abs(s.uy);
        from = FloorWithin(mid - spread - 0.5, from, to + 1);
        to = CeilWithin(mid + spread - 0.5, from - 1, to);
    } else if (std::abs(py - s.ay) >= half + 0.5) {
        return false;
    }
    return from <= to;
}

// Hands put(x, coverage) the coverage of the columns from..to of row y. Where the row lies
// within the stroke by half a pixel and clear of its ends, every pixel is covered whole and
// is not worked out one by one: a wide line is mostly such pixels.
template <class TPut>
void SegmentRow(const TStrokeSegment &s, int y, double half, int from, int to, TPut put)
{
    using TEnd = TStrokeSegment::TEnd;
    const double py = y + 0.5, ry = py - s.ay;
    // The pixel centres px with k * px + c >= 0 for each condition below.
    double lo = -1e300, hi = 1e300;
    const auto keep = [&](double k, double c) {
        if (k > 0)
            lo = std::max(lo, -c / k);
        else if (k < 0)
            hi = std::min(hi, -c / k);
        else if (c < 0)
            hi = -1e300;
    };
    const double n0 = -s.ax * s.uy - ry * s.ux, a0 = -s.ax * s.ux + ry * s.uy;   // across, along at px = 0
    // Clear of its ends, where neither end takes anything off: there a pixel's coverage is
    // how much of it lies across the stroke alone.
    switch (s.atA) {
    case TEnd::Flat: keep(s.ux, a0 - 0.5); break;
    case TEnd::Mitre: keep(s.mx, -s.ax * s.mx + ry * s.my); break;
    case TEnd::Round: keep(s.ux, a0); break;
    }
    switch (s.atB) {
    case TEnd::Flat: keep(-s.ux, s.length - 0.5 - a0); break;
    case TEnd::Mitre: keep(-s.nx, s.bx * s.nx - (py - s.by) * s.ny); break;
    case TEnd::Round: keep(-s.ux, s.length - a0); break;
    }
    // Kept within the row before they are whole numbers: the bounds may be far beyond.
    const int clearFrom = CeilWithin(lo - 0.5, from, to + 1);
    const int clearTo = FloorWithin(hi - 0.5, from - 1, to);
    // And within the stroke by half a pixel, where every pixel is covered whole.
    const double inner = half - 0.5;
    keep(s.uy, n0 + inner);
    keep(-s.uy, inner - n0);
    const int first = CeilWithin(lo - 0.5, from, to + 1);
    const int last = FloorWithin(hi - 0.5, from - 1, to);
    // The same expressions as Coverage's, so that a pixel comes out the same either way.
    const auto each = [&](int x0, int x1) {
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            if (x >= clearFrom && x <= clearTo)
                put(x, float(Across(std::abs((px - s.ax) * s.uy - ry * s.ux), half)));
            else
                put(x, float(Coverage(s, px, py, half)));
        }
    };
    if (inner < 0 || first > last) {
        each(from, to);
        return;
    }
    each(from, first - 1);
    for (int x = first; x <= last; ++x)
        put(x, 1.0f);
    each(last + 1, to);
}

QRect Reach(double left, double top, double right, double bottom, double by)
{
    constexpr int Far = 1 << 30;
    const int x0 = FloorWithin(left - by, -Far, Far), y0 = FloorWithin(top - by, -Far, Far);
    const int x1 = CeilWithin(right + by, -Far, Far), y1 = CeilWithin(bottom + by, -Far, Far);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

bool StrokableImage(const QImage &image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

void StrokePolyline(QImage &image, const QRegion &clip, const QPointF *points, qsizetype count, double width,
                    const QColor &colour, TStrokeScratch &scratch)
{
    if (count < 2 || !(width > 0) || !std::isfinite(width) || clip.isEmpty())
        return;
    const double half = width / 2;
    // A mitre reaches no further than this from its corner, for the turns that are mitred.
    const double reachBy = 1.5 * half + 1;
    const bool closed = count > 2 && qFuzzyCompare(points[0].x(), points[count - 1].x())
        && qFuzzyCompare(points[0].y(), points[count - 1].y());
    // The segment that leaves a point and the one that comes to it, a point repeated making
    // none; the ends of the line its first and last.
    const auto leaving = [&](qsizetype i) {
        for (qsizetype j = i; j + 1 < count; ++j)
            if (points[j + 1] != points[j])
                return j;
        return qsizetype(-1);
    };
    const auto coming = [&](qsizetype i) {
        for (qsizetype j = i; j > 0; --j)
            if (points[j - 1] != points[j])
                return j - 1;
        return qsizetype(-1);
    };
    const auto direction = [&](qsizetype i) {
        const QPointF d = points[i + 1] - points[i];
        return d / Distance(d.x(), d.y());
    };
    std::vector<TStrokeSegment> &near = scratch.near;
    near.clear();
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const QPointF a = points[i], b = points[i + 1];
        // A point repeated (to Qt's fuzzy equality, as the neighbours are found) makes no
        // segment, nor does one beyond reckoning.
        const double length = Distance(b.x() - a.x(), b.y() - a.y());
        if (a == b || !(length > 0) || !std::isfinite(length))
            continue;
        const QRect reach = Reach(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                  std::max(a.y(), b.y()), reachBy);
        if (!clip.intersects(reach))
            continue;
        const QPointF u = (b - a) / length;
        TStrokeSegment s{a.x(), a.y(), b.x(), b.y(), u.x(), u.y(), length, TStrokeSegment::TEnd::Flat, TStrokeSegment::TEnd::Flat, 0, 0, 0, 0, reach};
        // The segments before and after, across the closing point of a closed line.
        qsizetype before = coming(i), after = leaving(i + 1);
        if (closed && before < 0)
            before = coming(count - 1);
        if (closed && after < 0)
            after = leaving(0);
        // Sharper than a right angle, a corner is round: a mitre would reach far out.
        if (before >= 0) {
            const QPointF v = direction(before);
            s.atA = QPointF::dotProduct(u, v) > 0 ? TStrokeSegment::TEnd::Mitre : TStrokeSegment::TEnd::Round;
            s.mx = u.x() + v.x();
            s.my = u.y() + v.y();
        }
        if (after >= 0) {
            const QPointF v = direction(after);
            s.atB = QPointF::dotProduct(u, v) > 0 ? TStrokeSegment::TEnd::Mitre : TStrokeSegment::TEnd::Round;
            s.nx = u.x() + v.x();
            s.ny = u.y() + v.y();
        }
        near.push_back(s);
    }
    if (near.empty())
        return;
    const QRect bounds = image.rect();
    const TInk ink(image, colour);
    std::vector<const TStrokeSegment *> &here = scratch.here;
    for (const QRect &r : clip) {
        QRect area;
        here.clear();
        for (const TStrokeSegment &s : near)
            if (const QRect part = Meet(Meet(s.reach, r), bounds); !part.isEmpty()) {
                here.push_back(&s);
                area = area.isNull() ? part : QRect(QPoint(std::min(area.left(), part.left()), std::min(area.top(), part.top())),
                                                    QPoint(std::max(area.right(), part.right()), std::max(area.bottom(), part.bottom())));
            }
        if (here.empty())
            continue;
        int from = 0, to = 0;
        if (here.size() == 1) {
            const TStrokeSegment &s = *here.front();
            const QRect part = Meet(s.reach, area);
            for (int y = part.top(); y <= part.bottom(); ++y) {
                QRgb *row = ink.Row(y);
                if (Columns(s, y, half, part, from, to))
                    SegmentRow(s, y, half, from, to, [&](int x, float c) { ink.Put(row[x], c); });
            }
            continue;
        }
        // Each pixel takes the most any segment covers of it: where segments meet they are
        // covered once, as one stroke. Only the columns some segment can cover are worked.
        const int rows = area.height(), w = area.width();
        scratch.spans.assign(std::size_t(rows), QPoint(area.right() + 1, area.left() - 1));
        if (scratch.coverage.size() < std::size_t(rows) * std::size_t(w))
            scratch.coverage.resize(std::size_t(rows) * std::size_t(w));
        for (const TStrokeSegment *s : here) {
            const QRect part = Meet(s->reach, area);
            for (int y = part.top(); y <= part.bottom(); ++y)
                if (Columns(*s, y, half, part, from, to)) {
                    QPoint &span = scratch.spans[std::size_t(y - area.top())];
                    span = QPoint(std::min(span.x(), from), std::max(span.y(), to));
                }
        }
        const auto row = [&](int y) { return scratch.coverage.data() + std::size_t(y - area.top()) * std::size_t(w) - area.left(); };
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (const QPoint span = scratch.spans[std::size_t(y - area.top())]; span.x() <= span.y())
                std::fill(row(y) + span.x(), row(y) + span.y() + 1, 0.0f);
        for (const TStrokeSegment *s : here) {
            const QRect part = Meet(s->reach, area);
            for (int y = part.top(); y <= part.bottom(); ++y)
                if (Columns(*s, y, half, part, from, to)) {
                    float *c = row(y);
                    SegmentRow(*s, y, half, from, to, [c](int x, float v) { c[x] = std::max(c[x], v); });
                }
        }
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QPoint span = scratch.spans[std::size_t(y - area.top())];
            const float *c = row(y);
            QRgb *pixels = ink.Row(y);
            for (int x = span.x(); x <= span.y(); ++x)
                ink.Put(pixels[x], c[x]);
        }
    }
}

void StrokeCircle(QImage &image, const QRegion &clip, QPointF centre, double radius, double width,
                  const QColor &colour)
{
    if (!(width > 0) || !(radius >= 0) || !std::isfinite(centre.x() + centre.y() + radius + width))
        return;
    const double half = width / 2, outer = radius + half;
    const QRect reach = Reach(centre.x() - outer, centre.y() - outer, centre.x() + outer, centre.y() + outer, 1)
        & image.rect();
    const TInk ink(image, colour);
    for (const QRect &r : clip) {
        const QRect part = Meet(r, reach);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb *pixels = ink.Row(y);
            const double dy = y + 0.5 - centre.y();
            for (int x = part.left(); x <= part.right(); ++x) {
                const double d = std::abs(Distance(x + 0.5 - centre.x(), dy) - radius);
                if (d < half + 0.5)
                    ink.Put(pixels[x], float(Across(d, half)));
            }
        }
    }
}

namespace {

// How much of the pixel about (px, py) a box covers, its corners rounded by r: exact along
// its sides and at square corners, and within a few hundredths at round ones.
inline double BoxCoverage(double px, double py, const QRectF &box, double r)
{
    const double across = std::clamp(std::min(px + 0.5, box.right()) - std::max(px - 0.5, box.left()), 0.0, 1.0);
    const double down = std::clamp(std::min(py + 0.5, box.bottom()) - std::max(py - 0.5, box.top()), 0.0, 1.0);
    double c = across * down;
    if (c > 0 && r > 0) {
        // In a corner's square, no more than the pixel's centre's depth in its disc.
        const double qx = std::max(box.left() + r - px, px - (box.right() - r));
        const double qy = std::max(box.top() + r - py, py - (box.bottom() - r));
        if (qx > 0 && qy > 0)
            c = std::min(c, std::clamp(r + 0.5 - Distance(qx, qy), 0.0, 1.0));
    }
    return c;
}

// The pixels from..to under a colour whose Source and keep are given, whole: mostly over the
// same few colours, so the last one blended is not worked again.
void BlendRun(QRgb *pixels, int from, int to, quint64 source, int keep)
{
    int x = from;
    QRgb was = x <= to ? pixels[x] : 0, is = TInk::Blend(source, was, keep);
#if defined(__SSE2__)
    // Four pixels at a time.
    const __m128i zero = _mm_setzero_si128(), times = _mm_set1_epi16(short(keep)), plus = _mm_set1_epi64x(qint64(source));
    const __m128i wasFour = _mm_set1_epi32(int(was)), isFour = _mm_set1_epi32(int(is));
    for (; x + 4 <= to + 1; x += 4) {
        auto *at = reinterpret_cast<__m128i *>(pixels + x);
        const __m128i v = _mm_loadu_si128(at);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, wasFour)) == 0xffff)
            _mm_storeu_si128(at, isFour);
        else
            _mm_storeu_si128(at, _mm_packus_epi16(TInk::BlendLanes(_mm_unpacklo_epi8(v, zero), times, plus),
                                                  TInk::BlendLanes(_mm_unpackhi_epi8(v, zero), times, plus)));
    }
#endif
    for (; x <= to; ++x) {
        if (pixels[x] != was) {
            was = pixels[x];
            is = TInk::Blend(source, was, keep);
        }
        pixels[x] = is;
    }
}

} // namespace

void FillRoundedBox(QImage &image, const QRegion &clip, const QRectF &box, double corner, const QColor &fill,
                    const QColor &frame, double frameWidth)
{
    if (!std::isfinite(box.x() + box.y() + box.width() + box.height() + corner + frameWidth) || !(box.width() > 0)
        || !(box.height() > 0))
        return;
    const double half = frameWidth > 0 ? frameWidth / 2 : 0;
    // The corners' radius no more than half a side; the frame lies between the outline grown
    // and shrunk by half its width, their corners rounded alike about the same centres.
    const double r = std::clamp(corner, 0.0, std::min(box.width(), box.height()) / 2);
    const QRectF outer = box.adjusted(-half, -half, half, half), inner = box.adjusted(half, half, -half, -half);
    const double outerR = r + half, innerR = std::max(r - half, 0.0);
    const bool framed = half > 0;
    // Pixels whose centres lie in the two rectangles of this cross are covered whole by the
    // fill and not at all by the frame.
    const double cx = box.center().x(), cy = box.center().y(), hx = box.width() / 2, hy = box.height() / 2;
    const double deep = half + 0.5, deepest = std::max(r, deep);
    const QRect reach = Reach(outer.left(), outer.top(), outer.right(), outer.bottom(), 1) & image.rect();
    const TInk fillInk(image, fill), frameInk(image, frame);
    const int whole = std::clamp(int(fill.alphaF() * 255 + 0.5), 0, 255), keep = 255 - whole;
    const quint64 source = fillInk.Source(whole);
    for (const QRect &rect : clip) {
        const QRect part = Meet(rect, reach);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb *pixels = fillInk.Row(y);
            const double py = y + 0.5, ay = std::abs(py - cy);
            // The row's centres within hx less `in` of the middle are deep inside.
            const double in = ay <= hy - deepest ? deep : ay <= hy - deep ? deepest : -1;
            const int first = in < 0 ? part.right() + 1 : CeilWithin(cx - (hx - in) - 0.5, part.left(), part.right() + 1);
            const int last = in < 0 ? part.right() : FloorWithin(cx + (hx - in) - 0.5, first - 1, part.right());
            const auto each = [&](int x0, int x1) {
                for (int x = x0; x <= x1; ++x) {
                    const double px = x + 0.5;
                    const double all = framed ? BoxCoverage(px, py, outer, outerR) : 0;
                    if (framed && all == 0)
                        continue;
                    fillInk.Put(pixels[x], float(BoxCoverage(px, py, box, r)));
                    if (framed)
                        frameInk.Put(pixels[x], float(all - BoxCoverage(px, py, inner, innerR)));
                }
            };
            each(part.left(), first - 1);
            BlendRun(pixels, first, last, source, keep);
            each(last + 1, part.right());
        }
    }
}

void PutCoverage(QImage &image, std::span<const QRect> clip, std::span<const TCoverageAt> masks, const QColor &colour)
{
    if (clip.empty() || masks.empty())
        return;
    const TInk ink(image, colour);
    const bool opaque = colour.alpha() == 255;
    const QRect bounds = image.rect();
    for (const TCoverageAt &mask : masks) {
        const QRect where = Meet(QRect(mask.at, mask.coverage->size()), bounds);
        if (where.isEmpty())
            continue;
        const uchar *const bits = mask.coverage->constBits();
        const qsizetype line = mask.coverage->bytesPerLine();
        for (const QRect &rect : clip) {
            const QRect part = Meet(rect, where);
            if (part.isEmpty())
                continue;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                QRgb *pixels = ink.Row(y) + part.left();
                const uchar *c = bits + (y - mask.at.y()) * line + (part.left() - mask.at.x());
                for (int i = 0, n = part.width(); i < n; ++i) {
                    const int a = c[i];
                    if (a == 0)
                        continue;
                    if (opaque)
                        ink.PutAlpha(pixels[i], a);
                    else
                        ink.Put(pixels[i], a / 255.0f);
                }
            }
        }
    }
}
