#pragma once

// The kept traces' legend: each scene's trace colour beside its R, L and P, in a box in a
// free corner of the picture, so that a class can tell the traces apart on any copy of it.

#include "AidCanvas.h"
#include "AidView.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One line of the legend, as the legend reads it: "R = 3, L = 9.42, P = 0.5".
QString LegendText(const TLegendEntry &entry);

// The legend's lines say what differs: a value all the entries share is said once, in the
// title ("R = 3, L = 9.42"), and each entry says the rest ("P = 0.5"). With nothing shared,
// or nothing that differs, there is no title and each entry says all.
struct TLegendWords
{
    QString title;
    QStringList lines;
};
TLegendWords LegendWords(const QList<TLegendEntry> &entries);

struct TLegend
{
    QRectF box;               // empty when there is no legend
    QString title;            // above the entries, or empty
    QPointF titleAt;          // the title's baseline
    QStringList lines;        // each entry's text
    QList<QPointF> swatches;  // each entry's swatch starts here, on the painter's device
    QList<QPointF> texts;     // and its text's baseline here
    QString more;             // "+ 212 more": the entries beyond those that fit, or empty
    QPointF moreAt;           // its baseline
};

// The legend's place: the corner, of the four, that keeps clear of keepClear (the readout) and
// covers the fewest of the figure's points; empty when the view has no legend. It holds as
// many entries, from the first, as fit the picture's height, and says how many more there are.
TLegend LegendOf(const TAidView &view, const QRectF &keepClear);

void DrawLegend(TAidCanvas &canvas, const TAidView &view, const TLegend &legend);
