#pragma once

// The figure rendered without a display: "Setting", then whole rolls at full speed through
// the panel's own commands, then the files.

#include <QList>
#include <QRgb>
#include <QString>

class TControl_Panel;

struct TRenderJob
{
    QString png, svg, csv, gif;   // the files to write; empty: not wanted
    int rolls = 1;                // 0 renders the set-up alone
    int size = 550;               // the picture's side, as the plane shows it at that size
};

// Runs the job on the panel as its fields stand. A fault is printed to stderr and no file is
// written. Returns the program's exit status: 0 when every file was written, 1 otherwise.
int RenderHeadless(TControl_Panel &panel, const TRenderJob &job);

// Every colour the plane can show: the background, the trace, and what the not-xor pen
// makes of them with the circle's red and the frames' green, drawn once or many times over.
QList<QRgb> PlaneColours();
