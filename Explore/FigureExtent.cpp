#include "FigureExtent.h"
#include "Scene.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Step = std::numbers::pi / 20;   // the arc a roll's step rolls

struct TBox
{
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    void Add(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

// The pen's path for arm factor P, and the segment with its arm, at the rolled arc s.
void AddFrame(TBox &box, double R, double L, double P, double s, bool withSegment)
{
    const double theta = s / R, c = std::cos(theta), sn = std::sin(theta);
    const double ax = R * c + s * sn, ay = R * sn - s * c;
    const double arm = R + P * R;
    box.Add(arm * c + s * sn, arm * sn - s * c);
    if (!withSegment)
        return;
    // The second end lies 2L along the tangent's direction (−sin θ, cos θ) from the first.
    box.Add(ax, ay);
    box.Add(ax - 2 * L * sn, ay + 2 * L * c);
}

} // namespace

QRectF FigureExtent(double R, double L, double P)
{
    if (!(R > 0) || !(L > 0) || !std::isfinite(P) || !std::isfinite(2 * L + R * (1 + std::abs(P))))
        return QRectF();
    TBox box;
    box.Add(-R, -R);
    box.Add(R, R);
    // Every frame's pen point, as many as the roll draws; the trace joins them with straight
    // pieces, which stay within the box of their ends.
    const double steps = StepsInRoll(L);
    if (!(steps < 1e7))
        return QRectF();
    const long long last = (long long)steps;
    for (long long k = 0; k <= last; ++k)
        AddFrame(box, R, L, P, double(k) * Step, k == 0 || k == last);
    return QRectF(QPointF(box.left, box.bottom), QPointF(box.right, box.top));
}

TWorldWindow FitWindow(const QRectF &extent, QSize plane, double margin)
{
    const double side = std::max(extent.width(), extent.height());
    const double pad = side > 0 ? margin * side : 1;
    const double w = extent.width() + 2 * pad, h = extent.height() + 2 * pad;
    // The plane's shape decides which of the two fills it; the other is centred.
    const double aspect = double(plane.height()) / double(plane.width());
    const double across = std::max(w, h / aspect);
    const double down = across * aspect;
    const QPointF c = extent.center();
    TWorldWindow window;
    window.x1 = c.x() - across / 2;
    window.x2 = c.x() + across / 2;
    window.y1 = c.y() - down / 2;
    window.y2 = c.y() + down / 2;
    return window;
}

double TurnsOf(double R, double L) { return L / (std::numbers::pi * R); }

double LengthForTurns(double R, double turns) { return std::numbers::pi * R * turns; }

QString LengthTextForTurns(double R, double turns)
{
    return QString::number(LengthForTurns(R, turns), 'g', QLocale::FloatingPointShortest);
}
