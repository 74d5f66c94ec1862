#pragma once

#include <QLineF>
#include <QRect>
#include <QRectF>

// Cuts a line down to the part of it that lies inside rect, edges included (Liang–Barsky).
// Returns false, leaving line as it was, when no part of it is inside. The ends may lie
// anywhere in the 32-bit pixel range: doubles hold them and their differences exactly.
bool ClipLine(QLineF &line, const QRectF &rect);

// The areas of an image that a line from a to b, drawn with margin pixels to spare around
// it, may have changed: only its part on the image, in up to MostLineAreas pieces along it,
// since a long slanted line's bounding box is mostly empty and every pixel marked is
// converted and sent to the screen. Returns how many areas it wrote; they may reach past the
// image by the margin.
constexpr int MostLineAreas = 16;
int LineAreas(QPoint a, QPoint b, int margin, QSize image, QRect (&areas)[MostLineAreas]);
