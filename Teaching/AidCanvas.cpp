#include "AidCanvas.h"

#include <QPainter>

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
    Painter.drawPolyline(points);
}

void TPainterCanvas::Circle(QPointF centre, double radius, const QColor &colour, double width)
{
    Painter.setPen(Stroke(colour, width));
    Painter.drawEllipse(centre, radius, radius);
}

void TPainterCanvas::Box(const QRectF &box, double corner, const QColor &fill, const QColor &frame, double frameWidth)
{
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
