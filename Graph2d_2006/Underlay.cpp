#include "Underlay.h"

QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area)
{
    QImage out(area.size(), QImage::Format_RGB32);
    if (!out.isNull())
        PictureOverLayer(picture, layer, background, area, out);
    return out;
}

namespace {

// One row of a 24-bit picture, its channels in the order given, over the layer's row.
template <int Red, int Blue>
void RowOverLayer(const uchar *p, const QRgb *under, QRgb *to, int n, QRgb bg)
{
    for (int x = 0; x < n; ++x, p += 3) {
        const QRgb c = 0xff000000u | (uint(p[Red]) << 16) | (uint(p[1]) << 8) | uint(p[Blue]);
        to[x] = c == bg ? (under[x] | 0xff000000u) : c;
    }
}

} // namespace

void PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area, QImage &out)
{
    const QRect r = area & picture.rect() & layer.rect();
    if (r != area)
        out.fill(background);
    if (r.isEmpty())
        return;
    const QPoint at = r.topLeft() - area.topLeft();
    const QRgb bg = background | 0xff000000u;
    const bool bgr = picture.format() == QImage::Format_BGR888;
    const bool rgb = picture.format() == QImage::Format_RGB888;
    const qsizetype pictureLine = picture.bytesPerLine(), layerLine = layer.bytesPerLine(), outLine = out.bytesPerLine();
    const uchar *p = picture.constBits() + r.top() * pictureLine + 3 * r.left();
    const uchar *under = layer.constBits() + r.top() * layerLine + 4 * r.left();
    uchar *to = out.bits() + (at.y()) * outLine + 4 * at.x();
    for (int y = r.top(); y <= r.bottom(); ++y, p += pictureLine, under += layerLine, to += outLine) {
        const auto *u = reinterpret_cast<const QRgb *>(under);
        auto *o = reinterpret_cast<QRgb *>(to);
        if (bgr)
            RowOverLayer<2, 0>(p, u, o, r.width(), bg);
        else if (rgb)
            RowOverLayer<0, 2>(p, u, o, r.width(), bg);
        else
            for (int x = 0; x < r.width(); ++x) {
                const QRgb c = picture.pixel(r.left() + x, y) | 0xff000000u;
                o[x] = c == bg ? (u[x] | 0xff000000u) : c;
            }
    }
}
