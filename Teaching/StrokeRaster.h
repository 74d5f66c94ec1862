#pragma once

// Antialiased strokes, boxes and coverage masks written straight into a 32-bit image's
// pixels. A pixel's coverage is worked out from where its centre lies alone, so a repaint of
// part of the image gives exactly the pixels that drawing the whole gives there, and costs
// what the pixels drawn cost, not what the whole shape does. Each colour is blended as
// "source over", rounded to the nearest level. Coordinates are the image's pixels, a pixel's
// centre at +0.5.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>

#include <span>
#include <vector>

// A segment of a polyline being drawn. Each end is free and flat, joined to the next mitred
// (each segment covers its side of the line halving the turn), or joined round where the
// turn is sharp.
struct TStrokeSegment
{
    enum class TEnd { Flat, Mitre, Round };

    double ax, ay, bx, by;   // its ends
    double ux, uy;           // the unit vector from a to b
    double length;
    TEnd atA, atB;
    double mx, my, nx, ny;   // at a mitre, the two directions summed: a's side, b's
    QRect reach;             // the pixels it can cover
};

// Whether an image's pixels can be drawn into so: 32-bit, opaque or premultiplied.
bool StrokableImage(const QImage &image);

// Memory a polyline's drawing needs, kept between calls so that a frame's strokes do not
// allocate.
struct TStrokeScratch
{
    std::vector<TStrokeSegment> near;
    std::vector<float> coverage;
    std::vector<QPoint> spans;
    std::vector<const TStrokeSegment *> here;
};

// A polyline width pixels wide, its two ends flat at its first and last points unless it
// ends where it began; its corners mitred, but round where it turns by more than a right
// angle. Only the pixels in clip are drawn.
void StrokePolyline(QImage &image, const QRegion &clip, const QPointF *points, qsizetype count, double width,
                    const QColor &colour, TStrokeScratch &scratch);

// A circle's outline width pixels wide.
void StrokeCircle(QImage &image, const QRegion &clip, QPointF centre, double radius, double width,
                  const QColor &colour);

// A box filled, its corners rounded by corner, and framed frameWidth wide about its outline
// when frameWidth > 0: the frame over the fill.
void FillRoundedBox(QImage &image, const QRegion &clip, const QRectF &box, double corner, const QColor &fill,
                    const QColor &frame, double frameWidth);

// An 8-bit coverage image (Format_Alpha8, one byte a pixel) with its first pixel at `at`.
struct TCoverageAt
{
    QPoint at;
    const QImage *coverage;
};

// A colour put over the pixels as much as each coverage image tells, within clip.
void PutCoverage(QImage &image, std::span<const QRect> clip, std::span<const TCoverageAt> masks, const QColor &colour);
