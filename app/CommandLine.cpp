/*
 * Turns the program's arguments into a checked TCommandLine, and later carries that into the panel
 * and judges whether a rendering is worth starting. ParseCommandLine reads and cross-checks the
 * options without touching a window and returns at the first fault. FillPanel then writes the
 * values into the panel, and the Refuse functions read them back from there, so the panel must be
 * filled before they are asked. Values that differ between traces travel in the job's later
 * scenes, each holding just what it changes from the scene before.
 */
#include "CommandLine.h"
#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "ExploreOnPlane.h"
#include "FigureExtent.h"
#include "Headless.h"
#include "Platform.h"
#include "Progress.h"
#include "RenderCost.h"
#include "SameFile.h"
#include "Scene.h"

#include <QAction>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The most --rolls accepts; the bound itself is allowed.
constexpr int MostRolls = 1000;
// Bounds on each side of the picture, both inclusive, checked for the width and the height
// separately and quoted in the help text.
constexpr int LeastSize = 100, MostSize = 8192;

using TField = TControl_Panel::TField;

// One option that fills one field. The parser is asked by the first name and messages use the
// last, so -R is looked up as "R" but reported as --radius; a row therefore needs at least one
// name.
struct TFieldOption
{
    QStringList names;
    TField field;             // the panel's field it fills
    const char *description;
};

// The order of the rows is the order in which ParseCommandLine checks the values, so of several
// bad ones the first in this table is the one reported.
const TFieldOption FieldOptions[] = {
    {{QStringLiteral("x1")}, TField::X1, "The world window's left x (\"x\" from; default -20)."},
    {{QStringLiteral("x2")}, TField::X2, "The world window's right x (\"x\" to; default 20)."},
    {{QStringLiteral("y1")}, TField::Y1, "The world window's lower y (default -20); the upper y follows."},
    {{QStringLiteral("R"), QStringLiteral("radius")}, TField::R, "The circle's radius R, greater than 0 (default 3)."},
    {{QStringLiteral("L"), QStringLiteral("half-length")}, TField::L, "Half the segment's length, L, greater than 0 (default 9.42)."},
    {{QStringLiteral("P"), QStringLiteral("pen")}, TField::P, "The pen arm as a multiple of R (default 0: the involute)."},
};

// The fields of the world window. They have one value however many scenes are kept, and a change
// to one makes FillPanel work out the upper y again.
bool ScaleField(TField field) { return field == TField::X1 || field == TField::X2 || field == TField::Y1; }

