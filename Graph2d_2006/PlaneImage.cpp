#include "PlaneImage.h"
#include "ShownPicture.h"
#include "Underlay.h"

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

void TImage::ResetUnderlay()
{
    Layer = QImage();
    update();
}

void TImage::ResetUnderlay(const QRect &area)
{
    const QRect part = area & Layer.rect();
    if (Layer.isNull() || Layer.size() != Viewed().size() || !Underlay) {
        ResetUnderlay();
        return;
    }
    if (part.isEmpty())
        return;
    // Clipped, the underlay paints the same pixels there as it would over the whole layer.
    QPainter painter(&Layer);
    painter.setClipRect(part);
    painter.fillRect(part, QColor::fromRgb(Background));
    Underlay(painter, QRectF(Layer.rect()));
    painter.end();
    update(part);
}

const QImage &TImage::UnderlayLayer(QSize size)
{
    if (Layer.size() != size) {
        Layer = NewImage(size, QImage::Format_RGB32);
        Layer.fill(Background);
        if (Underlay && !Layer.isNull()) {
            QPainter painter(&Layer);
            Underlay(painter, QRectF(Layer.rect()));
        }
    }
    return Layer;
}

void TImage::paintEvent(QPaintEvent *event)
{
    // Only the changed rectangles are copied. On a scaled screen each pixel becomes a crisp
    // square: the painter has no smooth-transform hint.
    const QImage &picture = Viewed();
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        const QRect dirty = rect & picture.rect();
        if (Underlay && !dirty.isEmpty()) {
            // Into one buffer kept between paints: a fresh one would cost its memory's first
            // touch at every paint.
            if (Scratch.width() < dirty.width() || Scratch.height() < dirty.height())
                Scratch = QImage(Scratch.size().expandedTo(dirty.size()), QImage::Format_RGB32);
            PictureOverLayer(picture, UnderlayLayer(picture.size()), Background, dirty, Scratch);
            painter.drawImage(dirty.topLeft(), Scratch, QRect(QPoint(0, 0), dirty.size()));
        }
        else
            painter.drawImage(dirty, picture, dirty);
        // Anything beyond the picture, for a moment while the control is being resized.
        if (dirty != rect)
            for (const QRect &beyond : QRegion(rect).subtracted(dirty))
                painter.fillRect(beyond, Qt::white);
    }
    // Clipped to what is repainted, as it would be anyway, so that the overlay can tell.
    if (Overlay) {
        painter.setClipRegion(event->region());
        Overlay(painter, QRectF(rect()));
    }
}
