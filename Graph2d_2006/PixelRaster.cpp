#include "PixelRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

inline void Put(uchar *row, int x, TRGB c)
{
    uchar *p = row + 3 * x;
    p[PixB] = c.B;
    p[PixG] = c.G;
    p[PixR] = c.R;
}

// The rows of the bitmap and, alongside, of the record of fixed pixels.
struct TLineRows
{
    QImage &image;
    uchar *&rowPtr;
    QImage *fixed;
    QRgb *fixedRow = nullptr;
    QRgb colour;

    void Fetch(int y)
    {
        rowPtr = image.scanLine(y);
        if (fixed)
            fixedRow = reinterpret_cast<QRgb *>(fixed->scanLine(y));
    }
    void Put(int x, TRGB c)
    {
        ::Put(rowPtr, x, c);
        if (fixedRow)
            fixedRow[x] = colour;
    }
};

bool OnImage(const QImage &image, TPixelPoint p)
{
    return p.x >= 0 && p.x < image.width() && p.y >= 0 && p.y < image.height();
}

} // namespace

void FillRows(QImage &image, uchar *&rowPtr, TRGB colour)
{
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        rowPtr = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            Put(rowPtr, x, colour);
    }
}

void CopyRows(const QImage &from, QImage &image, uchar *&rowPtr)
{
    const qsizetype bytes = std::min(from.bytesPerLine(), image.bytesPerLine());
    for (int y = 0; y < image.height(); ++y) {
        rowPtr = image.scanLine(y);
        std::copy_n(from.constScanLine(y), bytes, rowPtr);
    }
}

void RasterLine(QImage &image, uchar *&rowPtr, TPixelPoint p1, TPixelPoint p2, TRGB c,
                QImage *fixed)
{
    // No clipping: a trace piece that leaves the plane is simply not drawn.
    if (!OnImage(image, p1) || !OnImage(image, p2))
        return;
    if (p2.x < p1.x)
        std::swap(p1, p2);   // always left to right

    const int dx = p2.x - p1.x;   // never negative
    const int dy = p2.y - p1.y;
    int x = p1.x;
    int y = p1.y;
    TLineRows rows{image, rowPtr, fixed, nullptr, qRgb(c.R, c.G, c.B)};

    rows.Fetch(y);
    rows.Put(x, c);
    if (dx == 0 && dy == 0)
        return;

    if (dx == 0 && dy > 0) {
        while (y < p2.y) {
            rows.Fetch(++y);
            rows.Put(x, c);
        }
    } else if (dx == 0) {
        while (y > p2.y) {
            rows.Fetch(--y);
            rows.Put(x, c);
        }
    } else if (dy == 0) {
        while (x < p2.x)
            rows.Put(++x, c);
    } else if (dy == dx || dy == -dx) {
        const int sy = dy > 0 ? 1 : -1;
        while (x < p2.x) {
            y += sy;
            rows.Fetch(y);
            rows.Put(++x, c);
        }
    } else {
        // Bresenham with an integer error term D. The minor coordinate steps only when
        // D > 0, so a line passing exactly through a midpoint stays on its row or column.
        const int sy = dy > 0 ? 1 : -1;
        const int ady = dy * sy;
        if (dx < ady) {   // steep: one row per step
            int d = 2 * dx - ady;
            while (y != p2.y) {
                y += sy;
                if (d > 0) {
                    ++x;
                    d += 2 * (dx - ady);
                } else {
                    d += 2 * dx;
                }
                rows.Fetch(y);
                rows.Put(x, c);
            }
        } else {          // shallow: one column per step, a row fetched only when y changes
            int d = 2 * ady - dx;
            while (x < p2.x) {
                ++x;
                if (d > 0) {
                    y += sy;
                    d += 2 * (ady - dx);
                    rows.Fetch(y);
                } else {
                    d += 2 * ady;
                }
                rows.Put(x, c);
            }
        }
    }
}

void RestoreFixed(QImage &image, uchar *&rowPtr, const QImage &fixed, QRect area)
{
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *fixedRow = reinterpret_cast<const QRgb *>(fixed.constScanLine(y));
        uchar *row = nullptr;   // fetched only for rows that hold a fixed pixel
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb f = fixedRow[x];
            if (qAlpha(f) == 0)
                continue;
            if (!row)
                rowPtr = row = image.scanLine(y);
            Put(row, x, TRGB{uchar(qRed(f)), uchar(qGreen(f)), uchar(qBlue(f))});
        }
    }
}

void FixAllBut(const QImage &image, TRGB background, QImage &fixed)
{
    FixAllBut(image, background, fixed, image.rect());
}

void FixAllBut(const QImage &image, TRGB background, QImage &fixed, QRect area)
{
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = image.constScanLine(y);
        QRgb *fixedRow = reinterpret_cast<QRgb *>(fixed.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const uchar *p = row + 3 * x;
            if (p[PixR] != background.R || p[PixG] != background.G || p[PixB] != background.B)
                fixedRow[x] = qRgb(p[PixR], p[PixG], p[PixB]);
        }
    }
}

