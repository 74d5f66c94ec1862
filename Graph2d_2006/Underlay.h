#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

// A layer under the figure: the figure's pixels stay as they are, and only where the picture
// is its background does the layer show. The layer is opaque, the background with whatever
// lies under the figure already painted on it.

// The picture's pixels in area, where they are the background colour the layer's instead,
// written to the top left of out (RGB32, at least area's size). Fast for the plane's own
// 24-bit pictures.
void PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area, QImage &out);
// The same as a new image of area's size.
QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area);
