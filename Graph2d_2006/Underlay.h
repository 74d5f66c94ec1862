#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// A layer under the figure: the figure's pixels stay as they are, and only where the picture
// is its background does the layer show. The layer is opaque, the background with whatever
// lies under the figure already painted on it.

// The picture's pixels in area, where they are the background colour the layer's instead,
// written to out (32-bit, opaque) with area's top left at to; out must hold area there.
// Fast for the plane's own 24-bit pictures.
void PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area, QImage &out,
                      QPoint to = QPoint(0, 0));
// The same as a new image of area's size; null without the memory for it.
QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area);
