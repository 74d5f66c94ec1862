#pragma once

// The teaching aids on the plane (drawn by TeachingAids.h): axes and grid, the rolling
// explained, and traces kept side by side. All are off at start; the plane's menu and keys
// G, M and K and the command line turn them on. Here they meet the scene and the plane,
// through the panel's hooks.

#include "AidView.h"
#include "Axes.h"
#include "Explain.h"
#include "GlyphMasks.h"
#include "KeptScenes.h"
#include "Legend.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QAction;
class TControl_Panel;
class TReadoutAccess;

class TTeachingAids : public QObject
{
    Q_OBJECT

public:
    explicit TTeachingAids(TControl_Panel &panel);

    // Checkable items of the plane's menu.
    QAction *AxesAction = nullptr;         // "Axes and grid", G
    QAction *ExplainAction = nullptr;      // "Explain the rolling", M
    QAction *KeepTracesAction = nullptr;   // "Keep traces", K

    bool AxesShown() const { return Axes; }
    bool ExplanationShown() const { return Explain; }
    bool KeepingTraces() const;
    const std::vector<TKeptScene> &KeptScenes() const { return Kept.Scenes(); }
    // The kept scene that the scene on the plane repeats, rolling over it, or -1.
    int KeptSceneRepeated() const { return Kept.Repeated(); }

    // The aids as they would be drawn over the plane's picture shown at `shown` on some
    // device: the plane's world mapping, the scene as it stands, and which aids are on.
    TAidView ViewAt(const QRectF &shown) const;
    // The same over the picture's own pixels, each pixel's centre at whole coordinates (an
    // SVG of the plane).
    TAidView ViewOfPixels() const;

    // After the scene has changed (a frame drawn or erased, a set-up): repaints what the aids
    // show of it and tells screen readers the new readout.
    void FollowScene();

    // While held, the aids follow no frame and paint nothing over the plane: a rendering
    // without a window works them out only for the pictures it writes. Let go, they are
    // brought up to the scene as it stands.
    void Hold(bool hold);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowOverlay();
    // The legend of the traces kept, after the kept scenes or the scene set up have changed.
    void FollowKept();
    TAidView MappedView(const QRectF &shown, double unit, QPointF origin) const;
    // The axes' numbers that move for a new area kept clear: only where they were and go is
    // the layer under the figure painted again.
    void KeepClear(const TAidView &view, const QRectF &clear);

    TControl_Panel &Panel;
    bool Axes = false;
    bool Explain = false;
    bool Held = false;
    QPointer<TReadoutAccess> Readout;   // the readout for screen readers, on the plane
    TAidView Last;                      // the view the aids were last marked for
    // The explanation as last marked, for the scene in that view: what the next frame
    // changes of it is repainted, and paints in between draw it without laying it out again.
    TExplanation Explained;
    TAidView ExplainedFor;
    TLegend Legended;                   // and the legend, where it was last marked
    TAxesLayoutCache AxesCache;
    TGlyphMasks Glyphs;                 // the aids' glyphs as drawn, kept between paints
    QRectF KeptClear;                   // where the axes last kept clear of the readout
    TKeptScenes Kept;
    QList<TLegendEntry> Legend;
    QList<QPointF> Figure;
};

// Adds the aids to the panel's plane: their menu items, and their following of the scene.
// They live as long as the panel.
TTeachingAids *AttachTeachingAids(TControl_Panel &panel);
