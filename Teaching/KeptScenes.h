#pragma once

// Scenes kept side by side on the plane: while traces are kept, each "Setting" leaves the
// scene before on the plane, with its circle, its trace in a colour of its own and the frames
// it left standing (the last is where its segment stood), drawn with the world mapping it had.

#include "Scene.h"
#include "WorldMapping.h"

#include <vector>

struct TKeptScene
{
    double radius = 0, penFactor = 0, abscLength = 0;
    TRGB trace;
    TWorldMapping mapping;
    std::optional<TCircleDrawn> circle;
    std::vector<THomPoint> path;
    std::vector<TSegmentFrame> standing;
    std::vector<THomPoint> exactPath;   // the path's points where the closed form puts them
};

class TKeptScenes
{
public:
    // The scene just set up: its values and the plane's mapping, to keep it by.
    void SetUp(const TWorldMapping &mapping);
    // "Setting" keeps what the plane holds: the scene set up last joins the kept scenes with
    // the plane's record of it, and a new trace takes the next colour of the palette (a scene
    // that drew no trace leaves its colour to the next).
    void Keep();
    // The plane was cleared: nothing is kept, and the next trace is the plane's own colour.
    void Clear();

    const std::vector<TKeptScene> &Scenes() const { return Kept; }
    // The kept scene that the scene set up last repeats (the same R, L, P and world window),
    // or -1. Its trace takes that scene's colour and draws over it, and keeping it adds
    // nothing new: the two are one.
    int Repeated() const { return Repeats; }

private:
    std::vector<TKeptScene> Kept;
    int Repeats = -1;
    int TraceIndex = 0;     // this scene's trace colour in the kept traces' palette
    TKeptScene Current;     // this scene's own values at its set-up
};
