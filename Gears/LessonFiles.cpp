/*
 * Turns a lesson into SVG, CSV, PNG and GIF output. RenderLesson is the entry that ties the parts
 * together: it opens the GIF, builds the other outputs in memory, saves them, and then streams the
 * animation frame by frame through LessonPicture. The SVG and CSV builders sample curves from the
 * lesson's gears or wheels and write their numbers through the same shortest-number routine.
 * Failures go to standard error through Print and set the returned status.
 */
#include "LessonFiles.h"
#include "GifWriter.h"
#include "LessonPicture.h"
#include "NumberText.h"
#include "SaveFile.h"
#include "ShortestNumber.h"

#include <QBuffer>
#include <QPainter>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;

// Negative zero becomes plain zero. PathData produces it whenever it turns over a y of 0, as at
// points on the line of centres.
QString Num(double v) { return QString::fromLatin1(ShortestNumber(v == 0 ? 0.0 : v)); }

// A path through the points in world units, the file's y turned over.
QString PathData(const std::vector<QPointF> &points, bool closed)
{
    QString d;
    for (std::size_t i = 0; i < points.size(); ++i)
        d += (i == 0 ? QStringLiteral("M") : QStringLiteral(" L")) + Num(points[i].x()) + QLatin1Char(' ')
             + Num(-points[i].y());
    if (closed)
        d += QStringLiteral(" Z");
    return d;
}

void Path(QXmlStreamWriter &xml, const QString &id, const QString &data, const QColor &colour, double width)
{
    xml.writeEmptyElement(QStringLiteral("path"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("d"), data);
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    xml.writeAttribute(QStringLiteral("stroke"), colour.name());
    xml.writeAttribute(QStringLiteral("stroke-width"), Num(width));
}

// A file that could not be written, told as the command line tells every other: the
// program's name, then the report as a sentence.
void Print(const QString &failure)
{
    // Works on a copy: the first letter is lowered because the report follows the program's name
    // and a colon, and a full stop is added unless there is one. An empty report comes out as a
    // lone full stop.
    QString text = failure;
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    std::fprintf(stderr, "involute: %s\n", qPrintable(ControlsMarked(text)));
}

// The GIF's frames: the string's a degree of wheel 1 each, as the window shows them; the
// gears' three degrees each, shown three times as long, so that a whole turn stays a file
// of a size to send.
double GifFrameTurn(const TLesson &lesson)
{
    return (lesson.kind == TLesson::TKind::String ? 1 : 3) * TLesson::FrameTurn;
}

int FrameCount(const TLesson &lesson)
{
    const double last = lesson.kind == TLesson::TKind::String ? lesson.wheels.LastTurn() : 2 * std::numbers::pi;
    // The small subtraction keeps rounding noise from adding a frame: a whole turn in steps of
    // three degrees must give 120, not 121. Frames start at 0, so the gears' last one stands at
    // 357° and the repeat runs on without showing the same position twice.
    return int(std::ceil(last / GifFrameTurn(lesson) - 1e-9));
}

} // namespace

