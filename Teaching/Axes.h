#pragma once

// The x and y axes through the world's origin, with ticks, numbers and a light grid, drawn over
// the picture at the size it is shown. Ticks fall at 1, 2 or 5 × 10^k world units, the
// smallest such step whose numbers stand apart; an axis whose line is off the picture sits at
// the picture's edge.

#include "AidCanvas.h"
#include "AidView.h"

#include <QFont>
#include <QString>

#include <array>
#include <vector>

struct TAxisLabel
{
    QString text;
    QRectF box;        // on the painter's device
};

struct TAxesLayout
{
    double stepX = 0, stepY = 0;        // world units between ticks
    std::vector<double> valuesX, valuesY;   // the ticks on the picture, in world units
    std::vector<double> atX, atY;       // and where they are drawn: device x, device y
    double axisX = 0;                   // device x of the y axis
    double axisY = 0;                   // device y of the x axis
    std::vector<TAxisLabel> labels;     // the numbers and the axes' names; none overlap
    QFont font;
};

// The smallest 1, 2 or 5 × 10^k that is at least minimum (> 0).
double NiceStep(double minimum);
// The step after step in that sequence.
double NextNiceStep(double step);

// A tick's number, with as many decimals as the step needs; steps of a million and more, or
// below a millionth, are written as 2e6 or 5e-8. A minus is the typographic one, U+2212.
QString TickLabel(double value, double step);

// The layout for a view; nothing is placed where keepClear lies (the readout, for one).
TAxesLayout AxesLayout(const TAidView &view, const QRectF &keepClear = QRectF());

// The layout laid out last, kept for the next paint: a roll repaints a little of the picture
// at every frame, and the layout, which measures every number it tries, stays the same for
// the same view.
class TAxesLayoutCache
{
public:
    const TAxesLayout &For(const TAidView &view, const QRectF &keepClear);

private:
    TAxesLayout Layout;
    std::array<double, 16> LaidOutFor{};
};

void DrawAxes(TAidCanvas &canvas, const TAidView &view, const TAxesLayout &layout);
