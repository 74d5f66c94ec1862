#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

// A layer under the figure: the figure's pixels stay as they are, and only where the picture
// is its background does the layer show. The layer is opaque, the background with whatever
// lies under the figure already painted on it.

// The picture's pixels in area, where they are the background colour the layer's instead,
// as an RGB32 image of area's size. Fast for the plane's own 24-bit pictures.
QImage PictureOverLayer(const QImage &picture, const QImage &layer, QRgb background, const QRect &area);
