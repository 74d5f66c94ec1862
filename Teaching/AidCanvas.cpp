#include "AidCanvas.h"

#include <QPainter>

#include <algorithm>

namespace {

QPen Stroke(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

TPainterCanvas::TPainterCanvas(QPainter &painter, const QRectF &clip)
    : Painter(painter)
{
    Painter.save();
    Painter.setClipRect(clip, Qt::IntersectClip);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    Painter.setBrush(Qt::NoBrush);
    Showing = Painter.clipRegion();
}

bool TPainterCanvas::Shows(const QRectF &area) const
{
    // A pixel more about it for antialiasing.
    return !area.isEmpty() && Showing.intersects(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

TPainterCanvas::~TPainterCanvas()
{
    Painter.restore();
}

void TPainterCanvas::Line(QPointF from, QPointF to, const QColor &colour, double width)
{
    Painter.setPen(Stroke(colour, width));
    Painter.drawLine(from, to);
}

void TPainterCanvas::Polyline(const QPolygonF &points, const QColor &colour, double width)
{
    Painter.setPen(Stroke(colour, width));
    // A long polyline of which a repaint shows a little, as the highlighted arc about its
    // moving end: only the runs of segments that come near what is shown are stroked, one
    // segment more each side so that every join shown is made as in the whole line. A pixel's
    // coverage comes from the edges about it, so what shows is the same.
    const double reach = width + 2;
    const auto near = [&](qsizetype i) {
        const QRectF around = QRectF(points[i], points[i + 1]).normalized().adjusted(-reach, -reach, reach, reach);
        return Showing.intersects(around.toAlignedRect());
    };
    const qsizetype segments = points.size() - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        if (!near(i))
            continue;
        qsizetype end = i + 1;
        while (end < segments && near(end))
            ++end;
        const qsizetype from = std::max<qsizetype>(0, i - 1), to = std::min(segments, end + 1);
        Painter.drawPolyline(points.constData() + from, int(to - from + 1));
        i = end;
    }
}

void TPainterCanvas::Circle(QPointF centre, double radius, const QColor &colour, double width)
{
    Painter.setPen(Stroke(colour, width));
    Painter.drawEllipse(centre, radius, radius);
}

void TPainterCanvas::Box(const QRectF &box, double corner, const QColor &fill, const QColor &frame, double frameWidth)
{
    // Where a repaint shows only the inside, clear of the frame and the rounded corners (the
    // readout's numbers changing), the box is its fill alone: every pixel there is covered
    // whole.
    const QRect inBox = (Showing & box.toAlignedRect()).boundingRect();
    const double edge = frameWidth / 2 + 1, round = corner + 1;
    if (!inBox.isEmpty() && (box.adjusted(edge, round, -edge, -round).contains(QRectF(inBox))
                             || box.adjusted(round, edge, -round, -edge).contains(QRectF(inBox)))) {
        Painter.fillRect(inBox, fill);
        return;
    }
    Painter.setPen(frameWidth > 0 ? QPen(frame, frameWidth) : QPen(Qt::NoPen));
    Painter.setBrush(fill);
    Painter.drawRoundedRect(box, corner, corner);
    Painter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Text(QPointF at, const QString &text, const QColor &colour, const QFont &font)
{
    Painter.setFont(font);
    Painter.setPen(colour);
    Painter.drawText(at, text);
}
