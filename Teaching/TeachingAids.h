#pragma once

// The teaching aids drawn with the plane's picture at the size it is shown: the axes and grid
// under the figure, the rolling explained over it. They are never part of the plane's bitmap.

#include "AidCanvas.h"
#include "AidView.h"
#include "Axes.h"
#include "Explain.h"
#include "Legend.h"

class QPainter;

// Where the axes' numbers keep clear of the readout: its box widened to a whole number of
// steps, so that the axes are laid out again when the readout changes corner or grows past a
// step, not at every frame as its numbers change. Empty when the rolling is not explained.
QRectF AxesKeepClear(const TAidView &view);
// The same for the readout's box as the explanation places it.
QRectF AxesKeepClear(const TAidView &view, const QRectF &readout);

// The axes and grid, if the view has them on: drawn once per size and mapping, under the figure.
void DrawAidsUnder(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes, TGlyphMasks *glyphs = nullptr);
// The same with the area the axes' numbers keep clear of already worked out.
void DrawAidsUnder(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes, const QRectF &keepClear,
                   TGlyphMasks *glyphs = nullptr);
// The explanation, if the view has it on: over the figure, repainted where it changes.
void DrawAidsOver(QPainter &painter, const TAidView &view, TGlyphMasks *glyphs = nullptr);
// The same with the explanation and the legend already laid out for this view.
// Glyphs, if given, are kept there from one paint to the next.
void DrawAidsOver(QPainter &painter, const TAidView &view, const TExplanation &explanation, const TLegend &legend,
                  TGlyphMasks *glyphs = nullptr);