// Qt's own options, which the application takes out of the arguments itself.
const char *const QtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                      "stylesheet", "session", "display", "geometry", "title", "name"};
// Kept apart from the list above because these take no value: registered as value options, they
// would swallow the argument after them.
const char *const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// One letter gets one dash, anything longer two: "R" gives "-R", "radius" gives "--radius".
QString Dashed(const QString &name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// Every refusal in ParseCommandLine goes out through here. SceneFromAddress cuts this same
// "involute: " prefix off again for its notes, so the two must be changed together.
TCommandLine Bad(const QString &text)
{
    TCommandLine line;
    line.kind = TCommandLine::TKind::BadInput;
    line.text = QStringLiteral("involute: ") + text;
    return line;
}

// The gears lesson's options: the string's or the gears', never both. Returns what is wrong,
// or an empty string.
QString ReadLesson(const QCommandLineParser &parser, TCommandLine *line)
{
    // The names are tried in this order and the first one given stands for its whole group in the
    // messages: with --r2 and --distance both set, --r2 is quoted.
    const QStringList stringNames{QStringLiteral("string"), QStringLiteral("r2"), QStringLiteral("distance")};
    const QStringList gearNames{QStringLiteral("gears"), QStringLiteral("module"), QStringLiteral("pressure-angle")};
    QString stringGiven, gearGiven;
    for (const QString &name : stringNames)
        if (stringGiven.isEmpty() && parser.isSet(name))
            stringGiven = name;
    for (const QString &name : gearNames)
        if (gearGiven.isEmpty() && parser.isSet(name))
            gearGiven = name;
    // No lesson option at all: the line is left as it was and the lesson flag is not set here.
    if (stringGiven.isEmpty() && gearGiven.isEmpty())
        return QString();
    if (!stringGiven.isEmpty() && !gearGiven.isEmpty())
        return QStringLiteral("--%1 and --%2: the string and the gears are two scenes; the gears set their own wheels")
            .arg(stringGiven, gearGiven);
    // From here on the line is filled as it is read, so after a refusal it is half done;
    // ParseCommandLine then drops it and returns a fresh one from Bad.
    line->lesson = true;
    TLessonRequest &request = line->lessonRequest;
    request.kind = gearGiven.isEmpty() ? TLesson::TKind::String : TLesson::TKind::Gears;
    // Reads one option that must be above 0. When the option is absent nothing is written, so the
    // request keeps the value it already had, and an empty string means no fault.
    const auto positive = [&parser](const QString &name, double *value) {
        if (!parser.isSet(name))
            return QString();
        bool ok = false;
        const double v = parser.value(name).toDouble(&ok);
        // Written as !(v > 0) so that NaN, which fails every comparison, is refused too; infinity
        // is above 0 and needs the test of its own.
        if (!ok || !(v > 0) || !std::isfinite(v))
            return QStringLiteral("--%1 '%2': not a number above 0").arg(name, parser.value(name));
        *value = v;
        return QString();
    };
    for (const auto &[name, value] : {std::pair{QStringLiteral("r2"), &request.r2},
                                      std::pair{QStringLiteral("distance"), &request.distance},
                                      std::pair{QStringLiteral("module"), &request.module}})
        if (const QString wrong = positive(name, value); !wrong.isEmpty())
            return wrong;
    if (parser.isSet(QStringLiteral("pressure-angle"))) {
        double degrees = 0;
        if (const QString wrong = positive(QStringLiteral("pressure-angle"), &degrees); !wrong.isEmpty())
            return wrong;
        // 45 itself is refused, 44.9 passes. The lower bound was already checked by the lambda.
        if (!(degrees < 45))
            return QStringLiteral("--pressure-angle '%1': not below 45").arg(parser.value(QStringLiteral("pressure-angle")));
        // The option is in degrees and the request in radians: 20 becomes about 0.349.
        request.pressureAngle = degrees * std::numbers::pi / 180;
    }
    if (parser.isSet(QStringLiteral("gears"))) {
        const QString text = parser.value(QStringLiteral("gears"));
        const QStringList teeth = text.split(QLatin1Char(','));
        // Both stay false unless there are exactly two parts, so "12" and "12,40,3" are refused by
        // the same test as "12,x". Spaces around a number are trimmed, so "12, 40" is read.
        bool ok1 = false, ok2 = false;
        if (teeth.size() == 2) {
            request.z1 = teeth[0].trimmed().toInt(&ok1);
            request.z2 = teeth[1].trimmed().toInt(&ok2);
        }
        // The conversions are tested first, as a failed toInt leaves 0 in the request; 3 and 1000
        // are themselves allowed.
        if (!ok1 || !ok2 || request.z1 < 3 || request.z2 < 3 || request.z1 > 1000 || request.z2 > 1000)
            return QStringLiteral("--gears '%1': not two whole numbers of teeth from 3 to 1000, as 12,40").arg(text);
    }
    // Wheel 1 is the program's circle.
    for (const auto &[field, text] : line->fields)
        if (field == TField::R)
            line->lessonRadius = ReadNumber(text);
    // Built only once the radius and every option are in, since whether the wheels or gears are
    // valid depends on all of them together. Without -R the line's own lessonRadius is used.
    const TLesson lesson = LessonFor(request, line->lessonRadius);
    if (request.kind == TLesson::TKind::String && !lesson.wheels.Valid())
        return QStringLiteral("--distance %1: the wheels overlap; it must be more than R + --r2 = %2")
            .arg(request.distance).arg(lesson.wheels.r1 + lesson.wheels.r2);
    // Any of the three gear options can lead here, even --module alone, so the message names the
    // one that was given first in the list.
    if (request.kind == TLesson::TKind::Gears && !lesson.gears.Valid())
        return QStringLiteral("--%1: these gears' teeth would come to a point, or their gaps close; take more teeth "
                              "or a smaller pressure angle").arg(gearGiven);
    return QString();
}

} // namespace

