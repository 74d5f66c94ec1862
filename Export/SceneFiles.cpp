#include "SceneFiles.h"
#include "AidsOnPlane.h"
#include "Graph2d_2006.h"
#include "PlaneColours.h"
#include "SaveFile.h"
#include "Scene.h"
#include "ShortestNumber.h"
#include "SvgWriter.h"
#include "TeachingAids.h"

#include <QColor>

namespace {

// The circle, the trace and the frames of one scene, as they were drawn, with a world mapping
// at the size the picture is shown: the plane's now, or the one a kept scene was drawn with.
void DrawScene(TSvgWriter &svg, const TWorldMapping &plane, const std::optional<TCircleDrawn> &circle,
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

    const QColor frameColour(FrameColour.R, FrameColour.G, FrameColour.B);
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

namespace {

// A path's rows, each starting with prefix.
void AppendPath(QByteArray &out, const QByteArray &prefix, const std::vector<THomPoint> &path)
{
    out.reserve(out.size() + qsizetype(path.size()) * (48 + prefix.size()));
    qsizetype index = 0;
    for (const THomPoint &p : path) {
        out.append(prefix).append(QByteArray::number(index++)).append(',');
        out.append(ShortestNumber(p.x)).append(',');
        out.append(ShortestNumber(p.y)).append('\n');
    }
}

} // namespace

QByteArray PenPathCsv(const TTeachingAids *aids)
{
    std::vector<const TKeptScene *> traced;
    if (aids)
        for (const TKeptScene &kept : aids->KeptScenes())
            if (kept.path.size() > 1)
                traced.push_back(&kept);
    if (traced.empty()) {
        QByteArray out("point,x,y\n");
        AppendPath(out, QByteArray(), ExactPenPath());
        return out;
    }
    // Traces kept side by side: every one, numbered as the legend lists them, the scene now
    // on the plane last.
    QByteArray out("scene,R,L,P,point,x,y\n");
    const auto prefix = [](int scene, double R, double L, double P) {
        return QByteArray::number(scene) + ',' + ShortestNumber(R) + ',' + ShortestNumber(L) + ',' + ShortestNumber(P) + ',';
    };
    // A scene rolled again over one kept is that one: its rows once, as far as either went.
    const int repeated = aids->KeptSceneRepeated();
    const TKeptScene *again = repeated >= 0 ? &aids->KeptScenes()[std::size_t(repeated)] : nullptr;
    int scene = 0;
    bool merged = false;
    for (const TKeptScene *kept : traced) {
        ++scene;
        const bool further = kept == again && ExactPenPath().size() > kept->exactPath.size();
        merged |= kept == again;
        AppendPath(out, prefix(scene, kept->radius, kept->abscLength, kept->penFactor),
                   further ? ExactPenPath() : kept->exactPath);
    }
    if (!merged)
        AppendPath(out, prefix(scene + 1, Radius, AbscLength, PenFactor), ExactPenPath());
    return out;
}

QString WriteCsv(const QString &path, const TTeachingAids *aids)
{
    return SaveFile(path, PenPathCsv(aids));
}

QByteArray DrawingSvg(const TTeachingAids *aids)
{
    const QSize size = Draw2D->PictureRect().size();
    TSvgWriter svg(size, QStringLiteral("Involute"),
                   QStringLiteral("A segment rolling without slipping around a circle, and its pen's trace"));
    svg.FillRect(QRectF(QPointF(-0.5, -0.5), QSizeF(size)), QColor(PlaneBackground.R, PlaneBackground.G, PlaneBackground.B));

    // The axes and grid lie under the figure, as on the plane, in a group an editor can delete whole.
    if (aids && aids->AxesShown()) {
        const TAidView view = aids->ViewOfPixels();
        TSvgCanvas canvas(svg);
        svg.BeginGroup(QStringLiteral("axes"));
        DrawAxes(canvas, view, AxesLayout(view, AxesKeepClear(view)));
        svg.EndGroup();
    }

    // Scenes kept beside this one, each as it was drawn.
    const double f = Draw2D->ShownScale();
    if (aids)
        for (const TKeptScene &kept : aids->KeptScenes())
            DrawScene(svg, kept.mapping.Scaled(f), kept.circle, kept.path, kept.trace, kept.standing);

    // This scene with the mapping the plane has now: the frames left standing, and the frame
    // drawn last, unless it is the one left standing last (after a roll, or before one),
    // which is drawn already.
    std::vector<TSegmentFrame> frames = StandingFrames();
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    if (const std::optional<TSegmentFrame> &last = FrameDrawnLast())
        if (frames.empty() || !same(frames.back().A, last->A) || !same(frames.back().B, last->B))
            frames.push_back(*last);
    DrawScene(svg, Draw2D->ShownMapping(), CircleDrawn(), PenPath(), TraceRGB, frames);
    if (!aids)
        return svg.Finish();
    // The explanation shown over the plane, in a group of its own.
    const TAidView view = aids->ViewOfPixels();
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    TSvgCanvas canvas(svg);
    if (view.explain) {
        svg.BeginGroup(QStringLiteral("explain"));
        DrawExplanation(canvas, view, explanation);
        svg.EndGroup();
    }
    if (const TLegend legend = LegendOf(view, explanation.readout); !legend.box.isEmpty()) {
        svg.BeginGroup(QStringLiteral("legend"));
        DrawLegend(canvas, view, legend);
        svg.EndGroup();
    }
    return svg.Finish();
}

QString WriteSvg(const QString &path, const TTeachingAids *aids)
{
    return SaveFile(path, DrawingSvg(aids));
}
