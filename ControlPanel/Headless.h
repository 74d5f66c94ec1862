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
    // With traces kept side by side: after the first scene's rolls, for each further scene,
    // the fields it changes by name and their texts; then "Setting" and its rolls again.
    QList<QList<QPair<QString, QString>>> laterScenes;
};

// Runs the job on the panel as its fields stand. A fault is printed to stderr and no file is
// written. Returns the program's exit status: 0 when every file was written, 1 otherwise.
int RenderHeadless(TControl_Panel &panel, const TRenderJob &job);

// Every colour the plane can show: the background, the trace, and what the not-xor pen
// makes of them with the circle's red and the frames' green, drawn once or many times over;
// with keptTraces, the kept traces' colours too.
QList<QRgb> PlaneColours(bool keptTraces = false);
