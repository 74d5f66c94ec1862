#include "TeachingAids.h"

void DrawAids(QPainter &painter, const TAidView &view)
{
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    if (view.axes)
        DrawAxes(painter, view, explanation.readout);
    if (view.explain)
        DrawExplanation(painter, view, explanation);
}
