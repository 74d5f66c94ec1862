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

void TImage::paintEvent(QPaintEvent *event)
{
    // Only the changed rectangle is copied. On a scaled screen each pixel becomes a crisp
    // square: the painter has no smooth-transform hint.
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        const QRect dirty = rect & Picture.rect();
        painter.drawImage(dirty, Picture, dirty);
    }
}
