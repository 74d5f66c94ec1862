#include "Exports.h"
#include "Graph2d_2006.h"
#include "SaveFile.h"
#include "Scene.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <charconv>

namespace {

void AppendNumber(QByteArray &out, double v)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

// The world mapping at the size the picture is shown, without its rounding to whole pixels.
QPointF Plane(THomPoint p)
{
    return Draw2D->WorldToShown(p.x, p.y);
}

// The plane's pen of this width, as wide as the picture shown draws it.
QPen PlanePen(QColor colour, int width)
{
    QPen pen(colour, Draw2D->ShownPenWidth(width));
    pen.setCapStyle(Qt::SquareCap);   // a pixel line covers both of its end pixels
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void DrawSegmentFrame(QPainter &painter, TSegmentFrame frame)
{
    const THomPoint pen = PenPoint(frame.A, frame.B, PenFactor);
    painter.drawLine(Plane(frame.A), Plane(frame.B));
    painter.drawLine(Plane(frame.A), Plane(pen));
}

} // namespace

QByteArray PenPathCsv()
{
    QByteArray out("point,x,y\n");
    out.reserve(out.size() + qsizetype(PenPath().size()) * 48);
    qsizetype index = 0;
    for (const THomPoint &p : PenPath()) {
        out.append(QByteArray::number(index++)).append(',');
        AppendNumber(out, p.x);
        out.append(',');
        AppendNumber(out, p.y);
        out.append('\n');
    }
    return out;
}

QString WriteCsv(const QString &path)
{
    return SaveFile(path, PenPathCsv());
}

QByteArray DrawingSvg()
{
    const QSize size = Draw2D->PictureRect().size();
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setSize(size);
        svg.setViewBox(QRectF(QPointF(-0.5, -0.5), QSizeF(size)));
        svg.setTitle(QStringLiteral("Involute"));
        svg.setDescription(QStringLiteral("A segment rolling without slipping around a circle, and its pen's trace"));
        QPainter painter(&svg);
        painter.fillRect(QRectF(QPointF(-0.5, -0.5), QSizeF(size)), Qt::white);
        painter.setBrush(Qt::NoBrush);

        painter.setPen(PlanePen(QColor(Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B), 2));
        painter.drawEllipse(Plane(Centre), Draw2D->KX * Draw2D->ShownScale() * Radius,
                            Draw2D->KY * Draw2D->ShownScale() * Radius);

        painter.setPen(PlanePen(QColor(0, 100, 0), 1));
        QPolygonF trace;
        trace.reserve(qsizetype(PenPath().size()));
        for (const THomPoint &p : PenPath())
            trace << Plane(p);
        painter.drawPolyline(trace);

        painter.setPen(PlanePen(QColor(0, 200, 0), 2));
        for (const TSegmentFrame &frame : StandingFrames())
            DrawSegmentFrame(painter, frame);
        DrawSegmentFrame(painter, TSegmentFrame{LineStart, LineEnd});
    }
    // The generator gives the size in millimetres, which no number of its decimals turns back
    // into exactly 550 pixels (a viewer draws 551); it is given in pixels instead.
    static const QRegularExpression millimetres(QStringLiteral("^<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""),
                                                QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(out);
    text.replace(millimetres, QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()));
    return text.toUtf8();
}

QString WriteSvg(const QString &path)
{
    return SaveFile(path, DrawingSvg());
}
