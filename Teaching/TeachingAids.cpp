#include "TeachingAids.h"

void DrawAids(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes)
{
    TPainterCanvas canvas(painter, view.shown);
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    if (view.axes)
        DrawAxes(canvas, view, axes.For(view, explanation.readout));
    if (view.explain)
        DrawExplanation(canvas, view, explanation);
    DrawLegend(canvas, view, LegendOf(view, explanation.readout));
}
