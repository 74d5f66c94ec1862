#pragma once

// Helpers for the plane shown at any size: what the window shows against the picture drawn
// at that size, and the picture's trace against the closed form of the pen's path.

#include "TestSupport.h"

#include <QCryptographicHash>

#include <cmath>
#include <vector>

// Where what the window shows differs from the picture at place, pixel for pixel, or is not
// white around it, as "N pixels differ, the first at (x, y)"; empty when it shows exactly the
// picture there and white elsewhere.
inline QString PictureMismatch(const QImage &shown, const QRect &place, const QImage &picture)
{
    if (picture.size() != place.size())
        return QStringLiteral("the picture is %1 x %2, its place %3 x %4")
            .arg(picture.width()).arg(picture.height()).arg(place.width()).arg(place.height());
    const QImage seen = shown.convertToFormat(QImage::Format_RGB32);
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    QPoint first;
    for (int y = 0; y < seen.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(seen.constScanLine(y));
        const bool inRows = y >= place.top() && y <= place.bottom();
        const QRgb *e = inRows ? reinterpret_cast<const QRgb *>(expected.constScanLine(y - place.top())) : nullptr;
        for (int x = 0; x < seen.width(); ++x) {
            const bool inside = inRows && x >= place.left() && x <= place.right();
            const QRgb want = inside ? e[x - place.left()] : qRgb(255, 255, 255);
            if (((s[x] ^ want) & 0xffffff) != 0 && differ++ == 0)
                first = QPoint(x, y);
        }
    }
    if (!seen.rect().contains(place))
        return QStringLiteral("the window shows only %1 x %2").arg(seen.width()).arg(seen.height());
    if (differ == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(differ).arg(first.x()).arg(first.y());
}

// A digest of what the window shows, to compare pictures of two runs without keeping them.
inline QByteArray Digest(const QImage &shown)
{
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < rgb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 4));
    return hash.result();
}

// The pen's path from φ = 0 to turn in the pixels of a picture of the given side showing the
// default window (−20 to 20 both ways): side / 40 pixels a unit about the picture's centre,
// a point every thousandth of a radian.
inline std::vector<QPointF> PenPathAt(int side, double R, double d, double turn)
{
    std::vector<QPointF> path;
    const double k = side / 40.0;
    for (double phi = 0; phi <= turn; phi += 0.001) {
        const QPointF p = PenAt(R, d, phi);
        path.emplace_back(side / 2.0 + k * p.x(), side / 2.0 - k * p.y());
    }
    return path;
}

inline std::vector<QPointF> PixelsIn(const QImage &image, QRgb colour)
{
    std::vector<QPointF> found;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((row[x] & 0xffffff) == (colour & 0xffffff))
                found.emplace_back(x, y);
    }
    return found;
}

// How the trace of a picture lies on the path, drawn width pixels wide: every trace pixel
// within half the width and one pixel of the path, and every tenth point of the path within
// as much of a trace pixel, so that the trace has no gap. Empty when it does.
inline QString TraceAgainstPath(const QImage &picture, const std::vector<QPointF> &path, int width)
{
    const std::vector<QPointF> trace = PixelsIn(picture, qRgb(0, 100, 0));
    const double reach = width / 2.0 + 1;
    if (trace.empty())
        return QStringLiteral("no trace");
    for (QPointF p : trace)
        if (DistanceTo(p, path) > reach)
            return QStringLiteral("the trace pixel (%1, %2) is off the path").arg(p.x()).arg(p.y());
    for (std::size_t i = 0; i < path.size(); i += 10)
        if (DistanceTo(path[i], trace) > reach)
            return QStringLiteral("a gap in the trace at (%1, %2)").arg(path[i].x()).arg(path[i].y());
    return QString();
}

// How many pixels of a colour lie side by side across row y, in the run nearest column x
// (within three columns): the width there of a line crossing the row.
inline int RunAcross(const QImage &picture, int x, int y, QRgb colour)
{
    const auto is = [&](int c) { return c >= 0 && c < picture.width() && (picture.pixel(c, y) & 0xffffff) == (colour & 0xffffff); };
    int at = -1;
    for (int d = 0; d <= 3 && at < 0; ++d)
        at = is(x - d) ? x - d : is(x + d) ? x + d : -1;
    if (at < 0)
        return 0;
    int left = at, right = at;
    while (is(left - 1))
        --left;
    while (is(right + 1))
        ++right;
    return right - left + 1;
}
