#pragma once

// The lesson taken away as files: a picture, an animation, a drawing in world units for a
// laser cutter, and one flank's points for a worksheet.

#include "Lesson.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

// The gears' outlines at the lesson's frame, each one closed path of points no further than
// a thousandth of the module from the exact outline, in world units with y up as on the
// plane (the file's y is turned over); for the string, the wheels, the string and the curves
// drawn so far. The file's width and height are in millimetres, a world unit to the
// millimetre.
QByteArray LessonSvg(const TLesson &lesson);

// Gear 1's counterclockwise flank from the root to the tip, in the gear's own frame with the
// tooth on the x axis, as `radius,angle,x,y`, the angle in degrees; for the string, the
// involute the mark draws on wheel 1, from where it leaves the wheel.
QByteArray FlankCsv(const TLesson &lesson);

// The lesson at its frame on a picture side × side, the whole lesson fitted in.
QImage LessonPicture(const TLesson &lesson, int side);

// Every colour the lesson's pictures use, with the blends of their edges.
QList<QRgb> LessonColours();

struct TLessonFiles
{
    QString png, svg, csv, gif;   // empty: not wanted
    int side = 550;
    int delay = 4;                // the GIF's hundredths of a second for a frame of the window
};

// Writes the files, each whole or not at all; a failure is printed with the file's name and
// why. Returns 0 when every file was written, 1 otherwise. The GIF runs the string's mark
// from one wheel to the other, a degree of wheel 1 a frame, or gear 1 through one whole
// turn, three degrees a frame; the picture and the drawing
// show the gears at the lesson's turn, the string with its mark most of the way across.
int RenderLesson(const TLesson &lesson, const TLessonFiles &files);
