#pragma once

// Where the teaching aids draw: a painter over the picture (a window, an image), or a vector
// drawing written by whoever exports one. The aids use these few shapes only.

#include "GlyphMasks.h"
#include "StrokeRaster.h"

#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QString>

class QPainter;

class TAidCanvas
{
public:
    virtual ~TAidCanvas() = default;

    // Straight lines end flat, exactly at their end points; polylines turn round.
    virtual void Line(QPointF from, QPointF to, const QColor &colour, double width) = 0;
    virtual void Polyline(const QPolygonF &points, const QColor &colour, double width) = 0;
    virtual void Circle(QPointF centre, double radius, const QColor &colour, double width) = 0;
    // A filled box, its corners rounded where the canvas can, framed when frameWidth > 0.
    virtual void Box(const QRectF &box, double corner, const QColor &fill, const QColor &frame, double frameWidth) = 0;
    // Text in the font's pixel size, its baseline starting at `at`.
    virtual void Text(QPointF at, const QString &text, const QColor &colour, const QFont &font) = 0;

    // Whether anything drawn in that area would show: a repaint of part of a window need not
    // lay out what lies wholly outside it.
    virtual bool Shows(const QRectF &area) const { return !area.isEmpty(); }
};

// The aids drawn antialiased with a painter, clipped to a rectangle (the picture).
class TPainterCanvas final : public TAidCanvas
{
public:
    // Glyphs are kept in masks, if given, between one canvas and the next.
    TPainterCanvas(QPainter &painter, const QRectF &clip, TGlyphMasks *masks = nullptr);
    ~TPainterCanvas() override;

    void Line(QPointF from, QPointF to, const QColor &colour, double width) override;
    void Polyline(const QPolygonF &points, const QColor &colour, double width) override;
    void Circle(QPointF centre, double radius, const QColor &colour, double width) override;
    void Box(const QRectF &box, double corner, const QColor &fill, const QColor &frame, double frameWidth) override;
    void Text(QPointF at, const QString &text, const QColor &colour, const QFont &font) override;
    bool Shows(const QRectF &area) const override;

private:
    QPainter &Painter;
    QRegion Showing;   // the painter's clip, in the painter's coordinates
    // The image the painter draws into, where strokes can be written into its pixels
    // straight (one pixel for one, moved by a whole number of pixels), else null; the
    // painter's origin there, and the clip in its pixels.
    QImage *Pixels = nullptr;
    QPoint Origin;
    QRegion PixelsShowing;
    TStrokeScratch Scratch;
    TGlyphMasks OwnMasks;
    TGlyphMasks *Masks;
};
