#pragma once

// What the teaching aids draw from: where the picture is shown, how the world window maps onto
// it, and the rolling scene's live values. Nothing here knows the plane window or the panel, so
// the aids can be drawn at any size, on a window, into an image or into an SVG drawing.

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

// The scene as it stands at the frame shown.
struct TAidScene
{
    bool ready = false;        // a set-up has given the scene its values
    QPointF centre;            // the circle's centre and radius
    double radius = 0;
    QPointF lineStart;         // the segment's first end A and second end B, as drawn
    QPointF lineEnd;
    QPointF pen;               // the pen of the frame drawn last
    double turn = 0;           // φ, the angle turned so far in this roll
    double rolled = 0;         // the arc rolled so far in this roll, R·φ
};

struct TAidView
{
    // Where the picture is shown on the painter's device, and where the world window's corners
    // fall on it: (x1, y2) at world.topLeft(), (x2, y1) at world.bottomRight().
    QRectF shown;
    QRectF world;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The side of one of the picture's pixels on the device; straight lines of the axes are
    // put on the centres of these pixels, as the picture's own lines are. world.topLeft()
    // lies on such a centre.
    double pixel = 1;

    bool axes = false;         // axes and grid
    bool explain = false;      // the rolling explained: contact, equal lengths, readout
    TAidScene scene;

    // Whether the world window maps onto a picture at all.
    bool Mapped() const
    {
        return !shown.isEmpty() && !world.isEmpty() && x1 != x2 && y1 != y2
            && std::isfinite(x2 - x1) && std::isfinite(y2 - y1) && pixel > 0;
    }

    QPointF Map(QPointF w) const
    {
        return QPointF(MapX(w.x()), MapY(w.y()));
    }
    double MapX(double x) const { return world.left() + (x - x1) / (x2 - x1) * world.width(); }
    double MapY(double y) const { return world.top() + (y2 - y) / (y2 - y1) * world.height(); }
    double WorldX(double px) const { return x1 + (px - world.left()) / world.width() * (x2 - x1); }
    double WorldY(double py) const { return y2 - (py - world.top()) / world.height() * (y2 - y1); }

    // Lines and letters grow with the picture: 1 at the plane's own 550 pixels.
    double Scale() const { return std::max(std::min(shown.width(), shown.height()) / 550.0, 0.25); }

    // A coordinate put on the centre of the picture's pixel it falls in, halves to even as the
    // plane rounds.
    double SnapX(double px) const { return world.left() + std::nearbyint((px - world.left()) / pixel) * pixel; }
    double SnapY(double py) const { return world.top() + std::nearbyint((py - world.top()) / pixel) * pixel; }
};
