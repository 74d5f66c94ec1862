#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "ReadoutAccess.h"
#include "TeachingAids.h"

#include <QAction>
#include <QEvent>

#include <algorithm>

#include <cmath>

TTeachingAids *AttachTeachingAids(TControl_Panel &panel)
{
    return new TTeachingAids(panel);
}

namespace {

bool SameScene(const TAidScene &a, const TAidScene &b)
{
    return a.ready == b.ready && a.centre == b.centre && a.radius == b.radius && a.lineStart == b.lineStart
        && a.lineEnd == b.lineEnd && a.pen == b.pen && a.turn == b.turn && a.rolled == b.rolled;
}

// The same picture, at the same place, with the same world mapping.
bool SameMapping(const TAidView &a, const TAidView &b)
{
    return a.shown == b.shown && a.pixel == b.pixel && a.origin == b.origin && a.world.kx == b.world.kx
        && a.world.qx == b.world.qx && a.world.ky == b.world.ky && a.world.qy == b.world.qy;
}

// Whether an explanation laid out for one view is the one for the other.
bool SameLayout(const TAidView &a, const TAidView &b)
{
    return SameMapping(a, b) && a.explain == b.explain && SameScene(a.scene, b.scene);
}

} // namespace

TTeachingAids::TTeachingAids(TControl_Panel &panel)
    : QObject(&panel), Panel(panel)
{
    const auto toggle = [](const char *text, Qt::Key key, std::function<void(bool on)> handler) {
        return Draw2D->AddMenuToggle(QString::fromUtf8(text), QKeySequence(key), std::move(handler),
                                     Draw2D->FullScreenAction);
    };
    AxesAction = toggle("Axes and grid", Qt::Key_G, [this](bool on) {
        Axes = on;
        ShowOverlay();
    });
    ExplainAction = toggle("Explain the rolling", Qt::Key_M, [this](bool on) {
        Explain = on;
        ShowOverlay();
    });
    // Keeping traces draws nothing over the picture: it only changes the next "Setting".
    KeepTracesAction = toggle("Keep traces", Qt::Key_K, [this](bool on) { Panel.KeepDrawn = on; });
    Draw2D->AddMenuSeparator(Draw2D->FullScreenAction);

    Readout = new TReadoutAccess(Draw2D->OverlayHost());
    Readout->hide();
    // Keeps the readout for screen readers over the readout's box as the picture is resized.
    Draw2D->OverlayHost()->installEventFilter(this);

    connect(&panel, &TControl_Panel::FrameDrawn, this, &TTeachingAids::FollowScene);
    connect(&panel, &TControl_Panel::SettingEnded, this, &TTeachingAids::FollowScene);
    connect(&panel, &TControl_Panel::SceneSetUp, this, [this] {
        Kept.SetUp(Draw2D->Mapping());
        FollowKept();
    });
    connect(&panel, &TControl_Panel::FigureKeeping, this, [this] {
        Kept.Keep();
        FollowKept();
    });
    connect(&panel, &TControl_Panel::FigureCleared, this, [this] {
        Kept.Clear();
        FollowKept();
    });
}

bool TTeachingAids::KeepingTraces() const { return Panel.KeepDrawn; }

void TTeachingAids::Hold(bool hold)
{
    Held = hold;
    ShowOverlay();
}

bool TTeachingAids::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        FollowScene();
    return QObject::eventFilter(watched, event);
}

void TTeachingAids::ShowOverlay()
{
    if (!Draw2D)
        return;
    // The axes lie under the figure, drawn once per size and mapping; the explanation, which
    // moves with the segment, and the legend over it.
    if (Axes && !Held)
        Draw2D->SetUnderlay([this](QPainter &painter, const QRectF &picture) {
            const TAidView view = ViewAt(picture);
            if (Last.Mapped() && SameMapping(view, Last))
                DrawAidsUnder(painter, view, AxesCache, KeptClear, &Glyphs);
            else
                DrawAidsUnder(painter, view, AxesCache, &Glyphs);
        });
    else
        Draw2D->SetUnderlay(nullptr);
    if ((Explain || !Legend.isEmpty()) && !Held)
        Draw2D->SetOverlay([this](QPainter &painter, const QRectF &picture) {
            const TAidView view = ViewAt(picture);
            if (Explained.shown && SameLayout(view, ExplainedFor))
                DrawAidsOver(painter, view, Explained, Legended, &Glyphs);
            else
                DrawAidsOver(painter, view, &Glyphs);
        });
    else
        Draw2D->SetOverlay(nullptr);
    KeptClear = QRectF();
    if (Readout && !Explain)
        Readout->hide();
    Explained = TExplanation();
    Legended = TLegend();
    Last = TAidView();
    FollowScene();
}

