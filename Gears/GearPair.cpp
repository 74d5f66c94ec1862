#include "GearPair.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

QPointF Polar(double r, double angle) { return QPointF(r * std::cos(angle), r * std::sin(angle)); }

// The line of action's direction, from base circle 1 towards base circle 2: it leaves base
// circle 1 at −α, square to the radius there.
QPointF ActionDirection(double alpha) { return Polar(1, Pi / 2 - alpha); }

QPointF Turned(QPointF p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(c * p.x() - s * p.y(), s * p.x() + c * p.y());
}

// Where the line from p along the unit vector d enters and leaves the circle of radius r
// about c, as distances along it; false when it misses.
bool CircleCrossing(QPointF p, QPointF d, QPointF c, double r, double *in, double *out)
{
    const QPointF q = p - c;
    const double b = q.x() * d.x() + q.y() * d.y();
    const double disc = b * b - (q.x() * q.x() + q.y() * q.y() - r * r);
    if (disc < 0)
        return false;
    *in = -b - std::sqrt(disc);
    *out = -b + std::sqrt(disc);
    return true;
}

} // namespace

double Involute(double alpha) { return std::tan(alpha) - alpha; }

void AppendArc(std::vector<QPointF> &points, double r, double a, double b, double tolerance, bool first)
{
    // A chord of angle δ strays r·(1 − cos δ/2) from its arc.
    const double most = 2 * std::acos(std::clamp(1 - tolerance / r, -1.0, 1.0));
    const int steps = std::max(1, int(std::ceil(std::abs(b - a) / std::max(most, 1e-9))));
    for (int i = first ? 0 : 1; i <= steps; ++i)
        points.push_back(Polar(r, a + (b - a) * i / steps));
}

double TGearPair::BaseRadius(int gear) const { return PitchRadius(gear) * std::cos(pressureAngle); }

double TGearPair::BasePitch() const { return Pi * module * std::cos(pressureAngle); }

bool TGearPair::Undercut(int gear) const
{
    const double s = std::sin(pressureAngle);
    return Teeth(gear) < 2 / (s * s);
}

bool TGearPair::Valid() const
{
    if (!(module > 0) || !std::isfinite(module) || z1 < 3 || z2 < 3 || !(pressureAngle > 0)
        || !(pressureAngle < Pi / 4))
        return false;
    // Neither tooth may come to a point below its tip, nor a gap close above the root.
    for (int gear : {1, 2})
        if (!(HalfToothAngle(gear, TipRadius(gear)) > 0) || !(RootRadius(gear) > 0)
            || !(HalfToothAngle(gear, std::max(BaseRadius(gear), RootRadius(gear))) < Pi / Teeth(gear)))
            return false;
    return true;
}

double TGearPair::Turn2(double turn1) const
{
    // Gear 2's tooth on its x axis is turned half a pitch off the line of centres, which
    // leaves a gap facing gear 1's tooth there.
    return Pi + Pi / z2 - turn1 * z1 / z2;
}

double TGearPair::HalfToothAngle(int gear, double r) const
{
    // Half the tooth is π/2z on the pitch circle; along the involute the flank turns by the
    // involute function of the pressure angle at each radius.
    const double rb = BaseRadius(gear);
    const double atPitch = Pi / (2 * Teeth(gear)) + Involute(pressureAngle);
    if (r <= rb)
        return atPitch;
    return atPitch - Involute(std::acos(rb / r));
}

std::vector<QPointF> TGearPair::Flank(int gear, double tolerance) const
{
    const double rb = BaseRadius(gear), ra = TipRadius(gear), rf = RootRadius(gear);
    std::vector<QPointF> points;
    const double from = std::max(rb, rf);
    if (rf < rb)
        points.push_back(Polar(rf, HalfToothAngle(gear, rb)));
    // Along the involute's roll angle t (r = rb·√(1 + t²)) the curve turns as fast as t, and
    // its radius of curvature is rb·t: a chord of Δt strays at most rb·t·Δt²/8.
    const double t0 = std::sqrt(from * from / (rb * rb) - 1);
    const double t1 = std::sqrt(ra * ra / (rb * rb) - 1);
    const double step = std::sqrt(8 * tolerance / (rb * t1));
    const int steps = std::max(2, int(std::ceil((t1 - t0) / step)));
    for (int i = 0; i <= steps; ++i) {
        const double t = t0 + (t1 - t0) * i / steps;
        const double r = rb * std::sqrt(1 + t * t);
        points.push_back(Polar(r, HalfToothAngle(gear, r)));
    }
    return points;
}