// Works in stages: declare the options, parse, answer help or version, check each value alone,
// then check the options against each other. The order decides which fault is reported when there
// are several. SceneFromAddress calls this with a single option to test one value, then once more
// with all that passed, so a check here must not demand a second option unless that is meant to
// refuse the value in an address too.
TCommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // -R, -L and -P are written with one dash, as Qt's own -platform and -style are.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A segment rolling without slipping around a circle, tracing the involute.\n"
        "Without an output option the windows open with the values given in the panel's fields.\n"
        "With one, the figure is rendered without a window: \"Setting\", then whole rolls at full\n"
        "speed, then the files. A file named - is standard output, as is any other name of it\n"
        "(/dev/stdout): written through it, after what it holds, never replaced.\n"
        "\n"
        "Exit status: 0 when done; 1 after a fault or a file that could not be written; 2 for\n"
        "bad input (an unknown option, a malformed or out-of-range value, a missing argument).\n"
        "\n"
        "Keys on the plane (its right-click menu lists them too):\n"
        "  S         \"Setting\", as the panel's button\n"
        "  Enter     \"Start\", while no roll runs\n"
        "  Space     pause and resume a roll, in either window\n"
        "  Right     one step of a paused roll\n"
        "  Left      one step back of a paused roll, to exactly what that frame showed\n"
        "  Home      a paused roll's first frame\n"
        "  End       a paused roll's last frame before it ends, still paused\n"
        "  Esc       stop the roll, in either window\n"
        "  F11       full screen\n"
        "  F9        the control panel again\n"
        "  G, M, K   axes and grid, the rolling explained, keep traces\n"
        "  V         the values strip: R, L, P, the turns and the speed, large\n"
        "  Tab       the next value on the strip (Shift+Tab the one before)\n"
        "  Up, Down  the value up or down a step (with Shift a fine step)\n"
        "  F         fit the world window to the figure\n"
        "  W         the gears lesson: two wheels joined by a string, then two gears\n"
        "  T         in the gears lesson, the string or the gears"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    for (const TFieldOption &o : FieldOptions)
        parser.addOption(QCommandLineOption(o.names, QString::fromUtf8(o.description), QStringLiteral("number")));
    const QCommandLineOption speed(QStringLiteral("speed"),
        QStringLiteral("The pace, 1 (slowest: a frame every 400 ms) to 10 (fastest: every 40 ms; the default)."), QStringLiteral("1..10"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Render the plane's picture to a PNG file."), QStringLiteral("file"));
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("Render the drawing to an SVG file."), QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Render the pen's path to a CSV file."), QStringLiteral("file"));
    const QCommandLineOption gif(QStringLiteral("gif"),
        QStringLiteral("Render the rolls as an animated GIF, a picture a frame at the pace of --speed."), QStringLiteral("file"));
    const QCommandLineOption rolls(QStringLiteral("rolls"),
        QStringLiteral("How many rolls to render, as pressing \"Start\" so often (default 1; 0: the set-up alone)."),
        QStringLiteral("n"));
    const QCommandLineOption size(QStringLiteral("size"),
        QStringLiteral("The picture's side in pixels for --png, --gif and --svg: the figure drawn at that size, "
                       "as the plane shows it in a window that size (default 550); or WxH for a picture of "
                       "that shape, as the plane shows it full screen on a screen of that size."),
        QStringLiteral("%1..%2").arg(LeastSize).arg(MostSize));
    const QCommandLineOption turns(QStringLiteral("turns"),
        QStringLiteral("The turns the circle makes under the segment, instead of -L: L = pi R n."), QStringLiteral("n"));
    const QCommandLineOption fit(QStringLiteral("fit"),
        QStringLiteral("Fit the world window to the figure as it will be rolled (key F), instead of --x1, --x2 "
                       "and --y1."));
    const QCommandLineOption axes(QStringLiteral("axes"),
        QStringLiteral("Show the axes and a grid over the picture (the plane's key G)."));
    const QCommandLineOption explain(QStringLiteral("explain"),
        QStringLiteral("Explain the rolling: the contact point, the equal arc and piece of segment, the readout (key M)."));
    const QCommandLineOption keepTraces(QStringLiteral("keep-traces"),
        QStringLiteral("Keep traces side by side (key K). Rendering, -R, -L and -P may then be given "
                       "several times: one trace for each value, in order, each in its own colour."));
    const QCommandLineOption string(QStringLiteral("string"),
        QStringLiteral("The gears lesson's first scene (key W): the circle R and a second wheel joined by a "
                       "crossed string, a mark on the string drawing an involute on each wheel. Rendered, the "
                       "mark's run from one wheel to the other."));
    const QCommandLineOption r2(QStringLiteral("r2"),
        QStringLiteral("The string's second wheel's radius (default 2)."), QStringLiteral("number"));
    const QCommandLineOption distance(QStringLiteral("distance"),
        QStringLiteral("The distance between the wheels' centres (default 8), more than R and --r2 together."),
        QStringLiteral("number"));
    const QCommandLineOption gears(QStringLiteral("gears"),
        QStringLiteral("The gears lesson's second scene (key W, then T): two gears of z1 and z2 involute teeth "
                       "in mesh. Rendered, gear 1's whole turn; the SVG holds each gear's outline as one path "
                       "in world units (millimetres when --module is), the CSV one flank's points."),
        QStringLiteral("z1,z2"));
    const QCommandLineOption module(QStringLiteral("module"),
        QStringLiteral("The gears' module (default: gear 1's base circle is the circle R)."), QStringLiteral("m"));
    const QCommandLineOption pressureAngle(QStringLiteral("pressure-angle"),
        QStringLiteral("The gears' pressure angle in degrees (default 20)."), QStringLiteral("degrees"));
    // An option declared above but left out of this list would be refused as unknown by parse.
    for (const QCommandLineOption &o : {speed, png, svg, csv, gif, rolls, size, turns, fit, axes, explain, keepTraces,
                                        string, r2, distance, gears, module, pressureAngle})
        parser.addOption(o);
    // Registered just so that parse accepts them should they still be among the arguments; nothing
    // below reads their values, and they are kept out of the help text.
    for (const char *name : QtValueOptions) {
        QCommandLineOption o(QLatin1String(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : QtFlagOptions) {
        QCommandLineOption o{QString::fromLatin1(name)};
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    // parse reports a fault by returning false, where process would print it and end the program.
    // The caller thus decides what to do with the line, and an address can be checked without risk
    // to the running page.
    if (!parser.parse(arguments))
        return Bad(parser.errorText());
    TCommandLine line;
    // Asked before any value is checked, so --help beside a bad --rolls still gives the help. An
    // unknown option has already been refused by then.
    if (parser.isSet(help)) {
        line.kind = TCommandLine::TKind::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.kind = TCommandLine::TKind::Version;
        // Takes the version set on the application, which must have been done before this call for
        // a number to appear.
        line.text = QStringLiteral("involute %1\n").arg(QCoreApplication::applicationVersion());
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return Bad(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));

    // Read before the fields, because keepTraces decides in the loop below whether repeated values
    // are kept or dropped.
    line.axes = parser.isSet(axes);
    line.explain = parser.isSet(explain);
    line.keepTraces = parser.isSet(keepTraces);
    for (const TFieldOption &o : FieldOptions) {
        if (!parser.isSet(o.names.constFirst()))
            continue;
        // Given again, an option's last value counts; keeping traces, -R, -L and -P give one
        // scene a value, the first filling the panel and each further one a later scene.
        QStringList texts = parser.values(o.names.constFirst());
        // With -R 2 -R 3, keeping traces makes two scenes; otherwise only 3 is left. The world
        // window's fields use their last value either way, as all the traces share one window.
        const bool perScene = line.keepTraces && !ScaleField(o.field);
        if (!perScene)
            texts = QStringList{texts.constLast()};
        const QString option = Dashed(o.names.constLast());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString &text = texts[i];
            try {
                // Read as the panel will read it. A circle or a segment of no length, or of a
                // negative one, could only fault at the roll or roll away from the circle.
                const double value = ReadNumber(text);
                // NaN and infinity are refused along with 0 and negative values. The pen arm is
                // not tested, so 0 or a negative P passes.
                if ((o.field == TField::R || o.field == TField::L) && !(value > 0 && std::isfinite(value)))
                    return Bad(QStringLiteral("%1 '%2': %3 must be greater than 0")
                                   .arg(option, text, o.field == TField::R ? QStringLiteral("the circle's radius")
                                                                           : QStringLiteral("the segment's half length")));
            } catch (const std::exception &e) {
                const QString why = QString::fromUtf8(e.what());
                // The reader quotes the text itself with its control characters marked.
                const bool quoted = !text.isEmpty() && why.contains(ControlsMarked(text));
                // Quoting the value here as well would show it twice when the reader's own message
                // has it already. An empty text would count as contained in any message, so it is
                // tested for first.
                return Bad(quoted ? QStringLiteral("%1: %2").arg(option, why)
                                  : QStringLiteral("%1 '%2': %3").arg(option, text, why));
            }
            // The first value belongs to the opening scene, which is the one FillPanel writes into
            // the panel.
            if (i == 0) {
                line.fields.append({o.field, text});
                continue;
            }
            // Value i belongs to later scene i - 1, shared by all the options. With -R 1 -R 2 -R 3
            // -L 5 -L 6 the opening scene has R 1 and L 5, the next R 2 and L 6, and the last only
            // R 3, so it goes on with L 6.
            while (line.job.laterScenes.size() < i)
                line.job.laterScenes.append(QList<QPair<TField, QString>>());
            line.job.laterScenes[i - 1].append({o.field, text});
        }
    }
    // Reads a whole number between two inclusive bounds and returns the complaint, or an empty
    // string. The target is written even when the value is refused, so the caller must give the
    // line up on a complaint, as both uses do.
    const auto integer = [&](const QCommandLineOption &o, int low, int high, int *value) {
        bool ok = false;
        *value = parser.value(o).toInt(&ok);
        if (ok && *value >= low && *value <= high)
            return QString();
        // In one pass: a value holding "%1" is quoted as it is.
        return QStringLiteral("--%1 '%2': not a whole number from %3 to %4")
            .arg(o.names().constFirst(), parser.value(o), QString::number(low), QString::number(high));
    };
    if (parser.isSet(speed)) {
        // Starting at 1 keeps 0 free, which FillPanel takes as no speed given. It mirrors the
        // value on the slider: with a slider from 1 to 10, speed 10 sets it to 1 and speed 3 to 8.
        const QString wrong = integer(speed, 1, 10, &line.speed);
        if (!wrong.isEmpty())
            return Bad(wrong);
    }
    if (parser.isSet(rolls)) {
        const QString wrong = integer(rolls, 0, MostRolls, &line.job.rolls);
        if (!wrong.isEmpty())
            return Bad(wrong);
    }
    if (parser.isSet(size)) {
        // A side, or a width and a height: "1920x1080".
        const QStringList sides = parser.value(size).split(QLatin1Char('x'));
        // A single number is both the first and the last part, so "800" gives 800 by 800. "800x"
        // fails on its empty second part, and three parts fail here.
        bool ok = sides.size() <= 2;
        int w = 0, h = 0;
        if (ok) {
            w = sides.constFirst().toInt(&ok);
            if (ok)
                h = sides.constLast().toInt(&ok);
        }
        if (!ok || w < LeastSize || w > MostSize || h < LeastSize || h > MostSize)
            return Bad(QStringLiteral("--size '%1': not a whole number, or a width x height, each from %2 to %3")
                           .arg(parser.value(size), QString::number(LeastSize), QString::number(MostSize)));
        line.job.size = w;
        // A height of 0 stands for a square: "800" and "800x800" both give size 800 and height 0,
        // while "1920x1080" keeps 1080. FillPanel and the lesson check below test for a height
        // above 0 to tell the shapes apart.
        line.job.height = h == w ? 0 : h;
    }
    line.fit = parser.isSet(fit);
    if (line.fit)
        for (const char *scale : {"x1", "x2", "y1"})
            if (parser.isSet(QLatin1String(scale)))
                return Bad(QStringLiteral("--fit and --%1: the fit chooses the world window").arg(QLatin1String(scale)));
    // Only later scenes get their length here. The opening scene's waits for FillPanel, since its
    // R may be one the panel already holds. The loop below walks a copy of each scene because it
    // appends to the scene itself, which could move the elements being read.
    if (parser.isSet(turns)) {
        // Asking for L finds --half-length too, as both are names of one option. With this
        // refused, no later scene can already hold an L when one is appended below.
        if (parser.isSet(QStringLiteral("L")))
            return Bad(QStringLiteral("--turns and -L: the turns set L"));
        bool ok = false;
        line.turns = parser.value(turns).toDouble(&ok);
        if (!ok || !(line.turns > 0) || !std::isfinite(line.turns))
            return Bad(QStringLiteral("--turns '%1': not a number above 0").arg(parser.value(turns)));
        // A later scene with its own R rolls as many turns of its own circle.
        for (auto &scene : line.job.laterScenes)
            for (const auto &[field, text] : QList(scene))
                if (field == TField::R)
                    scene.append(qMakePair(TField::L, LengthTextForTurns(ReadNumber(text), line.turns)));
    }
    // An output that was not asked for has an empty name, and that is how the rest of the
    // program's job is read here. A name given but empty would look the same, so it is refused
    // next.
    line.job.png = parser.value(png);
    line.job.svg = parser.value(svg);
    line.job.csv = parser.value(csv);
    line.job.gif = parser.value(gif);
    for (const QCommandLineOption &o : {png, svg, csv, gif})
        if (parser.isSet(o) && parser.value(o).isEmpty())
            return Bad(QStringLiteral("--%1: the file's name is empty").arg(o.names().constFirst()));
    // Standard output closed at start: "-" has nowhere to go, and is refused before any work.
    const QCommandLineOption *outputs[] = {&png, &svg, &csv, &gif};
    for (const QCommandLineOption *o : outputs)
        if (parser.isSet(*o) && StdoutClosed() && IsStandardOutput(parser.value(*o)))
            return Bad(QStringLiteral("--%1 %2: standard output is closed")
                           .arg(o->names().constFirst(), parser.value(*o)));
    // Two outputs into one file would leave the one written last under the other's name.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (parser.isSet(*outputs[i]) && parser.isSet(*outputs[j])
                && SameFile(parser.value(*outputs[i]), parser.value(*outputs[j])))
                return Bad(QStringLiteral("--%1 and --%2 name the same file '%3'")
                               .arg(outputs[i]->names().constFirst(), outputs[j]->names().constFirst(),
                                    parser.value(*outputs[j])));
    // A picture's bytes would only garble a terminal, whatever name leads there.
    for (const QCommandLineOption *o : {&png, &gif})
        if (parser.isSet(*o) && IsTerminal(parser.value(*o)))
            return Bad(QStringLiteral("--%1 %2: a %3 is binary and is not written to a terminal; %4")
                           .arg(o->names().constFirst(), parser.value(*o), o->names().constFirst().toUpper(),
                                IsStandardOutput(parser.value(*o))
                                    ? QStringLiteral("send standard output to a file or a pipe")
                                    : QStringLiteral("name a file instead")));
    // The names joined are empty only if no output was asked for.
    const bool renders = !(line.job.png + line.job.svg + line.job.csv + line.job.gif).isEmpty();
    // Must follow the loop over the fields, from which it takes wheel 1's radius. A fault in a
    // lesson option is therefore reported only after those in the fields, sizes and files.
    if (const QString wrong = ReadLesson(parser, &line); !wrong.isEmpty())
        return Bad(wrong);
    // These options shape the rolling segment's scenes. They are refused rather than ignored, so
    // nobody waits for a picture that leaves them out.
    if (line.lesson)
        for (const char *other : {"rolls", "keep-traces", "turns", "fit"})
            if (parser.isSet(QLatin1String(other)))
                return Bad(QStringLiteral("--%1: not with the gears lesson").arg(QLatin1String(other)));
    if (line.lesson && line.job.height > 0)
        return Bad(QStringLiteral("--size: the gears lesson is drawn on a square"));
    if (parser.isSet(rolls) && !renders)
        return Bad(QStringLiteral("--rolls: only with --png, --svg, --csv or --gif"));
    // The CSV is not in this sum, so --size with --csv alone is refused; beside a picture it is
    // accepted.
    if (parser.isSet(size) && (line.job.png + line.job.svg + line.job.gif).isEmpty())
        return Bad(QStringLiteral("--size: only with --png, --svg or --gif"));
    line.kind = renders ? TCommandLine::TKind::Render : TCommandLine::TKind::Run;
    return line;
}

// Adds up the frames of every scene and refuses a total over the limit; an empty string means the
// rendering may start. The total is written to frames in either case. The panel must already hold
// the opening scene, which FillPanel leaves there when rendering.
QString RefuseLongRender(const TControl_Panel &panel, const TRenderJob &job, double *frames)
{
    // The field was read once already, as the option was checked. Each later scene, with
    // traces kept, is set up and rolled again, with its own L or the one before.
    double L = ReadNumber(panel.Field(TField::L)->text());
    *frames = FramesToRender(L, job.rolls);
    // A scene that changes only R or P still costs a full set of rolls at the current L. With -L 5
    // -L 6 and --rolls 2 the total is the frames of two rolls at 5 plus those of two rolls at 6.
    for (const auto &scene : job.laterScenes) {
        for (const auto &[field, text] : scene)
            if (field == TField::L)
                L = ReadNumber(text);
        *frames += FramesToRender(L, job.rolls);
    }
    // The frame count is the cheap first test, and the estimate in time is made only when it
    // passes. Since the test asks for a count within the limit, a NaN would be refused as well.
    if (*frames <= MostFrames)
        return RefuseSlowRender(panel, job);
    // Whole numbers as they are, but for lengths so absurd that their digits mean nothing.
    const QString count = *frames < 1e15 ? QString::number(*frames, 'f', 0) : QString::number(*frames, 'g', 3);
    return QStringLiteral("involute: the rendering would take %1 frames, more than the limit of %2")
        .arg(count, QString::number(MostFrames, 'f', 0));
}

// Estimates the time of the whole job and, when it is over the limit, names changes that would
// bring it under. An empty string means it is accepted. It reads the same filled panel as
// RefuseLongRender, which calls it.
QString RefuseSlowRender(const TControl_Panel &panel, const TRenderJob &job)
{
    // The fields were read once already, as the options were checked.
    TRenderWork work;
    work.rolls = job.rolls;
    work.side = std::max(job.size, job.height);   // as costly as the square that holds it
    work.gif = !job.gif.isEmpty();
    const auto read = [&panel](TField field) { return ReadNumber(panel.Field(field)->text()); };
    // The width of the world window in its own units: from -20 to 20 it is 40.
    work.unitsAcross = read(TField::X2) - read(TField::X1);
    // This one record is carried through the loop below and copied into the list after each
    // scene's changes, so that each copy holds all three values and not just those the scene
    // names.
    TRenderScene scene{read(TField::L), read(TField::R), read(TField::P)};
    work.scenes.append(scene);
    for (const auto &later : job.laterScenes) {
        for (const auto &[field, text] : later) {
            // Whatever is neither L nor R is taken as P. That holds because ParseCommandLine puts
            // only R, L and P into later scenes; another field allowed there would overwrite P.
            double &value = field == TField::L ? scene.L : field == TField::R ? scene.R : scene.P;
            value = ReadNumber(text);
        }
        work.scenes.append(scene);
    }
    const double seconds = RenderSeconds(work);
    if (seconds <= MostRenderSeconds)
        return QString();
    // Either suggestion is made only when its search finds a value above 0. Both are worked out
    // from the unchanged job, so each is offered as enough alone, joined by "or".
    QStringList fits;
    if (const int side = LargestSideThatFits(work); side > 0)
        fits << QStringLiteral("--size %1").arg(side);
    if (const double L = LargestLThatFits(work); L > 0)
        fits << QStringLiteral("-L %1").arg(L, 0, 'g', 15);   // whole hundredths, all shown
    const QString minutes = RenderMinutes(seconds);
    QString line = QStringLiteral("involute: the rendering would take about %1 minutes, more than the limit of %2 minutes")
                       .arg(minutes).arg(MostRenderSeconds / 60);
    if (!fits.isEmpty())
        line += QStringLiteral("; %1 would fit").arg(fits.join(QStringLiteral(" or ")));
    return line;
}

// Asks RollTooFine about each scene's circle and length in turn and returns the first complaint,
// or an empty string. Like the other checks it needs the panel filled with the opening scene.
QString RefuseTooFine(const TControl_Panel &panel, const TRenderJob &job)
{
    // The fields were read once already, as the options were checked. Each later scene
    // keeps the values of the one before that it does not change.
    double R = ReadNumber(panel.Field(TField::R)->text()), L = ReadNumber(panel.Field(TField::L)->text());
    QString why = RollTooFine(R, L, job.rolls);
    for (const auto &scene : job.laterScenes) {
        // Stops before the next scene can overwrite the reason already found. A complaint about
        // the last scene leaves the loop by itself.
        if (!why.isEmpty())
            break;
        // Only R and L matter to this check; a change of P is passed over, and such a scene is
        // tested with the R and L it inherits.
        for (const auto &[field, text] : scene) {
            if (field == TField::R)
                R = ReadNumber(text);
            else if (field == TField::L)
                L = ReadNumber(text);
        }
        why = RollTooFine(R, L, job.rolls);
    }
    return why.isEmpty() ? QString() : QStringLiteral("involute: --radius: ") + why;
}

// Puts a parsed line into the panel, the aids' switches and, for a picture that is not square, the
// plane's bitmap. Returns an empty string or the message of what failed; fields already written by
// then keep their new texts. The order matters: the bitmap's shape first, then L from the turns,
// then the fit or the upper y, each resting on the one before.
QString FillPanel(TControl_Panel &panel, TTeachingAids &aids, const TCommandLine &line)
{
    bool scale = false;
    // The texts go in as they were typed, not as numbers read and written again, so the panel
    // shows what the user gave.
    for (const auto &[field, text] : line.fields) {
        panel.Field(field)->setText(text);
        scale |= ScaleField(field);
    }
    // In the windows the fields end with each option's last value; rendering, the later
    // scenes are the renderer's to set up.
    if (line.kind != TCommandLine::TKind::Render)
        for (const auto &scene : line.job.laterScenes)
            for (const auto &[field, text] : scene)
                panel.Field(field)->setText(text);
    // The slider's value is the wait between frames in tenths of its range, so a higher
    // value is slower; on the command line a higher speed is faster, as everyone reads it.
    if (line.speed)
        panel.TrackBar1->setValue(panel.TrackBar1->maximum() + panel.TrackBar1->minimum() - line.speed);
    // Set both ways, so an aid that was on is switched off when the line does not name it.
    aids.AxesAction->setChecked(line.axes);
    aids.ExplainAction->setChecked(line.explain);
    aids.KeepTracesAction->setChecked(line.keepTraces);
    // A picture of another shape than the square has a bitmap of its shape, as full screen
    // gives it, and the upper y follows that shape.
    if (line.kind == TCommandLine::TKind::Render && line.job.height > 0) {
        const QSize bitmap = TDraw2D::BitmapFor(QSize(line.job.size, line.job.height));
        // Has to come before the fit and SetY2 below, which take the plane's shape into account.
        // The size is the one BitmapFor returns, which need not be the size asked for.
        Draw2D->SizePlane(bitmap.width(), bitmap.height());
        // Forces the upper y to be worked out again even when no world window option was given.
        scale = true;
    }
    try {
        // Done once R is in its field, and before the fit, which reads L back from the panel. R
        // may come from the line or be what the panel held already.
        if (line.turns > 0)
            panel.Field(TField::L)->setText(LengthTextForTurns(ReadNumber(panel.Field(TField::R)->text()), line.turns));
        if (line.fit) {
            // Every scene rendered, each with the values it inherits from the one before.
            const auto read = [&panel](TField field) { return ReadNumber(panel.Field(field)->text()); };
            // Carried from scene to scene, so one that changes only R is measured with the L and P
            // before it.
            double r = read(TField::R), l = read(TField::L), p = read(TField::P);
            QRectF extent = FigureExtent(r, l, p);
            if (line.kind == TCommandLine::TKind::Render)
                for (const auto &later : line.job.laterScenes) {
                    for (const auto &[field, text] : later)
                        (field == TField::R ? r : field == TField::L ? l : p) = ReadNumber(text);
                    // The union makes one window hold every trace; fitted to the opening scene
                    // alone, a later and larger circle could be cut off.
                    extent = extent.united(FigureExtent(r, l, p));
                }
            // With an empty extent there is nothing to fit: the window stays as it is and the
            // upper y is still brought up to date below if needed.
            if (!extent.isEmpty()) {
                // The fit chooses the whole window for the bitmap's shape, so SetY2 is skipped by
                // returning here.
                FitFields(panel, extent, Draw2D->Bitmap().size());
                return QString();
            }
        }
        if (scale)
            panel.SetY2();
    } catch (const std::exception &e) {
        // Number reading reports its faults by exception; here they become a returned sentence,
        // closed with a full stop.
        return QString::fromUtf8(e.what()) + QLatin1Char('.');
    }
    return QString();
}
