#pragma once

#include "HomTypes.h"

#include <QPointF>

// The world window mapped onto a picture's pixels, without the rounding to whole pixels:
// column kx·x + qx, row qy − ky·y, each pixel's centre on whole numbers, rows growing down.
struct TWorldMapping
{
    double kx = 0, ky = 0, qx = 0, qy = 0;

    double Column(double x) const { return kx * x + qx; }
    double Row(double y) const { return qy - ky * y; }
    QPointF operator()(double x, double y) const { return QPointF(Column(x), Row(y)); }
    QPointF operator()(THomPoint p) const { return (*this)(p.x, p.y); }
    // The same world on a picture f times the size.
    TWorldMapping Scaled(double f) const { return TWorldMapping{kx * f, ky * f, qx * f, qy * f}; }
};
