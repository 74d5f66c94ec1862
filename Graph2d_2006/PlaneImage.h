#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The image control: shows a picture pixel for pixel over its whole area, its own bitmap or,
// when the plane shows its figure at another size, the picture drawn at that size; and over
// it whatever the overlay paints.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    QImage Picture;
    // Painted over the picture after it, given the picture's rectangle in this control.
    std::function<void(QPainter &, const QRectF &)> Overlay;
    // Painted once per size onto the background and shown under the figure, where the
    // picture is background; painted again after ResetUnderlay.
    std::function<void(QPainter &, const QRectF &)> Underlay;
    QRgb Background = 0xffffffff;   // the picture's background, where the underlay shows
    void ResetUnderlay();
    // Paints the underlay again in that area only, when only there has it changed.
    void ResetUnderlay(const QRect &area);
    // The background with the underlay painted on it, at this size.
    const QImage &UnderlayLayer(QSize size);

    void SetPicture(QImage picture);
    // The picture shown instead of Picture; nullptr shows Picture.
    void SetView(const QImage *view) { View = view; }
    const QImage &Viewed() const { return View ? *View : Picture; }

    // Marks an area of the picture shown for the next repaint.
    void MarkChanged(const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The image the painter writes the window's pixels to, where it can be written directly.
    static QImage *WritableStore(QPainter &painter);

    const QImage *View = nullptr;
    QImage Layer;
    QImage Scratch;   // the picture over the layer, for one paint's rectangle
};
