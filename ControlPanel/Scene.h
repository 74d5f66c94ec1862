#pragma once

#include "HomTypes.h"

#include <vector>

// The rolling scene: a circle of radius R about the origin and a segment of length 2L on one
// of its tangents, rolling on it without slipping. A pen sits on an arm of length P·R at
// right angles to the segment at its first end. One set of variables for the whole program.

extern THomPoint Centre;      // centre of the circle
extern THomPoint LineStart;   // first end A of the segment, where the pen arm is fixed
extern THomPoint LineEnd;     // second end B
extern THomPoint NextStart;   // A after the pending step
extern THomPoint NextEnd;     // B after the pending step
extern THomPoint PrevPen;     // the point the trace has reached so far
extern THomPoint CurPen;      // pen point of the frame drawn last
extern double Radius;         // R
extern double AbscLength;     // L, half the segment's length
extern double PenFactor;      // P; the arm is P·R long
extern double StepLen;        // arc rolled per step
extern double Rolled;         // arc rolled so far in this roll
extern double TurnAngle;      // angle the segment has turned so far in this roll

// The colour the trace is drawn in: the plane's dark green, or, while traces are kept side by
// side, the kept trace's own.
extern TRGB TraceRGB;

// Puts the segment on the tangent x = R, touching the circle at its first end, once Radius,
// AbscLength and PenFactor hold the new values; the trace starts at the pen. With keepTraces
// what the plane holds stays on record beside the new scene, and a new trace takes the next
// colour of the kept traces' palette; without, the record starts afresh in dark green.
void SetUpScene(bool keepTraces = false);

// A roll carries on from wherever the segment stands.
void StartRoll();

// Whether the segment has rolled since the last set-up: until then Rolled and TurnAngle still
// hold what the roll before left in them, and the frame shown is the set-up's.
bool RolledSinceSetUp();

// Where the pen is for segment ends A, B and pen factor P: P·R from A on the perpendicular,
// on the clockwise side of the direction from A to B.
THomPoint PenPoint(THomPoint A, THomPoint B, double P);
// The same for a scene of radius R and half length L.
THomPoint PenPointOf(THomPoint A, THomPoint B, double P, double R, double L);

// Computes the pending step into stepMatrix, NextStart and NextEnd.
void StepScene(TMatrix3 &stepMatrix);

// Takes the pending step.
void CommitStep();

// Whether the roll goes on after a commit: until the segment has rolled its whole length.
bool RollGoesOn();

// What the plane keeps of the scene since the last set-up, for taking it away: the points the
// trace has been drawn through, each once and in order, and the frames left standing (the
// set-up's and each roll's last).
struct TSegmentFrame
{
    THomPoint A, B;
};
const std::vector<THomPoint> &PenPath();
const std::vector<TSegmentFrame> &StandingFrames();
void RecordPen(THomPoint p);                    // unless p is the last point already
void RecordStandingFrame(THomPoint A, THomPoint B);

// The scenes kept on the plane beside the current one, while traces are kept side by side:
// each with its circle, pen arm, trace in its own colour, the frames left standing (the last
// is where its segment stood), and the world mapping it was drawn with.
struct TKeptScene
{
    double radius = 0, penFactor = 0, abscLength = 0;
    TRGB trace;
    double kx = 0, ky = 0, qx = 0, qy = 0;
    std::vector<THomPoint> path;
    std::vector<TSegmentFrame> standing;
};
const std::vector<TKeptScene> &KeptScenes();
