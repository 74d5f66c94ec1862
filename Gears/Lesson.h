#pragma once

// The lesson on what the involute is for: two wheels joined by a string, then two gears with
// involute teeth, turning on the same base circles and sharing the line of action.

#include "GearPair.h"
#include "StringWheels.h"

struct TLesson
{
    enum class TKind { String, Gears };
    TKind kind = TKind::String;
    TStringWheels wheels;
    TGearPair gears;
    double turn = 0;   // wheel 1's turn, radians counterclockwise

    // One frame on: the string's mark runs from wheel 1 to wheel 2 and starts again; the
    // gears turn on.
    void Step();
    static constexpr double FrameTurn = 0.0174532925199432958;   // 1° a frame
};

// Gears whose base circles are the wheels', at 20°, with teeth in the wheels' ratio as near
// as fifty teeth in all allow; the second wheel takes the second gear's base radius, so the
// two stay alike where the ratio is not a ratio of those teeth.
TGearPair GearsOnWheels(const TStringWheels &wheels);
// The wheels under the gears: their base circles at their centre distance.
TStringWheels WheelsUnderGears(const TGearPair &gears);

// A lesson as asked for from outside (the command line, a page's address): what it shows,
// and the numbers given; those not given follow the program's circle, radius r.
struct TLessonRequest
{
    TLesson::TKind kind = TLesson::TKind::String;
    double r2 = 2, distance = 8;
    int z1 = 0, z2 = 0;        // 0: teeth in the wheels' ratio
    double module = 0;         // 0: gear 1's base circle is the program's circle
    double pressureAngle = 0.349065850398865915;
};
TLesson LessonFor(const TLessonRequest &request, double r);
