#include "Axes.h"
#include "AidStyle.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr QChar Minus(0x2212);
constexpr int MostTicks = 400;   // far more than fit; guards against a degenerate mapping

double Decade(double v) { return std::pow(10.0, std::floor(std::log10(v))); }

QFont LabelFont(const TAidView &view)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(std::lround(AidStyle::LabelFont * view.Scale()))));
    return font;
}

// The n-th multiple of a step of 1, 2 or 5 × 10^e as the double nearest that decimal: n·step
// carries the step's own rounding (0.005 is not a double), and 200 · 0.005 need not be 1, so
// a tick meant for 1 would be put beside it. n·m is a whole number and 10^k for k ≤ 22 is
// exact, so one division rounds once, to the nearest double.
double TickValue(double n, double step)
{
    static constexpr double Tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int e = int(std::floor(std::log10(step) + 1e-9));
    if (e >= 0 || e < -22)
        return n * step;
    const double m = std::round(step * Tens[-e]);
    const double whole = n * m;
    if (!(std::abs(whole) < 9007199254740992.0))   // 2^53: beyond, n·m is not exact
        return n * step;
    return whole / Tens[-e];
}

// Whether the multiples of step between two world values, in either order, can be counted
// and told apart: no more than MostTicks of them, and none past 2^52, where n + 1 may round
// to n itself and n·step to its neighbour's value.
bool TicksCountable(double a, double b, double step)
{
    constexpr double Exact = 4503599627370496.0;   // 2^52
    const double first = std::ceil(std::min(a, b) / step), last = std::floor(std::max(a, b) / step);
    return std::abs(first) < Exact && std::abs(last) < Exact && last - first < MostTicks;
}

// Those multiples, in a loop of a count known before it starts; none where they cannot be
// counted.
std::vector<double> TicksBetween(double a, double b, double step)
{
    std::vector<double> values;
    if (!TicksCountable(a, b, step))
        return values;
    const double first = std::ceil(std::min(a, b) / step), last = std::floor(std::max(a, b) / step);
    const int count = int(last - first) + 1;
    for (int i = 0; i < count; ++i) {
        const double n = first + i;
        values.push_back(n == 0 ? 0.0 : TickValue(n, step));
    }
    return values;
}

// Whether ticks a step apart land that far apart on the device, give or take the rounding of
// each to its pixel: far from the origin the mapping itself loses the pixels, and ticks there
// would stand where their numbers are not.
bool ApartAsMapped(const std::vector<double> &at, double gap, double pixel)
{
    for (std::size_t i = 1; i < at.size(); ++i)
        if (!(std::abs(std::abs(at[i] - at[i - 1]) - gap) <= pixel * 1.001))
            return false;
    return true;
}

// The step for one axis: ticks at least minGap pixels apart, and the widest (or tallest) of
// their numbers, with room to spare, fitting between two of them.
double StepFor(double pixelsPerUnit, double from, double to, double minGap, double room,
               const QFontMetricsF &metrics, bool across)
{
    double step = NiceStep(minGap / pixelsPerUnit);
    for (int tries = 0; tries < 60; ++tries, step = NextNiceStep(step)) {
        double needed = metrics.height();
        if (across) {
            needed = 0;
            for (double v : TicksBetween(from, to, step))
                needed = std::max(needed, metrics.horizontalAdvance(TickLabel(v, step)));
        }
        if (step * pixelsPerUnit >= needed + room)
            return step;
    }
    return step;
}

} // namespace

double NiceStep(double minimum)
{
    const double decade = Decade(minimum);
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * decade >= minimum * (1 - 1e-12))
            return m * decade;
    return 10 * decade;
}

double NextNiceStep(double step)
{
    return NiceStep(step * 1.5);
}

QString TickLabel(double value, double step)
{
    if (value == 0)
        return QStringLiteral("0");
    const int k = int(std::floor(std::log10(step) + 1e-9));
    QString text;
    if (step >= 1e-6 && step < 1e6 && std::abs(value) < 1e7) {
        text = QString::number(std::abs(value), 'f', std::max(0, -k));
    } else {
        const int e = int(std::floor(std::log10(std::abs(value)) + 1e-9));
        const double mantissa = std::abs(value) / std::pow(10.0, e);
        text = QString::number(mantissa, 'f', std::max(0, e - k)) + QLatin1Char('e') + QString::number(e).replace(QLatin1Char('-'), Minus);
    }
    return value < 0 ? Minus + text : text;
}

