#pragma once

// The program's command line: what it asks for, read without opening a window.

#include "Headless.h"
#include "Lesson.h"

#include <QList>
#include <QString>
#include <QStringList>

class TControl_Panel;
class TTeachingAids;

struct TCommandLine
{
    enum class TKind { Run, Render, Help, Version, BadInput };
    TKind kind = TKind::Run;
    QString text;                        // the help, the version, or what is wrong (one line)
    QList<QPair<TControl_Panel::TField, QString>> fields;   // the panel's fields and their texts
    int speed = 0;                       // the pace, 1 (slowest) ..10 (fastest); 0 leaves the slider
    bool axes = false, explain = false, keepTraces = false;   // teaching aids turned on
    double turns = 0;                    // the turns the roll makes, setting L; 0: L as given
    bool fit = false;                    // the world window fitted to the figure
    TRenderJob job;                      // for Render
    bool lesson = false;                 // the wheels and gears lesson instead of the roll
    TLessonRequest lessonRequest;        // what it shows
    double lessonRadius = 3;             // wheel 1's radius, the circle's R
};

// Reads the arguments, the program's name first. Qt's own options (-platform, -style, ...)
// are let through for the application to take.
TCommandLine ParseCommandLine(const QStringList &arguments);

// The most frames a rendering may take: beyond, it would run for hours.
constexpr double MostFrames = 2e6;

// How many frames the rendering of the panel's scene will take, and the refusal of one that
// takes more than MostFrames, or more time than RefuseSlowRender allows: a line to print
// with exit status 2, or empty.
QString RefuseLongRender(const TControl_Panel &panel, const TRenderJob &job, double *frames);
// The refusal of a rendering whose frames, at its size, would take more than about ten
// minutes: what it would take, the limit, and a smaller size or L that fits; or empty.
QString RefuseSlowRender(const TControl_Panel &panel, const TRenderJob &job);

// The refusal of a rendering whose circle is too small for its segment to be rolled to the
// picture's precision (RollTooFine), for the first scene that is: a line to print with exit
// status 2, or empty.
QString RefuseTooFine(const TControl_Panel &panel, const TRenderJob &job);

// Puts the values into the panel's fields and slider and turns the teaching aids asked for
// on; the upper y is computed as leaving a scale field does. Returns the fault that
// computation raised, or an empty string.
QString FillPanel(TControl_Panel &panel, TTeachingAids &aids, const TCommandLine &line);
