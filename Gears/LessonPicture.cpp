/*
 * Paints a lesson with any painter, given a transform from world units to pixels. DrawLesson
 * clears the area, hands a valid lesson to DrawString or DrawGears, and lays the text of
 * LessonReadout over the result. Points are mapped before they are drawn, so pen widths and dot
 * sizes stay in pixels and grow with the scale, not with the zoom. LessonFit supplies a transform
 * for callers that have no view of their own.
 */
#include "LessonPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;

QPolygonF Mapped(const QTransform &world, const std::vector<QPointF> &points)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (QPointF p : points)
        polygon << world.map(p);
    return polygon;
}

// A typographic minus, as the panel's readout writes it.
QString Number(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals);
    // Fixed notation has no exponent, so a leading sign is the only minus there can be.
    if (text.startsWith(QLatin1Char('-')))
        text = QChar(0x2212) + text.mid(1);
    return text;
}

void Dot(QPainter &painter, QPointF at, double radius, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(at, radius, radius);
}

void Circle(QPainter &painter, const QTransform &world, QPointF centre, double r, const QColor &colour, double width,
            Qt::PenStyle style = Qt::SolidLine)
{
    painter.setPen(QPen(colour, width, style));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = world.map(centre);
    // The absolute values are needed because the y scale is negative when world y points up.
    // Reading the radii from the diagonal holds for transforms that scale and shift, not for ones
    // that rotate or shear.
    painter.drawEllipse(c, r * std::abs(world.m11()), r * std::abs(world.m22()));
}

void Line(QPainter &painter, const QTransform &world, QPointF a, QPointF b, const QColor &colour, double width,
          Qt::PenStyle style = Qt::SolidLine)
{
    // Flat caps end the stroke at the given points. Round or square ones would make the thick
    // contact segment look longer than the path of contact.
    painter.setPen(QPen(colour, width, style, Qt::FlatCap));
    painter.drawLine(world.map(a), world.map(b));
}

QPointF Polar(double r, double angle) { return QPointF(r * std::cos(angle), r * std::sin(angle)); }