TAxesLayout AxesLayout(const TAidView &view, const QRectF &keepClear)
{
    TAxesLayout layout;
    if (!view.Mapped())
        return layout;
    const double s = view.Scale();
    layout.font = LabelFont(view);
    const QFontMetricsF metrics(layout.font);
    const QRectF &shown = view.shown;

    // The world as far as the picture shows it.
    const double wx1 = view.WorldX(shown.left()), wx2 = view.WorldX(shown.right());
    const double wy1 = view.WorldY(shown.bottom()), wy2 = view.WorldY(shown.top());
    const double ppuX = view.PixelsPerUnitX(), ppuY = view.PixelsPerUnitY();
    const double minGap = 24 * s;
    layout.stepX = StepFor(ppuX, wx1, wx2, minGap, 10 * s, metrics, true);
    layout.stepY = StepFor(ppuY, wy1, wy2, minGap, 6 * s, metrics, false);
    if (!TicksCountable(wx1, wx2, layout.stepX) || !TicksCountable(wy1, wy2, layout.stepY))
        return TAxesLayout();
    // One unit as long down as across: one grid of squares.
    if (std::abs(ppuX / ppuY - 1) < 0.01)
        layout.stepX = layout.stepY = std::max(layout.stepX, layout.stepY);

    // The axes through the origin, or at the picture's edge nearest to it.
    const double left = view.SnapX(shown.left() + view.pixel / 2), right = view.SnapX(shown.right() - view.pixel / 2);
    const double top = view.SnapY(shown.top() + view.pixel / 2), bottom = view.SnapY(shown.bottom() - view.pixel / 2);
    const double originX = view.OnPixelX(0), originY = view.OnPixelY(0);
    layout.axisX = std::clamp(originX, left, right);
    layout.axisY = std::clamp(originY, top, bottom);
    const bool originShown = layout.axisX == originX && layout.axisY == originY;

    for (double v : TicksBetween(wx1, wx2, layout.stepX)) {
        const double at = view.OnPixelX(v);
        if (at >= left && at <= right) {
            layout.valuesX.push_back(v);
            layout.atX.push_back(at);
        }
    }
    for (double v : TicksBetween(wy1, wy2, layout.stepY)) {
        const double at = view.OnPixelY(v);
        if (at >= top && at <= bottom) {
            layout.valuesY.push_back(v);
            layout.atY.push_back(at);
        }
    }

    // Ticks that cannot be told apart make no axes at all, rather than numbers at wrong places.
    if (!ApartAsMapped(layout.atX, layout.stepX * ppuX, view.pixel)
        || !ApartAsMapped(layout.atY, layout.stepY * ppuY, view.pixel))
        return TAxesLayout();

    // Numbers on the picture's side of each axis; a number that would leave the picture, or
    // touch one already placed or the area kept clear, is left out.
    const QRectF inside = shown.adjusted(2 * s, 2 * s, -2 * s, -2 * s);
    const double pad = 1.5 * s;
    const auto place = [&](const QString &text, QRectF box) {
        const QRectF padded = box.adjusted(-pad, -pad, pad, pad);
        if (!inside.contains(padded) || (!keepClear.isNull() && padded.intersects(keepClear)))
            return;
        for (const TAxisLabel &other : layout.labels)
            if (padded.intersects(other.box.adjusted(-pad, -pad, pad, pad)))
                return;
        layout.labels.push_back(TAxisLabel{text, box});
    };
    const double gap = AidStyle::TickHalf * s + 2 * s;
    const double h = metrics.height();
    const bool xBelow = layout.axisY + gap + h <= inside.bottom();
    const bool yLeft = layout.axisX - gap - metrics.horizontalAdvance(QStringLiteral("0000")) >= inside.left();
    if (originShown) {
        const QString zero = QStringLiteral("0");
        const double w = metrics.horizontalAdvance(zero);
        place(zero, QRectF(yLeft ? layout.axisX - gap - w : layout.axisX + gap,
                           xBelow ? layout.axisY + gap : layout.axisY - gap - h, w, h));
    }
    for (std::size_t i = 0; i < layout.valuesX.size(); ++i) {
        if (layout.valuesX[i] == 0 && originShown)
            continue;
        const QString text = TickLabel(layout.valuesX[i], layout.stepX);
        const double w = metrics.horizontalAdvance(text);
        place(text, QRectF(layout.atX[i] - w / 2, xBelow ? layout.axisY + gap : layout.axisY - gap - h, w, h));
    }
    for (std::size_t i = 0; i < layout.valuesY.size(); ++i) {
        if (layout.valuesY[i] == 0 && originShown)
            continue;
        const QString text = TickLabel(layout.valuesY[i], layout.stepY);
        const double w = metrics.horizontalAdvance(text);
        place(text, QRectF(yLeft ? layout.axisX - gap - w : layout.axisX + gap, layout.atY[i] - h / 2, w, h));
    }
    // The axes' names at their growing ends.
    const QString xName = QStringLiteral("x"), yName = QStringLiteral("y");
    const double xw = metrics.horizontalAdvance(xName), yw = metrics.horizontalAdvance(yName);
    const bool xGrowsRight = view.world.kx > 0, yGrowsUp = view.world.ky > 0;
    place(xName, QRectF(xGrowsRight ? right - 4 * s - xw : left + 4 * s,
                        xBelow ? layout.axisY - gap - h : layout.axisY + gap, xw, h));
    place(yName, QRectF(yLeft ? layout.axisX + gap : layout.axisX - gap - yw,
                        yGrowsUp ? top + 4 * s : bottom - 4 * s - h, yw, h));
    return layout;
}

