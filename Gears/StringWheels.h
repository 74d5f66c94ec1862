#pragma once

// Two wheels joined by a crossed string: wheel 1 about the origin, wheel 2 about (a, 0).
// While wheel 1 turns counterclockwise by θ the string unwinds from it and winds onto
// wheel 2, which turns by −θ·r1/r2; a point marked on the string, where it left wheel 1 at
// θ = 0, moves r1·θ along it.

#include <QPointF>

#include <vector>

struct TStringWheels
{
    double r1 = 3, r2 = 2, distance = 8;

    bool Valid() const;
    QPointF Centre(int wheel) const { return wheel == 1 ? QPointF() : QPointF(distance, 0); }
    double Radius(int wheel) const { return wheel == 1 ? r1 : r2; }
    double Turn2(double turn1) const { return -turn1 * r1 / r2; }
    // The angle the string makes with the normal to the line of centres.
    double Slant() const;
    // Where the string leaves wheel 1 and meets wheel 2.
    QPointF Start() const;
    QPointF End() const;
    double Length() const;
    // Where the string crosses the line of centres.
    QPointF PitchPoint() const;
    // The mark at turn θ of wheel 1.
    QPointF Mark(double turn1) const;
    // The turn that takes the mark from wheel 1 to wheel 2.
    double LastTurn() const { return Length() / r1; }
    // The curve the mark has drawn on a wheel up to turn1, turning with the wheel, as it
    // stands at turn1; step is the turn between points.
    std::vector<QPointF> Drawn(int wheel, double turn1, double step) const;
};
