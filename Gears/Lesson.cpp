/*
 * Steps a lesson from frame to frame and converts between wheels and gears that share base
 * circles. LessonFor builds a whole lesson from a request, using both conversions so that its
 * wheels and gears agree.
 */
#include "Lesson.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void TLesson::Step()
{
    turn += FrameTurn;
    if (kind == TKind::String && turn > wheels.LastTurn())
        turn = 0;
    // Gear 1 turns on for ever; a whole turn of it is the same picture but for its mark.
    if (kind == TKind::Gears && turn > 2 * std::numbers::pi * gears.z2)
        turn -= 2 * std::numbers::pi * gears.z2;
}

TGearPair GearsOnWheels(const TStringWheels &wheels)
{
    TGearPair gears;
    constexpr int Teeth = 50;
    // Radii 3 and 2 give 50 · 3/5 = 30 teeth and leave 20; the clamp keeps both counts between 8
    // and 42 however unequal the wheels are.
    gears.z1 = std::clamp(int(std::lround(Teeth * wheels.r1 / (wheels.r1 + wheels.r2))), 8, Teeth - 8);
    gears.z2 = Teeth - gears.z1;
    // Solves r1 = module · z1 · cos α / 2, so the rounded tooth count still keeps wheel 1's radius
    // exactly.
    gears.module = 2 * wheels.r1 / (gears.z1 * std::cos(gears.pressureAngle));
    return gears;
}

TStringWheels WheelsUnderGears(const TGearPair &gears)
{
    return TStringWheels{gears.BaseRadius(1), gears.BaseRadius(2), gears.CentreDistance()};
}

TLesson LessonFor(const TLessonRequest &request, double r)
{
    TLesson lesson;
    lesson.kind = request.kind;
    lesson.wheels = TStringWheels{r, request.r2, request.distance};
    if (request.kind == TLesson::TKind::String)
        return lesson;
    lesson.gears = GearsOnWheels(lesson.wheels);
    // The angle and the teeth must be settled before the module, which is derived from both.
    lesson.gears.pressureAngle = request.pressureAngle;
    if (request.z1 > 0 && request.z2 > 0) {
        lesson.gears.z1 = request.z1;
        lesson.gears.z2 = request.z2;
    }
    lesson.gears.module = request.module > 0
        ? request.module : 2 * r / (lesson.gears.z1 * std::cos(lesson.gears.pressureAngle));
    lesson.wheels = WheelsUnderGears(lesson.gears);
    return lesson;
}
