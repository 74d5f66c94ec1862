#include "Exports.h"
#include "Aids.h"
#include "Graph2d_2006.h"
#include "SaveFile.h"
#include "Scene.h"
#include "TeachingAids.h"

#include "SvgWriter.h"

#include <QColor>

#include "FloatText.h"

namespace {

void AppendNumber(QByteArray &out, double v)
{
    char digits[32];
    const auto end = DoubleToChars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

// A world mapping at the size the picture is shown, without its rounding to whole pixels:
// the plane's now, or the one a kept scene was drawn with.
struct TMapping
{
    double kx, ky, qx, qy;
    QPointF operator()(THomPoint p) const { return QPointF(kx * p.x + qx, qy - ky * p.y); }
};

TMapping ShownMapping(double kx, double ky, double qx, double qy)
{
    const double f = Draw2D->ShownScale();
    return TMapping{kx * f, ky * f, qx * f, qy * f};
}

// The circle, the trace and the frames of one scene, as they were drawn.
void DrawScene(TSvgWriter &svg, const TMapping &plane, const std::optional<TCircleDrawn> &circle,
               const std::vector<THomPoint> &path, TRGB traceColour, const std::vector<TSegmentFrame> &frames)
{
    if (circle)
        svg.Ellipse(plane(circle->Centre), plane.kx * circle->Radius, plane.ky * circle->Radius,
                    QColor(circle->Colour.R, circle->Colour.G, circle->Colour.B), Draw2D->ShownPenWidth(2));

    std::vector<QPointF> trace;
    trace.reserve(path.size());
    for (const THomPoint &p : path)
        trace.push_back(plane(p));
    svg.Polyline(trace, QColor(traceColour.R, traceColour.G, traceColour.B), Draw2D->ShownPenWidth(1));

    const QColor frameColour(0, 200, 0);
    const int width = Draw2D->ShownPenWidth(2);
    for (const TSegmentFrame &f : frames) {
        svg.Line(plane(f.A), plane(f.B), frameColour, width);
        svg.Line(plane(f.A), plane(f.Pen), frameColour, width);
    }
}

// The teaching aids drawn into the SVG document.
class TSvgCanvas final : public TAidCanvas
{
public:
    explicit TSvgCanvas(TSvgWriter &svg) : Svg(svg) {}

    void Line(QPointF from, QPointF to, const QColor &colour, double width) override
    {
        Svg.Line(from, to, colour, width, true);
    }
    void Polyline(const QPolygonF &points, const QColor &colour, double width) override
    {
        Svg.Polyline(std::vector<QPointF>(points.begin(), points.end()), colour, width, true);
    }
    void Circle(QPointF centre, double radius, const QColor &colour, double width) override
    {
        Svg.Ellipse(centre, radius, radius, colour, width);
    }
    void Box(const QRectF &box, double, const QColor &fill, const QColor &frame, double frameWidth) override
    {
        Svg.FillRect(box, fill);
        if (frameWidth > 0)
            Svg.Polyline({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()}, frame,
                         frameWidth);
    }
    void Text(QPointF at, const QString &text, const QColor &colour, const QFont &font) override
    {
        Svg.Text(at, text, colour, font.pixelSize());
    }

private:
    TSvgWriter &Svg;
};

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

    // Scenes kept beside this one, each as it was drawn.
    for (const TKeptScene &kept : KeptScenes())
        DrawScene(svg, ShownMapping(kept.kx, kept.ky, kept.qx, kept.qy), kept.circle, kept.path, kept.trace,
                  kept.standing);

    // This scene with the mapping the plane has now: the frames left standing, and the frame
    // drawn last, unless it is the one left standing last (after a roll, or before one),
    // which is drawn already.
    std::vector<TSegmentFrame> frames = StandingFrames();
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    if (const std::optional<TSegmentFrame> &last = FrameDrawnLast())
        if (frames.empty() || !same(frames.back().A, last->A) || !same(frames.back().B, last->B))
            frames.push_back(*last);
    DrawScene(svg, ShownMapping(Draw2D->KX, Draw2D->KY, Draw2D->QX, Draw2D->QY), CircleDrawn(), PenPath(),
              TraceRGB, frames);
    // The teaching aids shown on the plane, each in a group of its own that an editor can
    // delete whole.
    const TAidView view = AidViewOfPixels();
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    TSvgCanvas canvas(svg);
    if (view.axes) {
        svg.BeginGroup(QStringLiteral("axes"));
        DrawAxes(canvas, view, explanation.readout);
        svg.EndGroup();
    }
    if (view.explain) {
        svg.BeginGroup(QStringLiteral("explain"));
        DrawExplanation(canvas, view, explanation);
        svg.EndGroup();
    }
    return svg.Finish();
}

QString WriteSvg(const QString &path)
{
    return SaveFile(path, DrawingSvg());
}
