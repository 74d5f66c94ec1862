#pragma once

// The lesson on the plane: a view of its own over the picture, drawn with the plane's world
// mapping and turned by a timer of its own at the panel's pace, so that the roll underneath
// goes on as it would. Hidden, it leaves the plane's picture as it was.

#include "Lesson.h"

#include <QTimer>
#include <QWidget>

class QAction;
class TControl_Panel;

class TGearsLesson : public QWidget
{
    Q_OBJECT

public:
    explicit TGearsLesson(TControl_Panel &panel);

    QAction *LessonAction = nullptr;   // "Gears lesson", W
    QAction *SwitchAction = nullptr;   // "String or gears", T

    // Shows this lesson from its first frame, turning the lesson on.
    void Open(const TLesson &lesson);
    const TLesson &Lesson() const { return Shown; }
    // One frame on, as the timer takes it.
    void Advance();
    // The string becomes gears on the same base circles, or the gears the string under them.
    void Switch();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void TurnOn(bool on);
    void Place();
    void Pace();

    TControl_Panel &Panel;
    TLesson Shown;
    bool Opened = false;   // a lesson was given by Open, not taken from the panel's circle
    QTimer Ticker;
};

// Adds the lesson to the panel's plane, with its menu items and keys.
TGearsLesson *AttachGearsLesson(TControl_Panel &panel);
