#pragma once

// What the teaching aids draw from: where the picture is shown, how the world maps onto it,
// and the rolling scene's live values. Nothing here knows the plane window or the panel, so
// the aids can be drawn at any size, on a window, into an image or into an SVG drawing.

#include "WorldMapping.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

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
    QPointF exactPen;          // the same pen where the closed form puts it, as it is told
    double turn = 0;           // φ, the angle turned since the set-up, over every roll
    double rolled = 0;         // the arc rolled since the set-up, R·φ
};

// A kept trace, as the legend names it.
struct TLegendEntry
{
    QColor colour;
    double radius = 0, halfLength = 0, penFactor = 0;
};

struct TAidView
{
    QRectF shown;              // where the picture is shown on the painter's device

    // The world mapping in the picture's own pixels, exactly as the picture is drawn. One
    // picture pixel spans `pixel` on the device, and the centre of the picture's pixel (0, 0)
    // lies at `origin`.
    TWorldMapping world;
    double pixel = 1;
    QPointF origin;

    bool axes = false;         // axes and grid
    bool explain = false;      // the rolling explained: contact, equal lengths, readout
    TAidScene scene;
    // Traces kept side by side, each in its colour, and points of the figure the legend keeps
    // off, as fractions of the picture's width and height; no entries, no legend.
    QList<TLegendEntry> legend;
    QList<QPointF> figure;
    QPointF OnShown(QPointF fraction) const
    {
        return shown.topLeft() + QPointF(fraction.x() * shown.width(), fraction.y() * shown.height());
    }

    // Whether the world maps onto a picture at all.
    bool Mapped() const
    {
        return !shown.isEmpty() && world.kx != 0 && world.ky != 0 && std::isfinite(world.kx)
            && std::isfinite(world.ky) && std::isfinite(world.qx) && std::isfinite(world.qy) && pixel > 0;
    }

    double PictureX(double x) const { return world.Column(x); }
    double PictureY(double y) const { return world.Row(y); }
    double MapX(double x) const { return origin.x() + PictureX(x) * pixel; }
    double MapY(double y) const { return origin.y() + PictureY(y) * pixel; }
    QPointF Map(QPointF w) const { return QPointF(MapX(w.x()), MapY(w.y())); }
    double WorldX(double px) const { return ((px - origin.x()) / pixel - world.qx) / world.kx; }
    double WorldY(double py) const { return (world.qy - (py - origin.y()) / pixel) / world.ky; }
    double PixelsPerUnitX() const { return std::abs(world.kx) * pixel; }
    double PixelsPerUnitY() const { return std::abs(world.ky) * pixel; }

    // Where the picture draws a world coordinate: on the centre of the pixel it rounds to,
    // halves to even, as the plane rounds.
    double OnPixelX(double x) const { return origin.x() + std::nearbyint(PictureX(x)) * pixel; }
    double OnPixelY(double y) const { return origin.y() + std::nearbyint(PictureY(y)) * pixel; }
    // A device coordinate moved to the centre of the picture's pixel it falls in.
    double SnapX(double px) const { return origin.x() + std::nearbyint((px - origin.x()) / pixel) * pixel; }
    double SnapY(double py) const { return origin.y() + std::nearbyint((py - origin.y()) / pixel) * pixel; }

    // Lines and letters grow with the picture: 1 at the plane's own 550 pixels.
    double Scale() const
    {
        const double side = std::fmin(shown.width(), shown.height()) / 550.0;
        return side > 0.25 ? side : 0.25;
    }
};