namespace {

constexpr int LegendPointsAScene = 400;   // enough to tell a crowded corner from a free one

// Points of a scene's circle and trace as fractions of the bitmap, drawn with mapping.
void AddFigure(QList<QPointF> &figure, const TWorldMapping &mapping, const TKeptScene &scene, QSizeF bitmap)
{
    const auto add = [&](double x, double y) {
        const QPointF p = mapping(x, y);
        figure << QPointF((p.x() + 0.5) / bitmap.width(), (p.y() + 0.5) / bitmap.height());
    };
    if (scene.circle)
        for (int i = 0; i < 64; ++i)
            add(scene.circle->Centre.x + scene.circle->Radius * std::cos(i * 0.09817477042468103),
                scene.circle->Centre.y + scene.circle->Radius * std::sin(i * 0.09817477042468103));
    const std::size_t stride = scene.path.size() / LegendPointsAScene + 1;
    for (std::size_t i = 0; i < scene.path.size(); i += stride)
        add(scene.path[i].x, scene.path[i].y);
}

} // namespace

void TTeachingAids::FollowKept()
{
    const bool had = !Legend.isEmpty();
    Legend.clear();
    Figure.clear();
    if (!Draw2D)
        return;
    const QSizeF bitmap = Draw2D->Bitmap().size();
    for (const TKeptScene &kept : Kept.Scenes()) {
        // A scene that drew no trace has no colour of its own to tell.
        if (kept.path.size() > 1)
            Legend << TLegendEntry{QColor(kept.trace.R, kept.trace.G, kept.trace.B), kept.radius, kept.abscLength,
                                   kept.penFactor};
        if (!bitmap.isEmpty())
            AddFigure(Figure, kept.mapping, kept, bitmap);
    }
    // With a trace kept, the scene now drawing is named too, in the colour it draws in. Its
    // trace is yet to come: the legend keeps off where its first roll will draw it, the
    // involute's pen at each angle up to 2L/R, so that it stays put as the roll goes on.
    // A scene rolled again over a trace kept is named by that trace's entry.
    const int repeated = Kept.Repeated();
    const bool named = repeated >= 0 && Kept.Scenes()[std::size_t(repeated)].path.size() > 1;
    if (!Legend.isEmpty() && Centre.w == 1 && !named) {
        Legend << TLegendEntry{QColor(TraceRGB.R, TraceRGB.G, TraceRGB.B), Radius, AbscLength, PenFactor};
        TKeptScene now{Radius, PenFactor, AbscLength, TraceRGB, Draw2D->Mapping(), TCircleDrawn{Centre, Radius, TRGB{}}, {}, {}, {}};
        const double R = Radius, d = PenFactor * Radius, last = (2 * AbscLength + 0.16) / Radius;
        if (R > 0 && AbscLength > 0 && std::isfinite(last))
            for (int i = 0; i <= LegendPointsAScene; ++i) {
                const double phi = last * i / LegendPointsAScene;
                now.path.push_back(THomPoint{(R + d) * std::cos(phi) + R * phi * std::sin(phi),
                                             (R + d) * std::sin(phi) - R * phi * std::cos(phi), 1});
            }
        if (!bitmap.isEmpty())
            AddFigure(Figure, Draw2D->Mapping(), now, bitmap);
    }
    if (had || !Legend.isEmpty())
        ShowOverlay();
}

namespace {

TAidScene SceneNow()
{
    TAidScene s;
    s.ready = SceneReady();
    s.centre = QPointF(Centre.x, Centre.y);
    s.radius = Radius;
    s.lineStart = QPointF(LineStart.x, LineStart.y);
    s.lineEnd = QPointF(LineEnd.x, LineEnd.y);
    s.pen = QPointF(CurPen.x, CurPen.y);
    const THomPoint exact = ExactPen();
    s.exactPen = QPointF(exact.x, exact.y);
    // The angle the pen shown belongs to: counted from the set-up, across rolls.
    s.turn = TurnSinceSetUp();
    s.rolled = ArcSinceSetUp();
    return s;
}

} // namespace