QByteArray LessonSvg(const TLesson &lesson)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));

    // The order of appending decides the colours further down: the closed outlines take the two
    // inks in turn, while the open paths must be the two drawn curves first and the string third.
    QList<std::pair<QString, std::vector<QPointF>>> closed, open;
    double reach = 0, left = 0, right = 0, line = 0;
    if (lesson.kind == TLesson::TKind::Gears) {
        const TGearPair &g = lesson.gears;
        const double turns[] = {lesson.turn, g.Turn2(lesson.turn)};
        for (int gear : {1, 2})
            closed.append({QStringLiteral("gear%1").arg(gear), g.Outline(gear, turns[gear - 1], 0.001 * g.module)});
        reach = std::max(g.TipRadius(1), g.TipRadius(2));
        left = -g.TipRadius(1);
        right = g.CentreDistance() + g.TipRadius(2);
        line = g.module / 50;
    } else {
        const TStringWheels &w = lesson.wheels;
        for (int wheel : {1, 2}) {
            std::vector<QPointF> circle;
            AppendArc(circle, w.Radius(wheel), 0, 2 * std::numbers::pi, 0.001 * w.r1);
            // The arc includes both its ends, which coincide on a full circle. The last point is
            // dropped because the closing Z in the path draws that final side.
            circle.pop_back();
            for (QPointF &p : circle)
                p += w.Centre(wheel);
            closed.append({QStringLiteral("wheel%1").arg(wheel), circle});
            open.append({QStringLiteral("drawn%1").arg(wheel), w.Drawn(wheel, lesson.turn, TLesson::FrameTurn / 4)});
        }
        open.append({QStringLiteral("string"), {w.Start(), w.End()}});
        reach = std::max(w.r1, w.r2);
        left = -w.r1;
        right = w.distance + w.r2;
        line = w.r1 / 200;
    }
    // With the file's y turned over, the top edge is at −reach − margin. For module 1 with 30 and
    // 20 teeth, reach is 16 and the margin 0.8, left is −16 and right 36, so the view box is −16.8
    // −16.8 53.6 33.6. Using the same width and height for the millimetre size keeps a world unit
    // at one millimetre.
    const double margin = reach * 0.05;
    const double width = right - left + 2 * margin, height = 2 * (reach + margin);
    xml.writeAttribute(QStringLiteral("width"), Num(width) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("height"), Num(height) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("%1 %2 %3 %4").arg(Num(left - margin), Num(-reach - margin), Num(width), Num(height)));
    xml.writeTextElement(QStringLiteral("title"), lesson.kind == TLesson::TKind::Gears ? QStringLiteral("Two gears in mesh")
                                                                                      : QStringLiteral("Two wheels and a string"));
    xml.writeTextElement(QStringLiteral("desc"), LessonReadout(lesson));
    const QColor inks[] = {LessonInk1, LessonInk2};
    for (qsizetype i = 0; i < closed.size(); ++i)
        Path(xml, closed[i].first, PathData(closed[i].second, true), inks[i % 2], line);
    for (qsizetype i = 0; i < open.size(); ++i)
        Path(xml, open[i].first, PathData(open[i].second, false), i < 2 ? inks[i] : LessonString, line);
    xml.writeEndDocument();
    return out;
}

QByteArray FlankCsv(const TLesson &lesson)
{
    std::vector<QPointF> points;
    if (lesson.kind == TLesson::TKind::Gears) {
        points = lesson.gears.Flank(1, 0.001 * lesson.gears.module);
    } else {
        // Where the mark was at each turn, seen from wheel 1 as it stood at the start.
        const TStringWheels &w = lesson.wheels;
        const double last = w.LastTurn();
        // Rounding the count up keeps the steps at a quarter of a degree or less, and dividing the
        // range by that count puts the last sample on LastTurn itself. The loop writes steps + 1
        // points, both ends included.
        const int steps = int(std::ceil(last / (TLesson::FrameTurn / 4)));
        for (int i = 0; i <= steps; ++i) {
            const double t = last * i / steps;
            const QPointF p = w.Mark(t);
            // Rotates the mark back by t about the origin, wheel 1's centre, which undoes the
            // wheel's own turn and leaves the curve as it lies on the wheel.
            points.emplace_back(std::cos(-t) * p.x() - std::sin(-t) * p.y(), std::sin(-t) * p.x() + std::cos(-t) * p.y());
        }
    }
    QByteArray csv = "radius,angle,x,y\n";
    for (QPointF p : points)
        csv += ShortestNumber(std::hypot(p.x(), p.y())) + ',' + ShortestNumber(std::atan2(p.y(), p.x()) / Degree) + ','
               + ShortestNumber(p.x()) + ',' + ShortestNumber(p.y()) + '\n';
    return csv;
}

QImage LessonPicture(const TLesson &lesson, int side)
{
    // No alpha channel: the picture is filled with white and edges blend into that, which is what
    // LessonColours counts on.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawLesson(painter, LessonFit(lesson, QSizeF(side, side)), QRectF(0, 0, side, side), lesson);
    return image;
}

