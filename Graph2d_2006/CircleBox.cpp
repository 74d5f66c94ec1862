#include "CircleBox.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QRect DrawCircleBox(QPainter &canvas, QPoint corner1, QPoint corner2, int width, const QRect &image)
{
    const double left = std::min(corner1.x(), corner2.x());
    const double top = std::min(corner1.y(), corner2.y());
    const double w = std::abs(double(corner1.x()) - corner2.x());
    const double h = std::abs(double(corner1.y()) - corner2.y());
    canvas.drawEllipse(QRectF(left, top, w, h));
    const double m = width + 1;
    const QRectF reach = QRectF(left - m, top - m, w + 2 * m + 1, h + 2 * m + 1) & QRectF(image);
    if (reach.isEmpty())
        return QRect();
    return reach.toAlignedRect() & image;
}
