#include "TeachingAids.h"

#include <cmath>

QRectF AxesKeepClear(const TAidView &view)
{
    return view.explain ? AxesKeepClear(view, ExplanationOf(view).readout) : QRectF();
}

QRectF AxesKeepClear(const TAidView &view, const QRectF &readout)
{
    if (readout.isEmpty())
        return readout;
    const double step = 48 * view.Scale();
    QRectF box = readout;
    box.setWidth(std::ceil(readout.width() / step) * step);
    // Grown away from the picture's edge it sits against.
    if (readout.center().x() > view.shown.center().x())
        box.moveRight(readout.right());
    return box;
}

void DrawAidsUnder(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes)
{
    if (!view.axes)
        return;
    TPainterCanvas canvas(painter, view.shown);
    DrawAxes(canvas, view, axes.For(view, AxesKeepClear(view)));
}

void DrawAidsOver(QPainter &painter, const TAidView &view)
{
    TPainterCanvas canvas(painter, view.shown);
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    if (view.explain)
        DrawExplanation(canvas, view, explanation);
    DrawLegend(canvas, view, LegendOf(view, explanation.readout));
}
