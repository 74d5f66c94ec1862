#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

// The box a circle is drawn in, given by two of its corners. Its right and bottom edges are
// exclusive, so a radius of r pixels spans 2r columns.
QRectF CircleBox(QPoint corner1, QPoint corner2);

// The part of an image that a circle drawn in box by a pen this wide may change: the whole
// box and the pen's reach around it, worked out in doubles first, as the box may lie anywhere
// in the 32-bit range and a QRect must not overflow. Empty when it misses the image.
QRect CircleReach(const QRectF &box, int width, const QRect &image);
