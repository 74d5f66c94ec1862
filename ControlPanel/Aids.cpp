#include "Aids.h"
#include "ControlPanel.h"
#include "ReadoutAccess.h"
#include "TeachingAids.h"

#include <QAction>
#include <QEvent>
#include <QPointer>

namespace {

bool Axes = false;
bool Explain = false;
bool Keep = false;
bool Held = false;                   // following no frame (HoldAids)
QPointer<TReadoutAccess> Readout;   // the readout for screen readers, on the plane
QList<QRectF> Painted;               // what the explanation covered when last marked
TAidView Last;                       // the view the aids were last marked for

// Keeps the readout for screen readers over the readout's box as the picture is resized.
class TFollowResize : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            AidsFollowScene();
        return QObject::eventFilter(watched, event);
    }
};

void ShowOverlay()
{
    if (!Draw2D)
        return;
    if ((Axes || Explain) && !Held)
        Draw2D->SetOverlay([](QPainter &painter, const QRectF &picture) { DrawAids(painter, AidViewAt(picture)); });
    else
        Draw2D->SetOverlay(nullptr);
    if (Readout && !Explain)
        Readout->hide();
    Painted.clear();
    Last = TAidView();
    AidsFollowScene();
}

TAidScene SceneNow()
{
    TAidScene s;
    s.ready = SceneReady();
    s.centre = QPointF(Centre.x, Centre.y);
    s.radius = Radius;
    s.lineStart = QPointF(LineStart.x, LineStart.y);
    s.lineEnd = QPointF(LineEnd.x, LineEnd.y);
    s.pen = QPointF(CurPen.x, CurPen.y);
    // Set up afresh, the segment has turned nothing yet, whatever the roll before left behind.
    s.turn = RolledSinceSetUp() ? TurnAngle : 0;
    s.rolled = RolledSinceSetUp() ? Rolled : 0;
    return s;
}

// The plane's mapping as the picture was drawn with it (KX, KY, QX and QY, whatever the
// fields say since) at scale times the bitmap's size, a pixel of the picture spanning unit on
// the device, the centre of its pixel (0, 0) at origin.
TAidView MappedView(const QRectF &shown, double unit, QPointF origin, double scale)
{
    TAidView v;
    v.shown = shown;
    v.axes = Axes;
    v.explain = Explain;
    v.pixel = unit;
    v.origin = origin;
    if (!Draw2D)
        return v;
    v.kx = Draw2D->KX * scale;
    v.qx = Draw2D->QX * scale;
    v.ky = Draw2D->KY * scale;
    v.qy = Draw2D->QY * scale;
    v.scene = SceneNow();
    return v;
}

} // namespace

bool AxesShown() { return Axes; }
bool ExplanationShown() { return Explain; }
bool KeepingTraces() { return Keep; }

TAidView AidViewAt(const QRectF &shown)
{
    // The picture is drawn at its own size, f times the bitmap's, with the world mapping
    // scaled by f; one of its pixels spans unit on the device, its centre half a pixel in.
    if (!Draw2D)
        return MappedView(shown, 1, shown.topLeft() + QPointF(0.5, 0.5), 1);
    const double side = Draw2D->PictureRect().width();
    const double unit = side > 0 ? shown.width() / side : 1;
    return MappedView(shown, unit, shown.topLeft() + QPointF(unit / 2, unit / 2), Draw2D->ShownScale());
}

TAidView AidViewOfPixels()
{
    const QSizeF size = Draw2D ? QSizeF(Draw2D->PictureRect().size()) : QSizeF();
    return MappedView(QRectF(QPointF(-0.5, -0.5), size), 1, QPointF(0, 0), Draw2D ? Draw2D->ShownScale() : 1);
}

void AidsFollowScene()
{
    if (!Draw2D || !(Axes || Explain) || Held)
        return;
    const TAidView view = AidViewAt(Draw2D->OverlayRect());
    // A new mapping or a new size moves everything: all of it is repainted.
    if (view.shown != Last.shown || view.kx != Last.kx || view.qx != Last.qx || view.ky != Last.ky
        || view.qy != Last.qy || view.axes != Last.axes || view.explain != Last.explain) {
        Last = view;
        Painted.clear();
        Draw2D->MarkOverlay(view.shown);
    }
    if (!Explain)
        return;
    // Where it was, and where it is now.
    const TExplanation explanation = ExplanationOf(view);
    const QList<QRectF> areas = ExplanationAreas(view, explanation);
    for (const QRectF &area : Painted + areas)
        Draw2D->MarkOverlay(area);
    Painted = areas;
    if (Readout) {
        const QRectF box = explanation.readout;
        Readout->setGeometry(box.toAlignedRect());
        Readout->setVisible(!box.isEmpty());
        Readout->SetValue(view.scene.ready ? ReadoutSpoken(view.scene) : QString());
    }
}

void HoldAids(bool hold)
{
    Held = hold;
    ShowOverlay();
}

void TControl_Panel::AddAidActions()
{
    // Keeping traces draws nothing over the picture: it only changes the next "Setting".
    const auto toggle = [](const char *text, Qt::Key key, bool *flag) {
        return Draw2D->AddMenuToggle(QString::fromUtf8(text), QKeySequence(key), [flag](bool on) {
            *flag = on;
            if (flag != &Keep)
                ShowOverlay();
        }, Draw2D->FullScreenAction);
    };
    Axes = Explain = Keep = Held = false;
    Last = TAidView();
    AxesAction = toggle("Axes and grid", Qt::Key_G, &Axes);
    ExplainAction = toggle("Explain the rolling", Qt::Key_M, &Explain);
    KeepTracesAction = toggle("Keep traces", Qt::Key_K, &Keep);
    Draw2D->AddMenuSeparator(Draw2D->FullScreenAction);

    Readout = new TReadoutAccess(Draw2D->OverlayHost());
    Readout->hide();
    Draw2D->OverlayHost()->installEventFilter(new TFollowResize(Readout));
}
