/*
 * Builds a circle's box from corners in either order, and finds which image pixels drawing it may
 * touch.
 */
#include "CircleBox.h"

#include <algorithm>
#include <cmath>

QRectF CircleBox(QPoint corner1, QPoint corner2)
{
    // Subtracted as doubles, since the difference of two ints can overflow an int.
    return QRectF(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                  std::abs(double(corner1.x()) - corner2.x()), std::abs(double(corner1.y()) - corner2.y()));
}

QRect CircleReach(const QRectF &box, int width, const QRect &image)
{
    const double m = width + 1;
    const QRectF reach =
        QRectF(box.left() - m, box.top() - m, box.width() + 2 * m + 1, box.height() + 2 * m + 1) & QRectF(image);
    if (reach.isEmpty())
        return QRect();
    return reach.toAlignedRect() & image;
}
