#include "Underlay.h"
#include "ImageMemory.h"

#include <QRegion>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area)
{
    QImage out = NewImage(area.size(), QImage::Format_RGB32);
    if (!out.isNull())
        PictureOverLayer(picture, layer, background, area, out);
    return out;
}

namespace {

// One row of a 24-bit picture stored blue first (the pixel's three bytes, read as a little
// endian word, are already 0xRRGGBB), over the layer's row. The word's fourth byte belongs to
// the next pixel, so the row's last pixel is read byte by byte: it may end the image.
void BgrRowOverLayer(const uchar *p, const QRgb *under, QRgb *to, int n, QRgb bg)
{
    const auto over = [bg](QRgb c, QRgb u) { return c == bg ? (u | 0xff000000u) : c; };
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: their words at bytes 0, 3, 6 and 9 of sixteen read at once, which
    // stay within the row while six pixels are left.
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u)), colour = _mm_set1_epi32(0x00ffffff);
    const __m128i background = _mm_set1_epi32(int(bg));
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 3 * x));
        const __m128i ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
        const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
        const __m128i c = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi64(ab, cd), colour), opaque);
        const __m128i u = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(under + x)), opaque);
        const __m128i isBackground = _mm_cmpeq_epi32(c, background);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x),
                         _mm_or_si128(_mm_and_si128(isBackground, u), _mm_andnot_si128(isBackground, c)));
    }
#endif
    for (; x + 1 < n; ++x) {
        quint32 word;
        std::memcpy(&word, p + 3 * x, 4);
        to[x] = over(word | 0xff000000u, under[x]);
    }
    if (x < n) {
        const uchar *last = p + 3 * x;
        to[x] = over(0xff000000u | (uint(last[2]) << 16) | (uint(last[1]) << 8) | uint(last[0]), under[x]);
    }
}

// The same for a picture stored red first.
void RgbRowOverLayer(const uchar *p, const QRgb *under, QRgb *to, int n, QRgb bg)
{
    for (int x = 0; x < n; ++x, p += 3) {
        const QRgb c = 0xff000000u | (uint(p[0]) << 16) | (uint(p[1]) << 8) | uint(p[2]);
        to[x] = c == bg ? (under[x] | 0xff000000u) : c;
    }
}

} // namespace

void PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area, QImage &out,
                      QPoint to)
{
    const QRect r = area & picture.rect() & layer.rect();
    const QRgb bg = background | 0xff000000u;
    const QPoint shift = to - area.topLeft();
    if (r != area)
        for (const QRect &beyond : QRegion(area).subtracted(r))
            for (int y = beyond.top(); y <= beyond.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(out.scanLine(y + shift.y())) + beyond.left() + shift.x(),
                            beyond.width(), bg);
    if (r.isEmpty())
        return;
    const bool bgr = picture.format() == QImage::Format_BGR888;
    const bool rgb = picture.format() == QImage::Format_RGB888;
    const qsizetype pictureLine = picture.bytesPerLine(), layerLine = layer.bytesPerLine(), outLine = out.bytesPerLine();
    const uchar *p = picture.constBits() + r.top() * pictureLine + 3 * r.left();
    const uchar *under = layer.constBits() + r.top() * layerLine + 4 * r.left();
    uchar *o = out.bits() + (r.top() + shift.y()) * outLine + 4 * (r.left() + shift.x());
    for (int y = r.top(); y <= r.bottom(); ++y, p += pictureLine, under += layerLine, o += outLine) {
        // The rows lie thousands of bytes apart: the next one is asked for while this one is
        // worked on, as the processor does not guess it.
        if (y < r.bottom()) {
            __builtin_prefetch(p + pictureLine);
            __builtin_prefetch(p + pictureLine + 3 * r.width() - 1);
            __builtin_prefetch(under + layerLine);
            __builtin_prefetch(under + layerLine + 4 * r.width() - 1);
        }
        const auto *u = reinterpret_cast<const QRgb *>(under);
        auto *row = reinterpret_cast<QRgb *>(o);
        if (bgr)
            BgrRowOverLayer(p, u, row, r.width(), bg);
        else if (rgb)
            RgbRowOverLayer(p, u, row, r.width(), bg);
        else
            for (int x = 0; x < r.width(); ++x) {
                const QRgb c = picture.pixel(r.left() + x, y) | 0xff000000u;
                row[x] = c == bg ? (u[x] | 0xff000000u) : c;
            }
    }
}
