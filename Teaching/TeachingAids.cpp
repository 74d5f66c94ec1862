#include "TeachingAids.h"

void DrawAids(QPainter &painter, const TAidView &view)
{
    if (view.axes)
        DrawAxes(painter, view, view.explain ? ReadoutBox(view) : QRectF());
    if (view.explain)
        DrawExplanation(painter, view);
}
