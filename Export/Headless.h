#pragma once

// The figure rendered without a display: "Setting", then whole rolls at full speed through
// the panel's own commands, then the files.

#include "ControlPanel.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <functional>

class TSaveStream;
class TTeachingAids;

struct TRenderJob
{
    QString png, svg, csv, gif;   // the files to write; empty: not wanted
    int rolls = 1;                // 0 renders the set-up alone
    int size = 550;               // the picture's side, as the plane shows it at that size;
                                  // 0 leaves the picture as the plane shows it now
    int height = 0;               // a picture of size × height; 0: a square
    // Told the number of frames rendered so far after each one, for a long job's progress,
    // and once more with finished set when the rendering is over, before anything is printed.
    std::function<void(qint64 frames, bool finished)> progress;
    // With traces kept side by side: after the first scene's rolls, for each further scene,
    // the fields it changes and their texts; then "Setting" and its rolls again.
    QList<QList<QPair<TControl_Panel::TField, QString>>> laterScenes;
};

// Runs the job on the panel as its fields stand. A fault is printed to stderr and no file is
// written. Returns the program's exit status: 0 when every file was written, 1 otherwise.
// The GIF goes to its file as it is made, and takes its place only once it is whole.
// The SVG shows what the aids show, if there are any.
int RenderHeadless(TControl_Panel &panel, TTeachingAids *aids, const TRenderJob &job);

// How the rolls of a job ended: empty faults when they were done.
struct TRolled
{
    QString doing;        // what the fault stopped: "set up the scene" or "roll"
    QString fault;        // the first fault met, its message as a box would show it
    QString gifFailure;   // the GIF that could not be finished, with the file's name and why
    qint64 frames = 0;
};

// The job's scenes on the panel as its fields stand, at full speed without waiting for ticks:
// "Setting" and job.rolls rolls, then the same for each later scene, as the buttons would do
// them. With gifFile, every frame goes as a picture into a GIF written to it, with the
// slider's delays and the last picture held 2 s, and the aids drawn over it as they are shown;
// finished when the rolls end without a fault, committed by the caller. Faults are caught
// and returned, not reported.
TRolled RollWithoutTicks(TControl_Panel &panel, TTeachingAids *aids, const TRenderJob &job, TSaveStream *gifFile);

// How many frames a job of rolls rolls with half length L renders: the set-up's picture,
// then for each roll one a step and its final picture. The GIF has one picture a frame.
double FramesToRender(double L, int rolls);

// Every colour the plane can show: the background, the trace, and what the not-xor pen
// makes of them with the circle's red and the frames' green, drawn once or many times over;
// with keptTraces, the kept traces' colours too.
QList<QRgb> PlaneColours(bool keptTraces = false);
// The GIF's palette: the plane's colours, and with the aids or kept traces (whose legend is
// an aid) the colours the aids draw in, with their edges' blends over white.
QList<QRgb> GifColours(bool keptTraces, bool aids);

// A file that could not be written (SaveFile's report), told on stderr as every other
// message of the command line is.
void PrintFileFailure(const QString &failure);

// A fault of a headless run as one line that says what could not be done ("set up the
// scene", "roll") with the values read from the panel's fields, then the fault itself.
QString HeadlessFault(const TControl_Panel &panel, const QString &doing, const QString &fault);
