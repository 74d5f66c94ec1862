/*
 * Draws the teaching aids through a painter in two passes, the axes under the figure and then the
 * explanation and legend over it. Each pass has a short form that works out the readout's place
 * itself and a long form that takes it ready made, so a caller who holds the layout does not
 * compute it twice. The layout cache and the glyph masks belong to the caller.
 */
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
    // At a scale of 1 a readout 100 wide becomes ceil(100 / 48) * 48 = 144, the same for every
    // width above 96 up to 144.
    const double step = 48 * view.Scale();
    QRectF box = readout;
    box.setWidth(std::ceil(readout.width() / step) * step);
    // Grown away from the picture's edge it sits against.
    if (readout.center().x() > view.shown.center().x())
        box.moveRight(readout.right());
    return box;
}

void DrawAidsUnder(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes, TGlyphMasks *glyphs)
{
    if (view.axes)
        DrawAidsUnder(painter, view, axes, AxesKeepClear(view), glyphs);
}

void DrawAidsUnder(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes, const QRectF &keepClear,
                   TGlyphMasks *glyphs)
{
    if (!view.axes)
        return;
    TPainterCanvas canvas(painter, view.shown, glyphs);
    DrawAxes(canvas, view, axes.For(view, keepClear));
}

void DrawAidsOver(QPainter &painter, const TAidView &view, TGlyphMasks *glyphs)
{
    const TExplanation explanation = view.explain ? ExplanationOf(view) : TExplanation();
    DrawAidsOver(painter, view, explanation, LegendOf(view, explanation.readout), glyphs);
}

void DrawAidsOver(QPainter &painter, const TAidView &view, const TExplanation &explanation, const TLegend &legend,
                  TGlyphMasks *glyphs)
{
    TPainterCanvas canvas(painter, view.shown, glyphs);
    if (view.explain)
        DrawExplanation(canvas, view, explanation);
    DrawLegend(canvas, view, legend);
}
