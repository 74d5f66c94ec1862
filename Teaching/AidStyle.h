#pragma once

// The aids' colours and sizes, in one place. Sizes are in pixels of the plane at its own 550 ×
// 550 and grow with the picture shown (TAidView::Scale).

#include <QColor>

namespace AidStyle {

// The equal lengths, arc and piece of segment: a blue that stands apart from the circle's red
// and the segment's green for every kind of colour vision.
inline QColor Highlight() { return QColor(0, 114, 178); }
inline QColor Contact() { return QColor(0, 0, 0); }
inline QColor Ink() { return QColor(40, 40, 40); }              // axes, ticks, numbers
inline QColor Grid() { return QColor(40, 90, 160, 48); }        // light, the figure shows through
inline QColor Backing() { return QColor(255, 255, 255, 215); }  // behind numbers and the readout
inline QColor Frame() { return QColor(150, 150, 150); }

constexpr double HighlightWidth = 3;
constexpr double ContactRadius = 4;     // a ring about the contact point
constexpr double ContactWidth = 1.5;
constexpr double TickHalf = 4;
constexpr double LabelFont = 11;
constexpr double ReadoutFont = 12;
constexpr double Margin = 8;
constexpr double BoxCorner = 3;         // the readout's and legend's boxes: their corners' radius
constexpr double FrameWidth = 1;        // and their frames' width

} // namespace AidStyle
