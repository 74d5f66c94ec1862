#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The image control: shows its picture over its whole area. At the picture's own size it is
// copied pixel for pixel; at any other size it is scaled to fit the control.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    QImage Picture;
    // Painted over the picture after it, given the picture's rectangle in this control.
    std::function<void(QPainter &, const QRectF &)> Overlay;

    void SetPicture(QImage picture);

    // Marks an area of the picture for the next repaint, wherever it shows in the control.
    void MarkChanged(const QRect &area);
    // The control's pixels that show an area of the picture.
    QRect ViewOf(const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
