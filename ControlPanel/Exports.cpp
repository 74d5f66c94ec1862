#include "Exports.h"
#include "Graph2d_2006.h"
#include "SaveFile.h"
#include "Scene.h"

#include "SvgWriter.h"

#include <QColor>

#include <charconv>

namespace {

void AppendNumber(QByteArray &out, double v)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

// The world mapping without its rounding to whole pixels.
QPointF Plane(THomPoint p)
{
    return QPointF(Draw2D->KX * p.x + Draw2D->QX, Draw2D->QY - Draw2D->KY * p.y);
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
    TSvgWriter svg(size, QStringLiteral("Involute"),
                   QStringLiteral("A segment rolling without slipping around a circle, and its pen's trace"));
    svg.FillRect(QRectF(QPointF(-0.5, -0.5), QSizeF(size)), Qt::white);
    svg.Ellipse(Plane(Centre), Draw2D->KX * Radius, Draw2D->KY * Radius,
                QColor(Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B), 2);

    std::vector<QPointF> trace;
    trace.reserve(PenPath().size());
    for (const THomPoint &p : PenPath())
        trace.push_back(Plane(p));
    svg.Polyline(trace, QColor(0, 100, 0), 1);

    const QColor frameColour(0, 200, 0);
    const auto frame = [&](TSegmentFrame f) {
        const THomPoint pen = PenPoint(f.A, f.B, PenFactor);
        svg.Line(Plane(f.A), Plane(f.B), frameColour, 2);
        svg.Line(Plane(f.A), Plane(pen), frameColour, 2);
    };
    for (const TSegmentFrame &f : StandingFrames())
        frame(f);
    // The segment where it stands now, unless that is where the last frame was left (after
    // a roll, or before one), which is drawn already.
    const TSegmentFrame now{LineStart, LineEnd};
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    if (StandingFrames().empty() || !same(StandingFrames().back().A, now.A) || !same(StandingFrames().back().B, now.B))
        frame(now);
    return svg.Finish();
}

QString WriteSvg(const QString &path)
{
    return SaveFile(path, DrawingSvg());
}
