#include "PlaneImage.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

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
    const QRect view = ViewOf(area);
    if (!view.isEmpty())
        update(view);
}

QRect TImage::ViewOf(const QRect &area) const
{
    if (size() == Picture.size() || Picture.isNull())
        return area & rect();
    const double sx = double(width()) / Picture.width();
    const double sy = double(height()) / Picture.height();
    QRect view(QPoint(int(std::floor(area.left() * sx)), int(std::floor(area.top() * sy))),
               QPoint(int(std::ceil((area.right() + 1) * sx)) - 1, int(std::ceil((area.bottom() + 1) * sy)) - 1));
    // Scaled down, each shown pixel is blended from the two picture pixels on either side of
    // where it falls. The rectangle above already holds every pixel a change can reach; one
    // more on each side keeps it so whatever the painter's fixed-point rounding.
    if (width() < Picture.width() || height() < Picture.height())
        view.adjust(-1, -1, 1, 1);
    return view & rect();
}

void TImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (size() == Picture.size()) {
        // Only the changed rectangles are copied. On a scaled screen each pixel becomes a
        // crisp square: the painter has no smooth-transform hint.
        for (const QRect &rect : event->region()) {
            const QRect dirty = rect & Picture.rect();
            painter.drawImage(dirty, Picture, dirty);
        }
    } else {
        // Scaled, the whole picture is drawn over the whole control and the paint clip keeps
        // only the changed region: every shown pixel is then taken from the same place in the
        // picture whichever part is repainted. Enlarged by whole numbers, pixels become crisp
        // squares; shrunk, they are smoothed so that thin lines do not break up.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, width() < Picture.width() || height() < Picture.height());
        painter.drawImage(rect(), Picture);
    }
    if (Overlay) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        Overlay(painter, QRectF(rect()));
    }
}
