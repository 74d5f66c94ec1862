#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

// The figure a scene draws as it will be rolled from its set-up, worked out from the closed
// form of the rolling rather than by rolling it: the circle, the segment and its pen arm where
// the roll starts and where it ends, and every point the pen passes through.
//
// After an arc s has rolled, the segment touches the circle at the angle θ = s/R, its first
// end A at (R·cos θ + s·sin θ, R·sin θ − s·cos θ) (the involute), and the pen P·R further
// out along the radius's direction: ((R + P·R)·cos θ + s·sin θ, (R + P·R)·sin θ − s·cos θ).
// The roll takes steps of π/20 until it has rolled 2L, and one more.

// The world rectangle (y up: top() is the least y) that holds the figure; empty when the
// scene draws nothing that can be framed (R ≤ 0, L ≤ 0, or values beyond reckoning).
QRectF FigureExtent(double R, double L, double P);

// A world window for a plane of `plane` pixels that shows `extent` whole, centred, with a
// margin of `margin` times the larger of its sides on every side, one world unit spanning
// as many pixels down as across.
struct TWorldWindow
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
TWorldWindow FitWindow(const QRectF &extent, QSize plane, double margin = 0.05);

// The turns the circle makes under a segment of half length L, and the L for n turns: the
// segment is 2L long and a turn rolls 2πR of it.
double TurnsOf(double R, double L);
double LengthForTurns(double R, double turns);
// L for n turns as a field's text: as exact as a double holds it, so that the turns read back
// as they were asked.
QString LengthTextForTurns(double R, double turns);
