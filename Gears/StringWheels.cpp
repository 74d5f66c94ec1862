/*
 * Geometry of the crossed string, built on one angle from Slant: Start and End are the tangent
 * points on parallel radii, Mark moves from one to the other, and Drawn replays Mark over earlier
 * turns.
 */
#include "StringWheels.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF Turned(QPointF p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(c * p.x() - s * p.y(), s * p.x() + c * p.y());
}

} // namespace

bool TStringWheels::Valid() const
{
    return r1 > 0 && r2 > 0 && std::isfinite(distance) && distance > r1 + r2;
}

// With the default 3, 2 and 8 this is acos(0.625), about 51.3 degrees; a ratio above 1 would give
// NaN, which Valid's distance test rules out.
double TStringWheels::Slant() const { return std::acos((r1 + r2) / distance); }

QPointF TStringWheels::Start() const
{
    const double s = Slant();
    return QPointF(r1 * std::cos(s), -r1 * std::sin(s));
}

QPointF TStringWheels::End() const
{
    const double s = Slant();
    return Centre(2) - QPointF(r2 * std::cos(s), -r2 * std::sin(s));
}

double TStringWheels::Length() const { return distance * std::sin(Slant()); }

QPointF TStringWheels::PitchPoint() const
{
    // The string's ends lie on parallel radii, r1 : r2 apart; so does its crossing.
    return QPointF(distance * r1 / (r1 + r2), 0);
}

QPointF TStringWheels::Mark(double turn1) const
{
    const double s = Slant();
    return Start() + r1 * turn1 * QPointF(std::sin(s), std::cos(s));
}

std::vector<QPointF> TStringWheels::Drawn(int wheel, double turn1, double step) const
{
    // Where the mark was at each earlier turn, carried round by the wheel's turning since.
    const QPointF c = Centre(wheel);
    const double now = wheel == 1 ? turn1 : Turn2(turn1);
    std::vector<QPointF> points;
    // Rounding up keeps the spacing at or below step, which must be positive; a turn of 0 still
    // gives two points.
    const int steps = std::max(1, int(std::ceil(turn1 / step)));
    for (int i = 0; i <= steps; ++i) {
        const double then = turn1 * i / steps;
        const double turned = now - (wheel == 1 ? then : Turn2(then));
        points.push_back(c + Turned(Mark(then) - c, turned));
    }
    return points;
}