const TAxesLayout &TAxesLayoutCache::For(const TAidView &view, const QRectF &keepClear)
{
    const std::array<double, 16> key{view.world.kx, view.world.qx, view.world.ky, view.world.qy, view.pixel,
                                     view.origin.x(), view.origin.y(),
                                     view.shown.x(), view.shown.y(), view.shown.width(), view.shown.height(),
                                     keepClear.x(), keepClear.y(), keepClear.width(), keepClear.height(),
                                     double(keepClear.isNull())};
    if (key != LaidOutFor || Layout.stepX == 0) {
        Layout = AxesLayout(view, keepClear);
        LaidOutFor = key;
    }
    return Layout;
}

void DrawAxes(TAidCanvas &canvas, const TAidView &view, const TAxesLayout &layout)
{
    if (layout.stepX == 0)
        return;
    const double s = view.Scale();
    const QRectF &shown = view.shown;
    // A straight line one picture pixel wide (more, at a larger picture) centred on a pixel's
    // centre covers whole pixels: crisp at any size.
    const double width = std::max(1.0, view.pixel * std::max(1.0, std::round(s / view.pixel)));

    for (double x : layout.atX)
        if (x != layout.axisX)
            canvas.Line(QPointF(x, shown.top()), QPointF(x, shown.bottom()), AidStyle::Grid(), width);
    for (double y : layout.atY)
        if (y != layout.axisY)
            canvas.Line(QPointF(shown.left(), y), QPointF(shown.right(), y), AidStyle::Grid(), width);

    canvas.Line(QPointF(shown.left(), layout.axisY), QPointF(shown.right(), layout.axisY), AidStyle::Ink(), width);
    canvas.Line(QPointF(layout.axisX, shown.top()), QPointF(layout.axisX, shown.bottom()), AidStyle::Ink(), width);
    const double tick = AidStyle::TickHalf * s;
    for (double x : layout.atX)
        canvas.Line(QPointF(x, layout.axisY - tick), QPointF(x, layout.axisY + tick), AidStyle::Ink(), width);
    for (double y : layout.atY)
        canvas.Line(QPointF(layout.axisX - tick, y), QPointF(layout.axisX + tick, y), AidStyle::Ink(), width);

    const QFontMetricsF metrics(layout.font);
    for (const TAxisLabel &label : layout.labels) {
        canvas.Box(label.box.adjusted(-1.5 * s, 0, 1.5 * s, 0), 2 * s, AidStyle::Backing(), QColor(), 0);
        canvas.Text(QPointF(label.box.left(), label.box.top() + metrics.ascent()), label.text, AidStyle::Ink(), layout.font);
    }
}
