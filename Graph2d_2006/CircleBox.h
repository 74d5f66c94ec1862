#pragma once

#include <QPoint>
#include <QRect>

class QPainter;

// The circle in the box given by two of its corners, drawn by the canvas with the pen, brush
// and composition it has. A box's right and bottom edges are exclusive, so a radius of r
// pixels spans 2r columns. Returns the part of `image` it may have changed: the whole box and
// the pen's reach around it, worked out in doubles first, as the box may lie anywhere in the
// 32-bit range and a QRect must not overflow.
QRect DrawCircleBox(QPainter &canvas, QPoint corner1, QPoint corner2, int width, const QRect &image);
