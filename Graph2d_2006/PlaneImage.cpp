#include "PlaneImage.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    // We paint every pixel we own; nothing underneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(QImage picture)
{
    Picture = std::move(picture);
    resize(Picture.size());
}

void TImage::MarkChanged(const QRect &area)
{
    const QRect view = area & rect();
    if (!view.isEmpty())
        update(view);
}

void TImage::paintEvent(QPaintEvent *event)
{
    // Only the changed rectangles are copied. On a scaled screen each pixel becomes a crisp
    // square: the painter has no smooth-transform hint.
    const QImage &picture = Viewed();
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        const QRect dirty = rect & picture.rect();
        painter.drawImage(dirty, picture, dirty);
        // Anything beyond the picture, for a moment while the control is being resized.
        if (dirty != rect)
            for (const QRect &beyond : QRegion(rect).subtracted(dirty))
                painter.fillRect(beyond, Qt::white);
    }
    if (Overlay)
        Overlay(painter, QRectF(rect()));
}
