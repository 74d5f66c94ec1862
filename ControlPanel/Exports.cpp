#include "Exports.h"
#include "Aids.h"
#include "Graph2d_2006.h"
#include "SaveFile.h"
#include "Scene.h"
#include "TeachingAids.h"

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

// A world mapping without its rounding to whole pixels: the plane's now, or the one a kept
// scene was drawn with.
struct TMapping
{
    double kx, ky, qx, qy;
    QPointF operator()(THomPoint p) const { return QPointF(kx * p.x + qx, qy - ky * p.y); }
};

// The circle, the trace and the frames of one scene, as it was drawn.
void DrawScene(TSvgWriter &svg, const TKeptScene &scene, const std::vector<TSegmentFrame> &frames)
{
    const TMapping plane{scene.kx, scene.ky, scene.qx, scene.qy};
    svg.Ellipse(plane(Centre), plane.kx * scene.radius, plane.ky * scene.radius,
                QColor(Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B), 2);

    std::vector<QPointF> trace;
    trace.reserve(scene.path.size());
    for (const THomPoint &p : scene.path)
        trace.push_back(plane(p));
    svg.Polyline(trace, QColor(scene.trace.R, scene.trace.G, scene.trace.B), 1);

    const QColor frameColour(0, 200, 0);
    for (const TSegmentFrame &f : frames) {
        const THomPoint pen = PenPointOf(f.A, f.B, scene.penFactor, scene.radius, scene.abscLength);
        svg.Line(plane(f.A), plane(f.B), frameColour, 2);
        svg.Line(plane(f.A), plane(pen), frameColour, 2);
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
    const QSize size = Draw2D->Bitmap().size();
    TSvgWriter svg(size, QStringLiteral("Involute"),
                   QStringLiteral("A segment rolling without slipping around a circle, and its pen's trace"));
    svg.FillRect(QRectF(QPointF(-0.5, -0.5), QSizeF(size)), Qt::white);

    // Scenes kept beside this one, each as it was drawn.
    for (const TKeptScene &kept : KeptScenes())
        DrawScene(svg, kept, kept.standing);

    // This scene with the mapping the plane has now: the frames left standing, and the
    // segment where it stands now, unless that is where the last frame was left (after a
    // roll, or before one), which is drawn already.
    std::vector<TSegmentFrame> frames = StandingFrames();
    const TSegmentFrame now{LineStart, LineEnd};
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    if (frames.empty() || !same(frames.back().A, now.A) || !same(frames.back().B, now.B))
        frames.push_back(now);
    DrawScene(svg, TKeptScene{Radius, PenFactor, AbscLength, TraceRGB, Draw2D->KX, Draw2D->KY, Draw2D->QX, Draw2D->QY, PenPath(), {}},
              frames);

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
