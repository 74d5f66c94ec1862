#include "PlaneImage.h"
#include "ShownPicture.h"
#include "Underlay.h"

#include <QPaintEvent>
#include <QPaintEngine>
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

QImage *TImage::WritableStore(QPainter &painter)
{
    // Only where the window's pixels are a plain 32-bit image of ours alone, at one pixel for
    // one, can they be written without the painter.
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || painter.deviceTransform().type() > QTransform::TxTranslate)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied
         && format != QImage::Format_ARGB32) || !image->isDetached())
        return nullptr;
    return image;
}

void TImage::paintEvent(QPaintEvent *event)
{
    // Only the changed rectangles are copied. On a scaled screen each pixel becomes a crisp
    // square: the painter has no smooth-transform hint.
    const QImage &picture = Viewed();
    QPainter painter(this);
    QImage *const store = Underlay ? WritableStore(painter) : nullptr;
    const QPoint inStore = store ? painter.deviceTransform().map(QPoint(0, 0)) : QPoint();
    for (const QRect &rect : event->region()) {
        const QRect dirty = rect & picture.rect();
        // Without the memory for the layer or the buffer, the figure shows without what lies
        // under it.
        const QImage *layer = Underlay && !dirty.isEmpty() ? &UnderlayLayer(picture.size()) : nullptr;
        if (layer && !layer->isNull()) {
            if (store && store->rect().contains(dirty.translated(inStore))) {
                // Straight into the window's own pixels: a copy through the painter would
                // cost another pass, and hands a tall rectangle to Qt's thread pool.
                PictureOverLayer(picture, *layer, Background, dirty, *store, dirty.topLeft() + inStore);
                continue;
            }
            // Into one buffer kept between paints: a fresh one would cost its memory's first
            // touch at every paint.
            if (Scratch.width() < dirty.width() || Scratch.height() < dirty.height())
                Scratch = NewImage(Scratch.size().expandedTo(dirty.size()), QImage::Format_RGB32);
        }
        if (layer && !layer->isNull() && !Scratch.isNull()) {
            PictureOverLayer(picture, *layer, Background, dirty, Scratch);
            painter.drawImage(dirty.topLeft(), Scratch, QRect(QPoint(0, 0), dirty.size()));
        } else {
            painter.drawImage(dirty, picture, dirty);
        }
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
