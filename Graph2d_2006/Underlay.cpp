#include "Underlay.h"

QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area)
{
    QImage out(area.size(), QImage::Format_RGB32);
    if (!out.isNull())
        PictureOverLayer(picture, layer, background, area, out);
    return out;
}

void PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area, QImage &out)
{
    const QRect r = area & picture.rect() & layer.rect();
    if (r != area)
        out.fill(background);
    const QPoint at = r.topLeft() - area.topLeft();
    const QRgb bg = background | 0xff000000u;
    const bool bgr = picture.format() == QImage::Format_BGR888;
    const bool rgb = picture.format() == QImage::Format_RGB888;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *under = reinterpret_cast<const QRgb *>(layer.constScanLine(y)) + r.left();
        QRgb *to = reinterpret_cast<QRgb *>(out.scanLine(y - area.top())) + at.x();
        if (bgr || rgb) {
            const uchar *p = picture.constScanLine(y) + 3 * r.left();
            const int red = bgr ? 2 : 0, blue = bgr ? 0 : 2;
            for (int x = 0; x < r.width(); ++x, p += 3) {
                const QRgb c = qRgb(p[red], p[1], p[blue]);
                to[x] = c == bg ? (under[x] | 0xff000000u) : c;
            }
        } else {
            for (int x = 0; x < r.width(); ++x) {
                const QRgb c = picture.pixel(r.left() + x, y) | 0xff000000u;
                to[x] = c == bg ? (under[x] | 0xff000000u) : c;
            }
        }
    }
}
