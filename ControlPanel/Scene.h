#pragma once

#include "HomTypes.h"

#include <QString>

#include <optional>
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

// The colour the trace is drawn in: the plane's dark green unless whoever keeps scenes side by
// side gives each its own.
extern TRGB TraceRGB;

// Puts the segment on the tangent x = R, touching the circle at its first end, once Radius,
// AbscLength and PenFactor hold the new values and the plane its world window; the trace
// starts at the pen.
void SetUpScene();

// Whether the plane shows a scene set up whole: not from the plane's clearing (or the keeping
// of its scene) until a set-up has drawn its first frame, so that nothing describes a scene
// that a failed "Setting" left half made, with the new values on the old segment.
bool SceneReady();
void SceneSetUpDone();

// A roll carries on from wherever the segment stands.
void StartRoll();

// Whether the segment has rolled since the last set-up: until then Rolled and TurnAngle still
// hold what the roll before left in them, and the frame shown is the set-up's.
bool RolledSinceSetUp();

// The angle the segment has turned since the last set-up, over all the rolls since: the
// angle the pen's position belongs to, where TurnAngle starts again at each roll. Worked out
// from the steps taken, k·S/R, not added up step by step: a running sum's rounding drifts
// (by 8e-10 of the angle after 12,733 steps of R = 0.1).
double TurnSinceSetUp();
// The arc rolled since the last set-up, k·S.
double ArcSinceSetUp();

// Where rolling without slipping puts the pen after the steps taken since the set-up, from
// the closed form in twice a double's precision: the numbers the figure is told in (the CSV,
// the readout). The pen drawn is carried from frame to frame by the design's transforms,
// whose rounding builds up; at the picture's size it never shows. The drawn pen where this
// cannot be worked out (a zero radius).
THomPoint ExactPen();

// Why a roll of a segment of half length L, rolls times over, around a circle of radius R,
// cannot be drawn right: the angle turned is carried in a double, whose last bit grows with
// it, and each step may put the pen off by that much of its arm. Empty while all the steps
// together stay within half a pixel of the largest picture; otherwise the reason and the
// least R that works for this L. For the command line, and for a check before "Setting".
QString RollTooFine(double R, double L, int rolls = 1);

// Where the pen is for segment ends A, B and pen factor P: P·R from A on the perpendicular,
// on the clockwise side of the direction from A to B.
THomPoint PenPoint(THomPoint A, THomPoint B, double P);

// Computes the pending step into stepMatrix, NextStart and NextEnd.
void StepScene(TMatrix3 &stepMatrix);

// Takes the pending step.
void CommitStep();

// Whether the roll goes on after a commit: until the segment has rolled its whole length.
bool RollGoesOn();

// What the plane holds of the scene, for taking it away: the circle, the points the trace
// has been drawn through, each once and in order, the frames left standing (the set-up's and
// each roll's last) and the frame drawn last. It is cleared together with the plane, so
// that it never describes a figure the plane no longer shows; while what is drawn is kept, the
// plane is not cleared, and whoever keeps it takes the record (TakeFigure).
struct TSegmentFrame
{
    THomPoint A, B, Pen;
};
struct TCircleDrawn
{
    THomPoint Centre;
    double Radius = 0;
    TRGB Colour;
};
void StartFigureAfresh();   // the record is emptied
void ClearFigure();         // and the trace goes back to dark green
const std::optional<TCircleDrawn> &CircleDrawn();
const std::vector<THomPoint> &PenPath();
const std::vector<THomPoint> &ExactPenPath();   // the same points, each as ExactPen() had it
const std::vector<TSegmentFrame> &StandingFrames();
const std::optional<TSegmentFrame> &FrameDrawnLast();
void RecordCircle(const TCircleDrawn &circle);
void RecordFrame(const TSegmentFrame &frame);   // the pen point joins the path, unless it is there last
void RecordStandingFrame();                     // the frame drawn last stays on the plane

// How many steps a roll of a segment of half length L takes: counted as the roll counts them,
// adding up its steps, for rolls of up to some millions of steps; beyond, as 2L over a step.
double StepsInRoll(double L);

// The record as it stands, moved out: the plane's record starts afresh.
struct TFigureRecord
{
    std::optional<TCircleDrawn> circle;
    std::vector<THomPoint> path;
    std::vector<THomPoint> exactPath;
    std::vector<TSegmentFrame> standing;
    std::optional<TSegmentFrame> last;
};
TFigureRecord TakeFigure();

// The scene as it stands, kept so that a roll can be run again from where it began: the
// variables above, the state of a roll and of the set-up, and the figure record. A roll only
// adds to the record's path and standing frames, so those are kept as their lengths.
struct TSceneKept
{
    THomPoint centre, lineStart, lineEnd, nextStart, nextEnd, prevPen, curPen;
    double radius = 0, abscLength = 0, penFactor = 0, stepLen = 0, rolled = 0, turnAngle = 0;
    TRGB traceRGB;
    double startAngle = 0, turned = 0, steps = 0;
    bool moved = false, ready = false;
    std::optional<TCircleDrawn> circle;
    std::size_t pathLength = 0, standingCount = 0;
    std::optional<TSegmentFrame> lastFrame;
};
TSceneKept KeepScene();
// The scene as kept; the path and the standing frames are cut back to their kept lengths.
void PutBackScene(const TSceneKept &kept);
