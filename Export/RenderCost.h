#pragma once

// How long a rendering without a window will take, told before it starts from what each of
// its frames draws: a command that would run for hours is refused at once.

#include <QList>
#include <QString>

// One scene of a rendering, whose values set the lines each frame draws and erases.
struct TRenderScene
{
    double L = 9.42, R = 3, P = 0;   // half the segment's length, the radius, the arm in R
};

struct TRenderWork
{
    QList<TRenderScene> scenes;   // each set up, then rolled rolls times
    int rolls = 1;
    double unitsAcross = 40;   // the world window's width: the picture's side spans it
    int side = 550;            // the picture's side in pixels
    bool gif = false;          // a GIF picture a frame, besides the plane's own drawing
};

// The pixels a frame of a scene draws or erases at most: the segment and the pen's arm, both
// erased and drawn again, each no longer than the picture's diagonal once clipped to it, as
// wide as the pen at that side, and the trace's new piece.
double PixelsAFrame(const TRenderScene &scene, double unitsAcross, int side);

// The CPU seconds the work takes, estimated from the program's measured speed: a cost for
// each frame, one for each pixel a frame touches, and one for each pixel of the picture
// (cleared, saved) at the start and the end.
double RenderSeconds(const TRenderWork &work);

// The longest a rendering may take: about ten minutes.
constexpr double MostRenderSeconds = 600;

// The largest side, from 100 up to the work's own, and the largest half length L (every
// scene's L no longer than it) at the work's side, that keep the work within
// MostRenderSeconds; 0 where none does.
int LargestSideThatFits(TRenderWork work);
double LargestLThatFits(TRenderWork work);

// Seconds as the whole minutes a refusal tells, rounded up; beyond any sense, three figures.
QString RenderMinutes(double seconds);
