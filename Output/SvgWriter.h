#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QXmlStreamWriter>

#include <vector>

// A small SVG document written as text, the same on every platform: a picture of a given
// size in pixels, whose user units are those pixels shifted by half a pixel, so that a
// pixel's centre falls on whole coordinates as in a bitmap. Numbers are written in the
// shortest form that reads back as the same double.
class TSvgWriter
{
public:
    TSvgWriter(QSize size, const QString &title, const QString &description);

    void BeginGroup(const QString &id);
    void EndGroup();

    // A colour less than opaque is written with its opacity. Lines end square, covering their
    // end pixels as the plane's lines do, or, with flatEnds, exactly at their end points.
    void FillRect(QRectF rect, QColor fill);
    void Ellipse(QPointF centre, double rx, double ry, QColor stroke, double width);
    void Line(QPointF from, QPointF to, QColor stroke, double width, bool flatEnds = false);
    void Polyline(const std::vector<QPointF> &points, QColor stroke, double width, bool flatEnds = false);
    void Text(QPointF at, const QString &text, QColor fill, double pixelSize, const QString &anchor = QString());

    // The finished document.
    QByteArray Finish();

private:
    void Stroke(QColor colour, double width, bool flatEnds = false);
    void Opacity(const QString &attribute, QColor colour);

    QByteArray out;
    QXmlStreamWriter xml;
};

// The shortest decimal form of v that reads back as v.
QString SvgNumber(double v);