QList<QRgb> LessonColours()
{
    // Each ink over white, and the gears' outlines over their fills, in eight steps.
    QList<QRgb> colours{qRgb(255, 255, 255)};
    const auto blends = [&colours](const QColor &a, const QColor &b) {
        // Starts at 1 because step 0 is the background itself; step 8 gives the ink unchanged.
        // Halfway from 255 to 55 is 255 − 200 · 4/8 = 155. Ten inks over white, two outlines over
        // fills and white itself make 1 + 80 + 16 = 97 entries, within the 256 a GIF colour table
        // can hold.
        for (int i = 1; i <= 8; ++i)
            colours << qRgb(b.red() + (a.red() - b.red()) * i / 8, b.green() + (a.green() - b.green()) * i / 8,
                            b.blue() + (a.blue() - b.blue()) * i / 8);
    };
    for (const QColor &ink : {LessonInk1, LessonInk2, LessonInk1.darker(130), LessonInk2.darker(130), LessonString,
                              LessonContact, LessonText, QColor(Qt::gray), LessonFill1, LessonFill2})
        blends(ink, Qt::white);
    blends(LessonInk1, LessonFill1);
    blends(LessonInk2, LessonFill2);
    return colours;
}

int RenderLesson(const TLesson &lesson, const TLessonFiles &files)
{
    // The GIF's file is opened first: a name that cannot be written is told before the work.
    std::unique_ptr<TSaveStream> gifFile;
    if (!files.gif.isEmpty()) {
        gifFile = std::make_unique<TSaveStream>(files.gif);
        if (!gifFile->Failure().isEmpty()) {
            Print(gifFile->Failure());
            return 1;
        }
    }
    // A still of the string shows its mark most of the way across, the curves drawn.
    TLesson still = lesson;
    // Only the string is moved on; gears keep the turn they were given. The PNG and the SVG use
    // this copy, while the CSV and the GIF take the lesson itself, as neither depends on its turn.
    if (still.kind == TLesson::TKind::String)
        still.turn = 0.7 * still.wheels.LastTurn();
    struct TOutput { QString path; QByteArray contents; };
    // Everything is encoded before the first file is saved, so a picture that fails to encode
    // returns with none of these outputs written.
    QList<TOutput> outputs;
    if (!files.png.isEmpty()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!LessonPicture(still, files.side).save(&buffer, "PNG")) {
            Print(CannotWrite(files.png, QStringLiteral("the picture could not be encoded")));
            return 1;
        }
        outputs.append({files.png, png});
    }
    if (!files.svg.isEmpty())
        outputs.append({files.svg, LessonSvg(still)});
    if (!files.csv.isEmpty())
        outputs.append({files.csv, FlankCsv(lesson)});
    int status = 0;
    for (const TOutput &output : outputs) {
        const QString failed = SaveFile(output.path, output.contents);
        // A failed save does not stop the others: the remaining files and the GIF are still tried,
        // and the status remembers the failure.
        if (!failed.isEmpty()) {
            Print(failed);
            status = 1;
        }
    }
    if (gifFile) {
        TGifWriter gif(QSize(files.side, files.side), LessonColours(),
                       [&gifFile](QByteArrayView bytes) { return gifFile->Write(bytes); });
        TLesson frame = lesson;
        frame.turn = 0;
        const int frames = FrameCount(lesson);
        for (int i = 0; i < frames; ++i) {
            // The delay is scaled by how many window frames one GIF frame stands for: with the
            // default of 4, string frames last 4 hundredths of a second and gear frames 12, so
            // both run at the same speed per degree.
            gif.AddFrame(LessonPicture(frame, files.side), files.delay * int(std::lround(GifFrameTurn(lesson) / TLesson::FrameTurn)));
            // Computed from the index rather than added up, so rounding errors do not build up
            // over the frames.
            frame.turn = (i + 1) * GifFrameTurn(lesson);
        }
        // Commit runs only after Finish has succeeded; otherwise the writer's own error is
        // reported under the file's name and the GIF is not committed.
        const QString failed = gif.Finish() ? gifFile->Commit() : CannotWrite(files.gif, gif.Error());
        if (!failed.isEmpty()) {
            Print(failed);
            status = 1;
        }
    }
    return status;
}
