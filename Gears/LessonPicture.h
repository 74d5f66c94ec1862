#pragma once

// The lesson drawn with a painter: wheels, string and the curves the mark draws, or the two
// gears, their line of action and points of contact, and a readout. The same drawing serves
// the window, the PNG and the GIF.

#include "Lesson.h"
#include "WorldMapping.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

// The lesson's colours, named once for the drawing and the GIF's palette.
inline const QColor LessonInk1(200, 0, 0);        // wheel or gear 1
inline const QColor LessonInk2(0, 70, 200);       // wheel or gear 2
inline const QColor LessonString(0, 160, 0);      // the string, the line of action
inline const QColor LessonContact(0, 90, 0);      // the path of contact
inline const QColor LessonText(0, 0, 0);
inline const QColor LessonFill1(255, 225, 225);
inline const QColor LessonFill2(225, 235, 255);

// world maps world units onto the painter's device (y up); area is the picture there, cleared
// to white first.
void DrawLesson(QPainter &painter, const QTransform &world, const QRectF &area, const TLesson &lesson);

// The plane's world mapping as a painter's transform: x across, y up.
inline QTransform WorldTransform(const TWorldMapping &m) { return QTransform(m.kx, 0, 0, -m.ky, m.qx, m.qy); }

// What the readout says at this frame, a line a row.
QString LessonReadout(const TLesson &lesson);

// The world mapping that shows the lesson whole, centred, on a picture of this size.
QTransform LessonFit(const TLesson &lesson, QSizeF picture);
