#pragma once

// The rolling explained, live at every frame: the point where the segment touches the circle,
// the arc rolled so far drawn over the circle and the piece of segment just as long, from the
// contact point back to the point of the segment that touched the circle when the roll began
// (its first end, in a roll that starts from "Setting"), both in one highlight colour; and a
// readout of the turned angle φ, the rolled length R·φ and the pen's position.

#include "AidCanvas.h"
#include "AidView.h"

#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QStringList>

#include <functional>

// Where the segment's line touches the circle: the foot of the perpendicular from the centre.
QPointF ContactPoint(const TAidScene &scene);

// The readout's signs φ, ° and − as the font can show them: each in its own character where
// the font has it, else in letters, "phi", " deg" and "-". A font without them would leave
// a gap or a box in the numbers. has tells whether the font has a character.
struct TReadoutSigns
{
    QString phi = QString(QChar(0x03C6)), degree = QString(QChar(0x00B0)), minus = QString(QChar(0x2212));
    bool operator==(const TReadoutSigns &) const = default;
};
TReadoutSigns SignsIn(const std::function<bool(char32_t)> &has);
TReadoutSigns ReadoutSigns(const QFont &font);

// The readout's lines, rounded for reading: "φ = 57.3° = 1.000 rad", "R·φ = 3.000",
// "pen (x, y) = (4.621, −1.683)"; with signs the font lacks in letters.
QStringList ReadoutLines(const TAidScene &scene, const TReadoutSigns &signs = TReadoutSigns());
// The same for a screen reader, in words.
QString ReadoutSpoken(const TAidScene &scene);

// A number rounded to so many decimals, with a typographic minus and never a minus zero; from
// LargestFixed up, its first four figures and a power of ten ("1.079e13"), so that the
// readout stays a few figures wide however large the angle.
constexpr double LargestFixed = 1e9;
QString RoundedNumber(double v, int decimals);

struct TExplanation
{
    bool shown = false;
    QPointF contact;          // on the painter's device
    // The arc rolled so far, along the circle: the runs of it near the picture, each a
    // polyline that keeps within an eighth of a pixel of the circle however far the view is
    // zoomed.
    QList<QPolygonF> arc;
    // The arc's circle in world units, and the angles it runs between, from the roll's start
    // to the contact point, through points arcStep radians apart, tested for being near the
    // picture arcChunk steps at a time.
    QPointF arcCentre;
    double arcRadius = 0;
    double arcFrom = 0, arcTo = 0, arcStep = 0;
    int arcChunk = 1;
    // From the segment's first end along its line to the contact point, as long as the arc:
    // the part on the segment, and the part past the segment's end (the contact point has
    // rolled off it), drawn dashed. Either may be null.
    QLineF piece;
    QLineF pieceShown;        // the piece's part near the picture
    QLineF beyond;
    QLineF beyondShown;
    QRectF readout;           // the readout's box, in the picture's top left corner
    QStringList lines;
    QList<double> widths;     // each line's, in the font it is written in, from its template
    QStringList templates;    // each line with its digits noughts
    QFont font;
    TReadoutSigns signs;      // as the font shows them
};

// The explanation for a view. Given the one for the frame before, it takes up what it can of
// it rather than look it up again (the font).
TExplanation ExplanationOf(const TAidView &view, const TExplanation &previous = TExplanation());

// Everything the explanation paints, for marking what to repaint when it changes: small
// rectangles along the arc and the piece, about the ring, and the readout, so that a long
// slanted piece does not mark the empty space about it.
QList<QRectF> ExplanationAreas(const TAidView &view, const TExplanation &e);

// What differs between two explanations laid out for the same view, as the scene moves from
// one frame to the next: the areas about the arc's ends, the contact point, the piece of
// segment and the readout's numbers that changed. Everything both cover when they cannot be
// compared. The readout's characters are found where glyphs puts them.
QList<QRectF> ExplanationChanges(const TAidView &view, const TExplanation &was, const TExplanation &is,
                                 TGlyphMasks &glyphs);

// The readout's box alone; the axes keep clear of it.
QRectF ReadoutBox(const TAidView &view);

// Draws the explanation, as ExplanationOf(view) lays it out.
void DrawExplanation(TAidCanvas &canvas, const TAidView &view, const TExplanation &e);
