#pragma once

#include <QImage>
#include <QWidget>

// The image control: shows its picture at the top left and sizes itself to it.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    QImage Picture;

    void SetPicture(QImage picture);

protected:
    void paintEvent(QPaintEvent *event) override;
};