namespace {

// Visits every pixel of the pen's line from a to b, width pixels wide, that lies on an image
// of the given size, calling put(x, y) for each; see PenRasterLine. The width pixels across
// each step lie on the growing side of the line's own pixel when width is even; centred,
// they lie on the side where the exact line passes, so that none is more than half the
// width from it.
template <typename TPut>
void WalkPenLine(QSize size, QPoint a, QPoint b, int width, bool centred, TPut put)
{
    // Major axis u, minor axis v, walked towards growing u.
    const bool steep = std::abs(qint64(b.y()) - a.y()) > std::abs(qint64(b.x()) - a.x());
    qint64 u0 = steep ? a.y() : a.x(), v0 = steep ? a.x() : a.y();
    qint64 u1 = steep ? b.y() : b.x(), v1 = steep ? b.x() : b.y();
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const qint64 du = u1 - u0;                 // up to 2^32
    const qint64 adv = v1 > v0 ? v1 - v0 : v0 - v1;
    const int sv = v1 > v0 ? 1 : -1;
    const qint64 uSize = steep ? size.height() : size.width();
    const qint64 vSize = steep ? size.width() : size.height();

    const qint64 kFirst = std::max<qint64>(0, -u0);
    const qint64 kLast = std::min<qint64>(du, uSize - 1 - u0);
    if (kFirst > kLast)
        return;
    // Minor offset m and error term e at the first visible step, straight from the line's
    // equation: m is the ideal offset adv·k/du rounded with halves staying,
    //     m = floor((2·adv·k + du - 1) / (2·du)),
    // and e = 2·adv·(k + 1) - du·(2m + 1) decides the next step. 2·adv·k + du - 1 may pass
    // 2^64, so it is never formed: adv and k are below 2^32, their product fits 64 unsigned
    // bits, and dividing that by du first leaves a remainder below du, small enough to double.
    qint64 m = 0, e = 2 * adv - du;
    if (du > 0) {
        const quint64 product = quint64(adv) * quint64(kFirst);
        const qint64 whole = qint64(product / quint64(du));      // adv·k = whole·du + rest
        const qint64 rest = qint64(product % quint64(du));
        const qint64 up = 2 * rest + du - 1 >= 2 * du ? 1 : 0;   // the rounding of rest/du
        m = whole + up;
        e = 2 * rest + 2 * adv - du - 2 * du * up;
    }
    const qint64 low = -(width - 1) / 2;
    for (qint64 k = kFirst; k <= kLast; ++k) {
        const qint64 u = u0 + k;
        // The exact line lies beyond the pixel m on the growing side when adv·k > m·du,
        // that is when e - 2·adv + du > 0.
        const qint64 first = centred && width % 2 == 0 && (e - 2 * adv + du > 0) != (sv > 0) ? low - 1 : low;
        for (qint64 shift = first; shift < first + width; ++shift) {
            const qint64 v = v0 + sv * m + shift;
            if (v < 0 || v >= vSize)
                continue;
            put(int(steep ? v : u), int(steep ? u : v));
        }
        if (e > 0) {
            ++m;
            e += 2 * (adv - du);
        } else {
            e += 2 * adv;
        }
    }
}

} // namespace

void PenRasterLine(QImage &image, uchar *&rowPtr, const QImage &fixed, QPoint a, QPoint b,
                   int width, TRGB c, TPixelOp op)
{
    // A wide pen puts several pixels on one row in a row: each row is fetched once for them.
    int fetched = -1;
    const QRgb *fixedRow = nullptr;
    WalkPenLine(image.size(), a, b, width, false, [&](int x, int y) {
        if (y != fetched) {
            fixedRow = reinterpret_cast<const QRgb *>(fixed.constScanLine(y));
            rowPtr = image.scanLine(y);
            fetched = y;
        }
        if (qAlpha(fixedRow[x]) != 0)
            return;
        uchar *p = rowPtr + 3 * x;
        if (op == TPixelOp::Copy) {
            p[PixB] = c.B, p[PixG] = c.G, p[PixR] = c.R;
        } else {
            p[PixB] = uchar(~(c.B ^ p[PixB])), p[PixG] = uchar(~(c.G ^ p[PixG])), p[PixR] = uchar(~(c.R ^ p[PixR]));
        }
    });
}

void WideRasterLine(QImage &image, uchar *&rowPtr, TPixelPoint p1, TPixelPoint p2, int width,
                    TRGB c, QImage &fixed)
{
    if (width <= 1) {
        RasterLine(image, rowPtr, p1, p2, c, &fixed);
        return;
    }
    if (!OnImage(image, p1) || !OnImage(image, p2))
        return;
    const QRgb recorded = qRgb(c.R, c.G, c.B);
    int fetched = -1;
    QRgb *fixedRow = nullptr;
    WalkPenLine(image.size(), QPoint(p1.x, p1.y), QPoint(p2.x, p2.y), width, true, [&](int x, int y) {
        if (y != fetched) {
            fixedRow = reinterpret_cast<QRgb *>(fixed.scanLine(y));
            rowPtr = image.scanLine(y);
            fetched = y;
        }
        Put(rowPtr, x, c);
        fixedRow[x] = recorded;
    });
}
