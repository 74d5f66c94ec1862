#pragma once

// The teaching aids, an overlay drawn over the plane's picture at the size it is shown: axes
// and grid, and the rolling explained. They are never part of the plane's bitmap.

#include "AidCanvas.h"
#include "AidView.h"
#include "Axes.h"
#include "Explain.h"
#include "Legend.h"

class QPainter;

// Draws every aid the view has turned on, the axes first, laid out by the cache.
void DrawAids(QPainter &painter, const TAidView &view, TAxesLayoutCache &axes);
