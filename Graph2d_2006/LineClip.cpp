/*
 * Clips lines by narrowing a parameter range from 0 to 1 edge by edge; LineAreas clips first, then
 * cuts what is left into equal pieces and boxes each one.
 */
#include "LineClip.h"

#include <algorithm>
#include <cmath>

bool ClipLine(QLineF &line, const QRectF &rect)
{
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0, t1 = 1;
    // Each edge as p·t <= q: the parameter range that stays on its inner side.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - rect.left(), rect.right() - line.x1(),
                         line.y1() - rect.top(), rect.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;   // parallel to this edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line enters across this edge, so it raises the start; a positive
        // one means it leaves, so it lowers the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    line = QLineF(line.pointAt(t0), line.pointAt(t1));
    return true;
}

int LineAreas(QPoint a, QPoint b, int margin, QSize image, QRect (&areas)[MostLineAreas])
{
    QLineF line(a, b);
    // Widened by the margin, as a line just off the image can still touch it with its width.
    const QRectF near(-margin, -margin, image.width() - 1 + 2 * margin, image.height() - 1 + 2 * margin);
    if (!ClipLine(line, near))
        return 0;
    const double length = std::max(std::abs(line.dx()), std::abs(line.dy()));
    // About one piece per 32 pixels: a length of 100 gives 3, one of 10 still gives 1, and 512 or
    // more gives 16.
    const int pieces = std::clamp(int(length / 32), 1, MostLineAreas);
    for (int i = 0; i < pieces; ++i) {
        const QPointF p = line.pointAt(double(i) / pieces);
        const QPointF q = line.pointAt(double(i + 1) / pieces);
        const QPoint topLeft(int(std::floor(std::min(p.x(), q.x()))), int(std::floor(std::min(p.y(), q.y()))));
        const QPoint bottomRight(int(std::ceil(std::max(p.x(), q.x()))), int(std::ceil(std::max(p.y(), q.y()))));
        areas[i] = QRect(topLeft, bottomRight).adjusted(-margin, -margin, margin, margin);
    }
    return pieces;
}