std::vector<QPointF> TGearPair::Outline(int gear, double turn, double tolerance) const
{
    const int z = Teeth(gear);
    const double ra = TipRadius(gear), rf = RootRadius(gear);
    const std::vector<QPointF> flank = Flank(gear, tolerance);
    const double tip = HalfToothAngle(gear, ra);
    const double root = std::atan2(flank.front().y(), flank.front().x());
    std::vector<QPointF> points;
    for (int k = 0; k < z; ++k) {
        const double centre = turn + 2 * Pi * k / z;
        // Up the clockwise flank, the mirror of the other, across the tip, down the other.
        for (auto p = flank.begin(); p != flank.end(); ++p)
            points.push_back(Turned(QPointF(p->x(), -p->y()), centre));
        AppendArc(points, ra, centre - tip, centre + tip, tolerance, false);
        points.pop_back();
        for (auto p = flank.rbegin(); p != flank.rend(); ++p)
            points.push_back(Turned(*p, centre));
        // Along the root to the next tooth.
        AppendArc(points, rf, centre + root, centre + 2 * Pi / z - root, tolerance, false);
        points.pop_back();
    }
    const QPointF c = Centre(gear);
    for (QPointF &p : points)
        p += c;
    return points;
}

QPointF TGearPair::ActionStart() const
{
    return Polar(BaseRadius(1), -pressureAngle);
}

QPointF TGearPair::ActionEnd() const
{
    return Centre(2) - Polar(BaseRadius(2), -pressureAngle);
}

QPointF TGearPair::ContactStart() const
{
    const QPointF d = ActionDirection(pressureAngle);
    double in = 0, out = 0;
    CircleCrossing(ActionStart(), d, Centre(2), TipRadius(2), &in, &out);
    return ActionStart() + in * d;
}

QPointF TGearPair::ContactEnd() const
{
    const QPointF d = ActionDirection(pressureAngle);
    double in = 0, out = 0;
    CircleCrossing(ActionStart(), d, Centre(1), TipRadius(1), &in, &out);
    return ActionStart() + out * d;
}

double TGearPair::ContactLength() const
{
    const QPointF d = ContactEnd() - ContactStart();
    return std::hypot(d.x(), d.y());
}

double TGearPair::Along(QPointF p) const
{
    const QPointF d = ActionDirection(pressureAngle), q = p - ActionStart();
    return q.x() * d.x() + q.y() * d.y();
}

bool TGearPair::Interferes(int gear) const
{
    const QPointF d = ActionEnd() - ActionStart();
    return gear == 1 ? Along(ContactStart()) < 0 : Along(ContactEnd()) > std::hypot(d.x(), d.y());
}

std::vector<QPointF> TGearPair::ContactPoints(double turn1) const
{
    // The counterclockwise flank of gear 1's tooth k leaves the base circle at angle
    // turn1 + 2πk/z1 + the half tooth there and unwinds clockwise: it meets the line of
    // action, which leaves the base circle at −α, rb1 times the angle between from there.
    const double rb = BaseRadius(1);
    const QPointF d = ActionDirection(pressureAngle);
    // Only where both flanks are involutes: past either base circle's tangent point the teeth
    // would jam, which the readout tells.
    const QPointF d0 = ActionEnd() - ActionStart();
    const double from = std::max(0.0, Along(ContactStart())), to = std::min(std::hypot(d0.x(), d0.y()), Along(ContactEnd()));
    const double start = turn1 + HalfToothAngle(1, rb);
    std::vector<QPointF> points;
    for (int k = 0; k < z1; ++k) {
        double angle = std::fmod(start + 2 * Pi * k / z1 + pressureAngle, 2 * Pi);
        if (angle < 0)
            angle += 2 * Pi;
        const double along = rb * angle;
        if (along >= from - 1e-12 && along <= to + 1e-12)
            points.push_back(ActionStart() + along * d);
    }
    return points;
}
