#pragma once

// "Paused" over the plane's picture while a roll waits paused, for a class to see from the back
// of the room: a child of the plane window at the top centre of the picture, growing with it.
// It is no part of the picture: copies, saves and exports take the picture alone, and once
// the roll runs again the window shows the picture as it is.

#include <QFont>
#include <QRect>
#include <QWidget>

class TControl_Panel;

class TPausedMark : public QWidget
{
    Q_OBJECT

public:
    explicit TPausedMark(QWidget *parent = nullptr);

    // Sizes and places the mark for a picture at this place in the parent.
    void PlaceOver(const QRect &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont Font;
    double Pad = 0;    // about the box's contents, and its corners' radius
    double Sign = 0;   // the pause sign's width: two bars before the word
};

// Adds the mark to the panel's plane, shown while the panel's roll is paused.
TPausedMark *AttachPausedMark(TControl_Panel &panel);