// The plane's mapping as the picture was drawn with it (KX, KY, QX and QY, whatever the
// fields say since) at the picture's size, a pixel of the picture spanning unit on the
// device, the centre of its pixel (0, 0) at origin.
TAidView TTeachingAids::MappedView(const QRectF &shown, double unit, QPointF origin) const
{
    TAidView v;
    v.shown = shown;
    v.axes = Axes;
    v.explain = Explain;
    v.pixel = unit;
    v.origin = origin;
    if (!Draw2D)
        return v;
    v.world = Draw2D->ShownMapping();
    v.scene = SceneNow();
    v.legend = Legend;
    v.figure = Figure;
    return v;
}

TAidView TTeachingAids::ViewAt(const QRectF &shown) const
{
    // The picture is drawn at its own size, f times the bitmap's, with the world mapping
    // scaled by f; one of its pixels spans unit on the device, its centre half a pixel in.
    if (!Draw2D)
        return MappedView(shown, 1, shown.topLeft() + QPointF(0.5, 0.5));
    const double side = Draw2D->PictureRect().width();
    const double unit = side > 0 ? shown.width() / side : 1;
    return MappedView(shown, unit, shown.topLeft() + QPointF(unit / 2, unit / 2));
}

TAidView TTeachingAids::ViewOfPixels() const
{
    const QSizeF size = Draw2D ? QSizeF(Draw2D->PictureRect().size()) : QSizeF();
    return MappedView(QRectF(QPointF(-0.5, -0.5), size), 1, QPointF(0, 0));
}

void TTeachingAids::FollowScene()
{
    if (!Draw2D || !(Axes || Explain) || Held)
        return;
    const TAidView view = ViewAt(Draw2D->OverlayRect());
    // A new mapping or a new size moves everything: all of it is repainted.
    if (!SameMapping(view, Last) || view.axes != Last.axes || view.explain != Last.explain) {
        Last = view;
        Explained = TExplanation();
        Legended = TLegend();
        KeptClear = AxesKeepClear(view);
        if (Axes)
            Draw2D->RefreshUnderlay();
        Draw2D->MarkOverlay(view.shown);
    }
    if (!Explain)
        return;
    // A frame is erased with the scene it was drawn with: nothing of the explanation changes.
    if (Explained.shown && SameLayout(view, ExplainedFor))
        return;
    const TExplanation explanation = ExplanationOf(view, Explained);
    // The axes move their numbers out of the readout's way.
    if (Axes)
        KeepClear(view, AxesKeepClear(view, explanation.readout));
    // What changed since the last frame: where it was, and where it is now.
    QList<QRectF> areas = ExplanationChanges(view, Explained, explanation, Glyphs);
    // The legend keeps clear of the readout, and moves with it.
    const TLegend legend = Legended.box.isEmpty() || explanation.readout != Explained.readout
        ? LegendOf(view, explanation.readout) : Legended;
    if (legend.box != Legended.box)
        for (const QRectF &box : {Legended.box, legend.box})
            if (!box.isEmpty())
                areas << box.adjusted(-2, -2, 2, 2);
    Draw2D->MarkOverlay(areas);
    Explained = explanation;
    ExplainedFor = view;
    Legended = legend;
    if (Readout) {
        // Over the box widened to whole steps: resizing a widget repaints what lies under it,
        // and the box's width changes with its numbers' figures.
        const QRectF box = explanation.readout;
        Readout->setGeometry(AxesKeepClear(view, box).toAlignedRect());
        Readout->setVisible(!box.isEmpty());
        Readout->SetValue(view.scene.ready ? ReadoutSpoken(view.scene) : QString());
    }
}

void TTeachingAids::KeepClear(const TAidView &view, const QRectF &clear)
{
    if (clear == KeptClear)
        return;
    const std::vector<TAxisLabel> before = AxesCache.For(view, KeptClear).labels;
    const std::vector<TAxisLabel> &after = AxesCache.For(view, clear).labels;
    KeptClear = clear;
    const auto among = [](const TAxisLabel &label, const std::vector<TAxisLabel> &labels) {
        return std::any_of(labels.begin(), labels.end(), [&](const TAxisLabel &other) {
            return other.box == label.box && other.text == label.text;
        });
    };
    // A number's backing reaches a little past its box, and is drawn antialiased.
    const double s = view.Scale();
    for (const auto &[from, to] : {std::pair(&before, &after), std::pair(&after, &before)})
        for (const TAxisLabel &label : *from)
            if (!among(label, *to))
                Draw2D->RefreshUnderlay(label.box.adjusted(-1.5 * s - 2, -2, 1.5 * s + 2, 2).toAlignedRect());
}
