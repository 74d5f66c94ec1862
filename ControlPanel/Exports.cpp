#include "Exports.h"
#include "Aids.h"
#include "Graph2d_2006.h"
#include "SaveFile.h"
#include "Scene.h"
#include "TeachingAids.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <charconv>
#include <functional>

namespace {

void AppendNumber(QByteArray &out, double v)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

// A world mapping without its rounding to whole pixels: the plane's now, or the one a kept
// scene was drawn with.
struct TMapping
{
    double kx, ky, qx, qy;
    QPointF operator()(THomPoint p) const { return QPointF(kx * p.x + qx, qy - ky * p.y); }
};

TMapping PlaneMapping() { return TMapping{Draw2D->KX, Draw2D->KY, Draw2D->QX, Draw2D->QY}; }

QPen PlanePen(QColor colour, int width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::SquareCap);   // a pixel line covers both of its end pixels
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void DrawSegmentFrame(QPainter &painter, TSegmentFrame frame, const TKeptScene &scene, const TMapping &plane)
{
    const THomPoint pen = PenPointOf(frame.A, frame.B, scene.penFactor, scene.radius, scene.abscLength);
    painter.drawLine(plane(frame.A), plane(frame.B));
    painter.drawLine(plane(frame.A), plane(pen));
}

// The circle, the trace and the frames of one scene.
void DrawScene(QPainter &painter, const TKeptScene &scene, const std::vector<TSegmentFrame> &frames)
{
    const TMapping plane{scene.kx, scene.ky, scene.qx, scene.qy};
    const double radius = scene.radius;
    const TRGB trace = scene.trace;
    const std::vector<THomPoint> &path = scene.path;
    painter.setPen(PlanePen(QColor(Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B), 2));
    painter.drawEllipse(plane(Centre), plane.kx * radius, plane.ky * radius);

    painter.setPen(PlanePen(QColor(trace.R, trace.G, trace.B), 1));
    QPolygonF points;
    points.reserve(qsizetype(path.size()));
    for (const THomPoint &p : path)
        points << plane(p);
    painter.drawPolyline(points);

    painter.setPen(PlanePen(QColor(0, 200, 0), 2));
    for (const TSegmentFrame &frame : frames)
        DrawSegmentFrame(painter, frame, scene, plane);
}

// What a painter draws, as the inside of an SVG group with the given id.
QByteArray SvgGroup(const char *id, QSize size, const std::function<void(QPainter &)> &draw)
{
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setSize(size);
        svg.setViewBox(QRectF(QPointF(-0.5, -0.5), QSizeF(size)));
        QPainter painter(&svg);
        draw(painter);
    }
    // The drawing's own elements lie between the generator's definitions and the end.
    const qsizetype from = out.indexOf("</defs>");
    const qsizetype to = out.lastIndexOf("</svg>");
    if (from < 0 || to < from)
        return QByteArray();
    return QByteArray("<g id=\"") + id + "\">\n" + out.mid(from + 7, to - from - 7).trimmed() + "\n</g>\n";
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
    const QSize size = Draw2D->Bitmap().size();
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

        // Scenes kept beside this one, each as it was drawn.
        for (const TKeptScene &kept : KeptScenes())
            DrawScene(painter, kept, kept.standing);
        // This scene as the plane draws it now, with the mapping it has now.
        const TMapping now = PlaneMapping();
        std::vector<TSegmentFrame> frames = StandingFrames();
        frames.push_back(TSegmentFrame{LineStart, LineEnd});
        DrawScene(painter, TKeptScene{Radius, PenFactor, AbscLength, TraceRGB, now.kx, now.ky, now.qx, now.qy, PenPath(), {}},
                  frames);
    }
    // The generator gives the size in millimetres, which no number of its decimals turns back
    // into exactly 550 pixels (a viewer draws 551); it is given in pixels instead.
    static const QRegularExpression millimetres(QStringLiteral("^<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""),
                                                QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(out);
    text.replace(millimetres, QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()));
    QByteArray drawing = text.toUtf8();

    // The teaching aids shown on the plane, each in a group of its own that an editor can
    // delete whole.
    const TAidView view = AidViewOfPixels();
    QByteArray aids;
    if (view.axes)
        aids += SvgGroup("axes", size, [&](QPainter &p) { DrawAxes(p, view, view.explain ? ReadoutBox(view) : QRectF()); });
    if (view.explain)
        aids += SvgGroup("explain", size, [&](QPainter &p) { DrawExplanation(p, view); });
    if (!aids.isEmpty())
        drawing.insert(drawing.lastIndexOf("</svg>"), aids);
    return drawing;
}

QString WriteSvg(const QString &path)
{
    return SaveFile(path, DrawingSvg());
}
