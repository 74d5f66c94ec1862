#pragma once

// Two spur gears with involute teeth in mesh, gear 1 about the origin and gear 2 about
// (a, 0): their circles, their outlines at any turn, and where their teeth touch. Angles are
// in radians, counterclockwise; gear 1 turning counterclockwise drives gear 2.

#include <QPointF>

#include <vector>

struct TGearPair
{
    double module = 1;
    int z1 = 30, z2 = 20;
    double pressureAngle = 0.349065850398865915;   // 20°

    int Teeth(int gear) const { return gear == 1 ? z1 : z2; }
    double PitchRadius(int gear) const { return module * Teeth(gear) / 2; }
    double BaseRadius(int gear) const;
    double TipRadius(int gear) const { return PitchRadius(gear) + module; }
    double RootRadius(int gear) const { return PitchRadius(gear) - 1.25 * module; }
    double CentreDistance() const { return module * (z1 + z2) / 2; }
    QPointF Centre(int gear) const { return gear == 1 ? QPointF() : QPointF(CentreDistance(), 0); }
    double BasePitch() const;
    // Whether a gear with so few teeth, cut by a rack, would be undercut.
    bool Undercut(int gear) const;
    // Whether the numbers make two gears whose teeth keep their tips and gaps.
    bool Valid() const;

    // Gear 2's turn when gear 1 has turned by turn1: the ratio −z1/z2, phased so that at 0 a
    // tooth of gear 1 points at the gap of gear 2 across the pitch point.
    double Turn2(double turn1) const;

    // Half a tooth's angular width at radius r, about its centre line, along the flank: the
    // involute from the base circle up, the radial line below it.
    double HalfToothAngle(int gear, double r) const;
    // The flank on the counterclockwise side of the tooth centred on the x axis, from the
    // root (or the base circle, if higher) to the tip, its points no further than tolerance
    // from the exact curve between them.
    std::vector<QPointF> Flank(int gear, double tolerance) const;
    // The gear's whole outline turned by turn about its centre, as one closed polygon (the
    // first point not repeated), no further than tolerance from the exact outline.
    std::vector<QPointF> Outline(int gear, double turn, double tolerance) const;

    // The line of action: from where it touches base circle 1 to where it touches base
    // circle 2, the way the contact moves while gear 1 turns counterclockwise.
    QPointF ActionStart() const;
    QPointF ActionEnd() const;
    // How far along it a point lies from its start.
    double Along(QPointF p) const;
    // The part of the line between the tip circles, where teeth can touch.
    QPointF ContactStart() const;
    QPointF ContactEnd() const;
    double ContactLength() const;
    double ContactRatio() const { return ContactLength() / BasePitch(); }
    // Whether the other gear's tips reach past where the line of action touches this gear's
    // base circle: below it this gear has no involute, and its radial flank is cut into
    // (interference), which a gear cut by a rack avoids by being undercut.
    bool Interferes(int gear) const;
    // Where the driving flanks touch on the path of contact when gear 1 has turned by turn1.
    std::vector<QPointF> ContactPoints(double turn1) const;
};

// The involute function, tan α − α: how far the involute has turned at pressure angle α.
double Involute(double alpha);

// The points of the circle arc of radius r about the origin from angle a to angle b (either
// way), the ends included, no chord further than tolerance from the arc.
void AppendArc(std::vector<QPointF> &points, double r, double a, double b, double tolerance, bool first = true);
