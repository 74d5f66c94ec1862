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

// The world mapping at the size the picture is shown, without its rounding to whole pixels.
QPointF Plane(THomPoint p)
{
    return Draw2D->WorldToShown(p.x, p.y);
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
    TSvgWriter svg(size, QStringLiteral("Involute"),
                   QStringLiteral("A segment rolling without slipping around a circle, and its pen's trace"));
    svg.FillRect(QRectF(QPointF(-0.5, -0.5), QSizeF(size)), Qt::white);
    if (const std::optional<TCircleDrawn> &circle = CircleDrawn())
        svg.Ellipse(Plane(circle->Centre), Draw2D->KX * Draw2D->ShownScale() * circle->Radius,
                    Draw2D->KY * Draw2D->ShownScale() * circle->Radius,
                    QColor(circle->Colour.R, circle->Colour.G, circle->Colour.B), Draw2D->ShownPenWidth(2));

    std::vector<QPointF> trace;
    trace.reserve(PenPath().size());
    for (const THomPoint &p : PenPath())
        trace.push_back(Plane(p));
    svg.Polyline(trace, QColor(0, 100, 0), Draw2D->ShownPenWidth(1));

    const QColor frameColour(0, 200, 0);
    const auto frame = [&](const TSegmentFrame &f) {
        const int width = Draw2D->ShownPenWidth(2);
        svg.Line(Plane(f.A), Plane(f.B), frameColour, width);
        svg.Line(Plane(f.A), Plane(f.Pen), frameColour, width);
    };
    for (const TSegmentFrame &f : StandingFrames())
        frame(f);
    // The frame drawn last, unless it is the one left standing last (after a roll, or
    // before one), which is drawn already.
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    if (const std::optional<TSegmentFrame> &last = FrameDrawnLast())
        if (StandingFrames().empty() || !same(StandingFrames().back().A, last->A)
            || !same(StandingFrames().back().B, last->B))
            frame(*last);
    return svg.Finish();
}

QString WriteSvg(const QString &path)
{
    return SaveFile(path, DrawingSvg());
}