void DrawString(QPainter &painter, const QTransform &world, double scale, const TLesson &lesson)
{
    const TStringWheels &w = lesson.wheels;
    // Both arrays are indexed by wheel − 1. Wheel 2's turn is derived from wheel 1's, so the
    // lesson stores a single angle.
    const double turns[] = {lesson.turn, w.Turn2(lesson.turn)};
    const QColor inks[] = {LessonInk1, LessonInk2};
    Line(painter, world, w.Centre(1), w.Centre(2), Qt::gray, scale, Qt::DashLine);
    for (int wheel : {1, 2}) {
        const QPointF c = w.Centre(wheel);
        const double r = w.Radius(wheel);
        Circle(painter, world, c, r, inks[wheel - 1], 2 * scale);
        // A spoke, so that the wheel is seen to turn.
        Line(painter, world, c, c + Polar(r, turns[wheel - 1]), inks[wheel - 1], 2 * scale);
        Dot(painter, world.map(c), 3 * scale, inks[wheel - 1]);
    }
    Line(painter, world, w.Start(), w.End(), LessonString, 2 * scale);
    // The curves the mark draws on each wheel, carried round with it.
    painter.setBrush(Qt::NoBrush);
    for (int wheel : {1, 2}) {
        painter.setPen(QPen(inks[wheel - 1].darker(130), 2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(Mapped(world, w.Drawn(wheel, lesson.turn, TLesson::FrameTurn / 4)));
    }
    const QPointF pitch = world.map(w.PitchPoint());
    // The cross is offset after mapping, so its arms stay the same size on the picture at any
    // zoom.
    painter.setPen(QPen(LessonText, 1.5 * scale));
    painter.drawLine(pitch + QPointF(-5, -5) * scale, pitch + QPointF(5, 5) * scale);
    painter.drawLine(pitch + QPointF(-5, 5) * scale, pitch + QPointF(5, -5) * scale);
    // Drawn last so that the mark stays visible on top of the string, the curves and the cross.
    Dot(painter, world.map(w.Mark(lesson.turn)), 4.5 * scale, LessonText);
}

// Paints from back to front: the filled outlines with their circles and spokes, then the line of
// action, the thicker contact segment over it, and the contact dots on top. The outline tolerance
// is a quarter of a pixel turned into world units, 0.025 at 10 pixels to the unit; its lower limit
// of 1e-9 on the scale prevents a division by zero.
void DrawGears(QPainter &painter, const QTransform &world, double scale, const TLesson &lesson)
{
    const TGearPair &g = lesson.gears;
    const double turns[] = {lesson.turn, g.Turn2(lesson.turn)};
    const QColor inks[] = {LessonInk1, LessonInk2};
    const QColor fills[] = {LessonFill1, LessonFill2};
    // A quarter of a pixel is as near as the picture can tell.
    const double tolerance = 0.25 / std::max(std::abs(world.m11()), 1e-9);
    Line(painter, world, g.Centre(1), g.Centre(2), Qt::gray, scale, Qt::DashLine);
    for (int gear : {1, 2}) {
        painter.setPen(QPen(inks[gear - 1], 1.5 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(fills[gear - 1]);
        painter.drawPolygon(Mapped(world, g.Outline(gear, turns[gear - 1], tolerance)));
        const QPointF c = g.Centre(gear);
        Circle(painter, world, c, g.BaseRadius(gear), inks[gear - 1], scale, Qt::DashLine);
        Circle(painter, world, c, g.PitchRadius(gear), Qt::gray, scale, Qt::DotLine);
        // Stops at 0.6 of the root radius so that the spoke stays within the gear's body and clear
        // of the teeth.
        Line(painter, world, c, c + Polar(0.6 * g.RootRadius(gear), turns[gear - 1]), inks[gear - 1], 2 * scale);
        Dot(painter, world.map(c), 3 * scale, inks[gear - 1]);
    }
    Line(painter, world, g.ActionStart(), g.ActionEnd(), LessonString, 1.5 * scale);
    Line(painter, world, g.ContactStart(), g.ContactEnd(), LessonContact, 4 * scale);
    for (QPointF p : g.ContactPoints(lesson.turn))
        Dot(painter, world.map(p), 4 * scale, LessonText);
}

} // namespace

void DrawLesson(QPainter &painter, const QTransform &world, const QRectF &area, const TLesson &lesson)
{
    // Paired with the restore at the end, so the clip, font, pen and brush set here do not leak
    // into the caller's painter.
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A picture 550 pixels on its shorter side has scale 1, and one of 1100 has 2. The floor of
    // 0.5 keeps lines and text from shrinking further below 275 pixels.
    const double scale = std::max(0.5, std::min(area.width(), area.height()) / 550);
    // Numbers that fail Valid draw no figure; the readout is still painted and says what is wrong
    // with them.
    if (lesson.kind == TLesson::TKind::String && lesson.wheels.Valid())
        DrawString(painter, world, scale, lesson);
    else if (lesson.kind == TLesson::TKind::Gears && lesson.gears.Valid())
        DrawGears(painter, world, scale, lesson);

    QFont font = painter.font();
    font.setPixelSize(int(std::lround(13 * scale)));
    painter.setFont(font);
    const QString text = LessonReadout(lesson);
    const QRectF room = area.adjusted(8 * scale, 8 * scale, -8 * scale, -8 * scale);
    // The text is measured with the font just set, and the nearly opaque box goes down before the
    // text so that lines of the figure behind it do not disturb the reading.
    const QRectF box = painter.boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text).adjusted(-4 * scale, -3 * scale, 4 * scale, 3 * scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    painter.setPen(LessonText);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

QString LessonReadout(const TLesson &lesson)
{
    QStringList lines;
    if (lesson.kind == TLesson::TKind::String) {
        const TStringWheels &w = lesson.wheels;
        // Returns before any ratio is formed, so the divisions by R2 below run only on valid
        // wheels.
        if (!w.Valid())
            return QStringLiteral("The wheels need R1, R2 > 0 and a > R1 + R2");
        const double t2 = w.Turn2(lesson.turn);
        lines << QStringLiteral("String: R1 = %1, R2 = %2, a = %3").arg(w.r1, 0, 'g', 4).arg(w.r2, 0, 'g', 4).arg(w.distance, 0, 'g', 4);
        lines << QStringLiteral("θ1 = %1°   θ2 = %2°").arg(Number(lesson.turn / Degree, 1), Number(t2 / Degree, 1));
        lines << QStringLiteral("θ2/θ1 = %1 = −R1/R2, all the way").arg(Number(-w.r1 / w.r2, 4));
        const QPointF p = w.PitchPoint();
        lines << QStringLiteral("Pitch point at x = %1: a splits %2 : %3 = R1 : R2")
                     .arg(Number(p.x(), 3), Number(p.x(), 3), Number(w.distance - p.x(), 3));
        return lines.join(QLatin1Char('\n'));
    }
    const TGearPair &g = lesson.gears;
    if (!g.Valid())
        return QStringLiteral("These numbers make no pair of gears");
    lines << QStringLiteral("Gears: m = %1, z1 = %2, z2 = %3, α = %4°")
                 .arg(g.module, 0, 'g', 4).arg(g.z1).arg(g.z2).arg(g.pressureAngle / Degree, 0, 'g', 4);
    // Gear 2's phase at turn 0 is subtracted, so both angles are shown from 0 and their quotient
    // is the stated ratio.
    lines << QStringLiteral("θ1 = %1°   θ2 = %2°   ratio −z1/z2 = %3")
                 .arg(Number(lesson.turn / Degree, 1), Number((g.Turn2(lesson.turn) - g.Turn2(0)) / Degree, 1),
                      Number(-double(g.z1) / g.z2, 4));
    lines << QStringLiteral("Contact ratio %1 (path of contact %2 over base pitch %3)")
                 .arg(Number(g.ContactRatio(), 3), Number(g.ContactLength(), 3), Number(g.BasePitch(), 3));
    // The limit shown is 2/sin² α, which is 17.1 teeth at 20°.
    for (int gear : {1, 2})
        if (g.Undercut(gear))
            lines << QStringLiteral("z%1 = %2 < %3: cut by a rack it would be undercut; not drawn here")
                         .arg(gear).arg(g.Teeth(gear)).arg(2 / std::pow(std::sin(g.pressureAngle), 2), 0, 'f', 1);
    // The test is asked of the gear whose flank is cut; 3 − gear names the other one, whose tips
    // do the cutting.
    for (int gear : {1, 2})
        if (g.Interferes(gear))
            lines << QStringLiteral("Gear %1's tips reach inside gear %2's base circle: drawn so, they cut into its flank")
                         .arg(3 - gear).arg(gear);
    return lines.join(QLatin1Char('\n'));
}

// Scales evenly by the tighter of the two directions and puts the chosen middle at the picture's
// centre, with y turned over. The middle lies 0.2 of reach above the line of centres: where height
// is the limit, the view runs from 1.41 reach below that line to 1.81 above it, and the extra room
// at the top takes the readout.
QTransform LessonFit(const TLesson &lesson, QSizeF picture)
{
    double left = 0, right = 0, reach = 0;
    if (lesson.kind == TLesson::TKind::String) {
        left = -lesson.wheels.r1;
        right = lesson.wheels.distance + lesson.wheels.r2;
        reach = std::max(lesson.wheels.r1, lesson.wheels.r2);
    } else {
        left = -lesson.gears.TipRadius(1);
        right = lesson.gears.CentreDistance() + lesson.gears.TipRadius(2);
        reach = std::max(lesson.gears.TipRadius(1), lesson.gears.TipRadius(2));
    }
    // A margin round it, and room above for the readout.
    const double width = (right - left) * 1.15, height = 2 * reach * 1.15 * 1.4;
    // For module 1 with 30 and 20 teeth on 550 × 550 pixels, the width of 59.8 gives 9.2 and the
    // height of 51.52 gives 10.7, so the width decides.
    const double k = std::min(picture.width() / width, picture.height() / height);
    const QPointF middle((left + right) / 2, reach * 0.2);
    return QTransform(k, 0, 0, -k, picture.width() / 2 - k * middle.x(), picture.height() / 2 + k * middle.y());
}
