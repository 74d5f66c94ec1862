// The gears lesson: the string's wheels turn at the ratio of their radii and the mark draws an
// involute on each; the gears' flanks are the involute of the closed form, and two gears in
// mesh touch along the line of action without overlapping, at the contact ratio the textbook
// gives; the files hold exact points; the plane shows the lesson only while it is on.

#include "GearPair.h"
#include "GearsLesson.h"
#include "Lesson.h"
#include "LessonFiles.h"
#include "LessonPicture.h"

#include "AddressScene.h"
#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Degree = Pi / 180;

double Length(QPointF p) { return std::hypot(p.x(), p.y()); }

QPointF Turned(QPointF p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(c * p.x() - s * p.y(), s * p.x() + c * p.y());
}

// The involute of a circle of radius rb from (rb, 0), counterclockwise, at roll angle t.
QPointF InvolutePoint(double rb, double t)
{
    return QPointF(rb * (std::cos(t) + t * std::sin(t)), rb * (std::sin(t) - t * std::cos(t)));
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a, ap = p - a;
    const double along = QPointF::dotProduct(ap, ab) / std::max(QPointF::dotProduct(ab, ab), 1e-300);
    return Length(p - (a + std::clamp(along, 0.0, 1.0) * ab));
}

// The outline's edges with an end within reach of a point: the only ones that can come near
// another gear whose tips reach that far.
std::vector<std::pair<QPointF, QPointF>> EdgesNear(const std::vector<QPointF> &outline, QPointF centre, double reach)
{
    std::vector<std::pair<QPointF, QPointF>> edges;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i], b = outline[(i + 1) % outline.size()];
        if (Length(a - centre) <= reach || Length(b - centre) <= reach)
            edges.emplace_back(a, b);
    }
    return edges;
}

double DistanceToEdges(QPointF p, const std::vector<std::pair<QPointF, QPointF>> &edges)
{
    double best = 1e300;
    for (const auto &[a, b] : edges)
        best = std::min(best, DistanceToSegment(p, a, b));
    return best;
}

// Whether p lies inside the outline about centre, an outline every ray from the centre
// crosses once: inside where p is nearer the centre than the outline along p's ray.
bool InsideStar(QPointF p, const std::vector<QPointF> &outline, QPointF centre)
{
    const QPointF d = p - centre;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i] - centre, b = outline[(i + 1) % outline.size()] - centre;
        // Does the ray through d cross the edge a b?
        const double ca = d.x() * a.y() - d.y() * a.x(), cb = d.x() * b.y() - d.y() * b.x();
        if ((ca > 0) == (cb > 0) || QPointF::dotProduct(a + b, d) <= 0)
            continue;
        const QPointF hit = a + (ca / (ca - cb)) * (b - a);
        return Length(d) < Length(hit);
    }
    return false;
}

// How near the two outlines come, how deep either goes into the other, and how far from its
// centre the outermost point of the other lies that goes in deeper than `deep`, at one frame.
struct TMeeting
{
    double gap = 1e300;
    double depth[2] = {0, 0};   // into gear 1, into gear 2
    double reach[2] = {0, 0};
};

TMeeting Meeting(const TGearPair &g, double turn1, double tolerance, double deep)
{
    const std::vector<QPointF> outlines[] = {g.Outline(1, turn1, tolerance), g.Outline(2, g.Turn2(turn1), tolerance)};
    TMeeting meeting;
    for (int gear : {0, 1}) {
        const int other = 1 - gear;
        const QPointF otherCentre = g.Centre(other + 1);
        const double otherReach = g.TipRadius(other + 1) * (1 + 1e-9);
        const auto edges = EdgesNear(outlines[other], g.Centre(gear + 1), g.TipRadius(gear + 1) * 1.01);
        for (QPointF p : outlines[gear]) {
            if (Length(p - otherCentre) > otherReach)
                continue;
            const double distance = DistanceToEdges(p, edges);
            meeting.gap = std::min(meeting.gap, distance);
            if (!InsideStar(p, outlines[other], otherCentre))
                continue;
            meeting.depth[other] = std::max(meeting.depth[other], distance);
            if (distance > deep)
                meeting.reach[other] = std::max(meeting.reach[other], Length(p - otherCentre));
        }
    }
    return meeting;
}

// The points of an SVG path of M, L and Z, the file's y turned back up, and whether it closes.
std::vector<QPointF> PathPoints(const QString &d, bool *closed)
{
    std::vector<QPointF> points;
    const QStringList words = d.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    *closed = !words.isEmpty() && words.constLast() == QLatin1String("Z");
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        if (!words[i].startsWith(QLatin1Char('M')) && !words[i].startsWith(QLatin1Char('L')))
            break;
        points.emplace_back(words[i].mid(1).toDouble(), -words[i + 1].toDouble());
    }
    return points;
}

TGearPair Pair(int z1, int z2, double degrees, double module = 1)
{
    TGearPair g;
    g.z1 = z1;
    g.z2 = z2;
    g.pressureAngle = degrees * Degree;
    g.module = module;
    return g;
}

} // namespace

class TestGears : public QObject, public TPanelFixture
{
    Q_OBJECT

    QTemporaryDir dir;
    QString File(const QString &name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        StartSuite();
        QVERIFY(dir.isValid());
    }

    // The gears of the table, by their teeth and pressure angle.
    void pairs_data()
    {
        QTest::addColumn<int>("z1");
        QTest::addColumn<int>("z2");
        QTest::addColumn<double>("degrees");
        QTest::newRow("12/40 at 20") << 12 << 40 << 20.0;
        QTest::newRow("17/17 at 20") << 17 << 17 << 20.0;
        QTest::newRow("20/30 at 20") << 20 << 30 << 20.0;
        QTest::newRow("30/30 at 14.5") << 30 << 30 << 14.5;
        QTest::newRow("50/70 at 25, root above base") << 50 << 70 << 25.0;
    }

    // Every flank point above the base circle is on the closed-form involute, turned so that
    // the tooth is π·m/2 thick on the pitch circle; the polyline between them keeps within
    // a thousandth of the module; below the base circle the flank runs radially to the root.
    void flankIsTheInvolute_data() { pairs_data(); }
    void flankIsTheInvolute()
    {
        QFETCH(int, z1);
        QFETCH(double, degrees);
        const TGearPair g = Pair(z1, z1, degrees, 2.5);
        const double m = g.module, alpha = degrees * Degree;
        const double rb = m * z1 * std::cos(alpha) / 2, ra = m * z1 / 2 + m, rf = m * z1 / 2 - 1.25 * m;
        // The closed form reaches the pitch radius at t = tan α, at polar angle tan α − α; the
        // flank there lies half the tooth's pitch-circle thickness off the tooth's centre line.
        const double turn = (Pi * m / 2) / (m * z1) + (std::tan(alpha) - alpha);
        const auto exact = [&](double t) {
            const QPointF p = InvolutePoint(rb, t);
            return Turned(QPointF(p.x(), -p.y()), turn);
        };
        const std::vector<QPointF> flank = g.Flank(1, 0.001 * m);
        QVERIFY(flank.size() > 3);
        QCOMPARE(Length(flank.front()), rf);
        QVERIFY(std::abs(Length(flank.back()) - ra) < 1e-12 * ra);
        double previousT = -1;
        QPointF previous;
        for (QPointF p : flank) {
            const double r = Length(p);
            if (r < rb * (1 - 1e-12)) {
                // Radial, at the angle the involute leaves the base circle.
                QVERIFY2(std::abs(std::atan2(p.y(), p.x()) - turn) < 1e-12, qPrintable(QString::number(r)));
                continue;
            }
            const double t = std::sqrt(std::max(0.0, r * r / (rb * rb) - 1));
            QVERIFY2(Length(p - exact(t)) < 1e-9 * m, qPrintable(QStringLiteral("r = %1").arg(r)));
            if (previousT >= 0)
                for (int i = 1; i < 8; ++i) {
                    const QPointF between = exact(previousT + (t - previousT) * i / 8);
                    QVERIFY2(DistanceToSegment(between, previous, p) <= 0.001 * m,
                             qPrintable(QStringLiteral("between r = %1 and %2").arg(Length(previous)).arg(r)));
                }
            previousT = t;
            previous = p;
        }
    }

    // Turned through a whole turn of gear 1, the outlines touch and never overlap, and the
    // ratio stays −z1/z2. Where the textbook says the mate's tips reach inside a gear's
    // interference point (the tip circle beyond √(rb² + (a·sin α)²) of the mate), they go
    // into its radial flank, but only there, below its base circle.
    void gearsMeshOverATurn_data() { pairs_data(); }
    void gearsMeshOverATurn()
    {
        QFETCH(int, z1);
        QFETCH(int, z2);
        QFETCH(double, degrees);
        const TGearPair g = Pair(z1, z2, degrees, 2);
        const double m = g.module, tolerance = 1e-4 * m, deep = 1e-3 * m;
        const double alpha = degrees * Degree, a = m * (z1 + z2) / 2;
        bool interfered[2];
        for (int gear : {0, 1}) {
            const int mate = gear == 0 ? z2 : z1;
            const double rbMate = m * mate * std::cos(alpha) / 2, raMate = m * mate / 2 + m;
            interfered[gear] = raMate * raMate > rbMate * rbMate + std::pow(a * std::sin(alpha), 2);
        }
        QCOMPARE(g.Interferes(1), interfered[0]);
        QCOMPARE(g.Undercut(1), z1 < 2 / std::pow(std::sin(alpha), 2));
        QCOMPARE(g.Interferes(2), interfered[1]);
        const int frames = 360;
        for (int i = 0; i < frames; ++i) {
            const double turn1 = 2 * Pi * i / frames + 0.123 * i / frames;
            QCOMPARE(g.Turn2(turn1) - g.Turn2(0), -turn1 * z1 / z2);
            const TMeeting meeting = Meeting(g, turn1, tolerance, deep);
            const QString at = QStringLiteral("at %1°: gap %2, depth %3 into gear 1, %4 into gear 2")
                                   .arg(turn1 / Degree).arg(meeting.gap).arg(meeting.depth[0]).arg(meeting.depth[1]);
            QVERIFY2(meeting.gap < deep, qPrintable(at));
            for (int gear : {0, 1}) {
                if (!interfered[gear])
                    QVERIFY2(meeting.depth[gear] < deep, qPrintable(at));
                else
                    QVERIFY2(meeting.reach[gear] < g.BaseRadius(gear + 1), qPrintable(at));
            }
        }
    }

    // The contact ratio is the textbook's: the path of contact between the tip circles over
    // the base pitch; the points of contact shown lie on both outlines, a base pitch apart,
    // as many as the ratio allows.
    void contactAlongTheLineOfAction_data() { pairs_data(); }
    void contactAlongTheLineOfAction()
    {
        QFETCH(int, z1);
        QFETCH(int, z2);
        QFETCH(double, degrees);
        const TGearPair g = Pair(z1, z2, degrees, 3);
        const double m = g.module, alpha = degrees * Degree, a = m * (z1 + z2) / 2;
        const double ra1 = m * z1 / 2 + m, rb1 = m * z1 * std::cos(alpha) / 2;
        const double ra2 = m * z2 / 2 + m, rb2 = m * z2 * std::cos(alpha) / 2;
        const double textbook = (std::sqrt(ra1 * ra1 - rb1 * rb1) + std::sqrt(ra2 * ra2 - rb2 * rb2) - a * std::sin(alpha))
                                / (Pi * m * std::cos(alpha));
        QVERIFY2(std::abs(g.ContactRatio() - textbook) < 1e-12 * textbook,
                 qPrintable(QStringLiteral("%1, the textbook %2").arg(g.ContactRatio()).arg(textbook)));
        // The path's ends are on the tip circles.
        QVERIFY(std::abs(Length(g.ContactStart() - g.Centre(2)) - ra2) < 1e-9 * m);
        QVERIFY(std::abs(Length(g.ContactEnd() - g.Centre(1)) - ra1) < 1e-9 * m);

        const double tolerance = 1e-5 * m;
        for (int i = 0; i < 24; ++i) {
            const double turn1 = 2 * Pi / z1 * i / 24;
            std::vector<QPointF> points = g.ContactPoints(turn1);
            std::sort(points.begin(), points.end(), [&g](QPointF p, QPointF q) { return g.Along(p) < g.Along(q); });
            const auto near1 = EdgesNear(g.Outline(1, turn1, tolerance), g.Centre(2), ra2 * 1.01);
            const auto near2 = EdgesNear(g.Outline(2, g.Turn2(turn1), tolerance), g.Centre(1), ra1 * 1.01);
            for (QPointF p : points) {
                QVERIFY2(DistanceToEdges(p, near1) < 1e-4 * m, qPrintable(QStringLiteral("gear 1 at %1").arg(i)));
                QVERIFY2(DistanceToEdges(p, near2) < 1e-4 * m, qPrintable(QStringLiteral("gear 2 at %1").arg(i)));
                QVERIFY(DistanceToSegment(p, g.ActionStart(), g.ActionEnd()) < 1e-9 * m);
            }
            for (std::size_t k = 1; k < points.size(); ++k)
                QVERIFY(std::abs(Length(points[k] - points[k - 1]) - Pi * m * std::cos(alpha)) < 1e-9 * m);
            if (!g.Interferes(1) && !g.Interferes(2)) {
                QVERIFY2(int(points.size()) >= int(std::floor(textbook)) && int(points.size()) <= int(std::ceil(textbook)),
                         qPrintable(QStringLiteral("%1 points at %2").arg(points.size()).arg(i)));
            }
        }
    }

    // The wheels of the string, by their radii and distance.
    void wheels_data()
    {
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("r2");
        QTest::addColumn<double>("distance");
        QTest::newRow("3 and 2 at 8") << 3.0 << 2.0 << 8.0;
        QTest::newRow("equal") << 2.0 << 2.0 << 5.0;
        QTest::newRow("small first") << 1.0 << 4.0 << 6.5;
        QTest::newRow("nearly touching") << 3.0 << 2.0 << 5.1;
    }

    // Frame by frame through a whole run of the mark: wheel 2 turns −r1/r2 times wheel 1, the
    // string unwound from wheel 1 is what the mark has travelled and what wheel 2 has wound
    // up, and the mark stays on the string; the run starts again at its end.
    void stringTurnsAtTheRatio_data() { wheels_data(); }
    void stringTurnsAtTheRatio()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, distance);
        TLesson lesson;
        lesson.wheels = TStringWheels{r1, r2, distance};
        const TStringWheels &w = lesson.wheels;
        QVERIFY(w.Valid());
        // The crossed tangent: it touches each wheel square to the radius there.
        QVERIFY(std::abs(Length(w.Start()) - r1) < 1e-12 * r1);
        QVERIFY(std::abs(Length(w.End() - QPointF(distance, 0)) - r2) < 1e-12 * r2);
        const QPointF along = w.End() - w.Start();
        QVERIFY(std::abs(QPointF::dotProduct(along, w.Start())) < 1e-12 * distance * r1);
        QVERIFY(std::abs(QPointF::dotProduct(along, w.End() - QPointF(distance, 0))) < 1e-12 * distance * r2);
        QVERIFY(w.Start().y() * w.End().y() < 0);   // crossed, not open

        const double length = Length(along);
        int frames = 0;
        double before = -1;
        do {
            lesson.Step();
            ++frames;
            const double t1 = lesson.turn, t2 = w.Turn2(t1);
            if (t1 > 0)
                QVERIFY(std::abs(t2 / t1 + r1 / r2) < 1e-12);
            const QPointF mark = w.Mark(t1);
            QVERIFY(std::abs(Length(mark - w.Start()) - r1 * t1) < 1e-9 * length);
            QVERIFY(std::abs(Length(w.End() - mark) - (length - r2 * std::abs(t2))) < 1e-9 * length);
            QVERIFY(DistanceToSegment(mark, w.Start(), w.End()) < 1e-9 * length);
            if (lesson.turn < before)
                break;
            before = lesson.turn;
        } while (frames < 100000);
        QCOMPARE(lesson.turn, 0.0);
        QCOMPARE(frames, int(std::floor(length / r1 / TLesson::FrameTurn)) + 1);
    }

    // The curves the mark draws on the wheels meet at the mark, both square to the string
    // there; turned back with its wheel, each is the involute of the closed form.
    void curvesAreInvolutes_data() { wheels_data(); }
    void curvesAreInvolutes()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, distance);
        const TStringWheels w{r1, r2, distance};
        const QPointF c2(distance, 0);
        const QPointF along = w.End() - w.Start();
        const double length = Length(along);
        const double slant = std::atan2(w.Start().y(), w.Start().x());   // where the string leaves wheel 1
        for (double part : {0.1, 0.5, 0.9}) {
            const double turn = part * length / r1;
            const std::vector<QPointF> curves[] = {w.Drawn(1, turn, 0.001), w.Drawn(2, turn, 0.001)};
            for (const std::vector<QPointF> &curve : curves) {
                QVERIFY(Length(curve.back() - w.Mark(turn)) < 1e-9 * length);
                const QPointF tangent = curve.back() - curve[curve.size() - 2];
                QVERIFY2(std::abs(QPointF::dotProduct(tangent, along)) < 1e-3 * Length(tangent) * length,
                         qPrintable(QStringLiteral("at %1 of the way").arg(part)));
            }
            // On wheel 1, drawn at roll angle s = turn·i/n: turned back by the wheel's turn and
            // by where the string leaves it, the involute unwound clockwise, the closed form's mirror.
            const int n = int(curves[0].size()) - 1;
            for (int i = 0; i <= n; ++i) {
                const double s = turn * i / n;
                const QPointF p = Turned(curves[0][i], -turn - slant);
                const QPointF exact = InvolutePoint(r1, s);
                QVERIFY2(Length(p - QPointF(exact.x(), -exact.y())) < 1e-9 * length, qPrintable(QString::number(s)));
                // On wheel 2, the mark is still the rest of the string from its base circle.
                const double u = (length - r1 * s) / r2;
                QVERIFY(std::abs(Length(curves[1][i] - c2) - r2 * std::sqrt(1 + u * u)) < 1e-9 * length);
            }
        }
    }

    // The string crosses the line of centres where the line through its ends meets the x
    // axis, dividing the distance as the radii.
    void pitchPoint_data() { wheels_data(); }
    void pitchPoint()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, distance);
        const TStringWheels w{r1, r2, distance};
        const QPointF a = w.Start(), b = w.End();
        const double x = a.x() - a.y() * (b.x() - a.x()) / (b.y() - a.y());
        QVERIFY(std::abs(w.PitchPoint().x() - x) < 1e-12 * distance);
        QCOMPARE(w.PitchPoint().y(), 0.0);
        QVERIFY(std::abs(x / (distance - x) - r1 / r2) < 1e-12 * (r1 / r2));
        TLesson lesson;
        lesson.wheels = w;
        QVERIFY2(LessonReadout(lesson).contains(QStringLiteral("x = %1").arg(x, 0, 'f', 3)), qPrintable(LessonReadout(lesson)));
    }

    // Going from the string to the gears keeps the base circles; the wheels under the gears
    // are at the gears' centre distance, so that both turn about one line of action.
    void gearsOnTheWheels_data() { wheels_data(); }
    void gearsOnTheWheels()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, distance);
        const TGearPair g = GearsOnWheels(TStringWheels{r1, r2, distance});
        QVERIFY(g.Valid());
        QVERIFY(std::abs(g.BaseRadius(1) - r1) < 1e-12 * r1);
        QVERIFY(std::abs(g.BaseRadius(2) / r2 - 1) < 0.05);   // the teeth's ratio as near as they allow
        const TStringWheels under = WheelsUnderGears(g);
        QVERIFY(std::abs(under.Slant() - g.pressureAngle) < 1e-12);
        QVERIFY(Length(under.Start() - g.ActionStart()) < 1e-12 * under.distance);
        QVERIFY(Length(under.End() - g.ActionEnd()) < 1e-12 * under.distance);
    }

    // The command line's drawing for a laser cutter: each gear one closed path of the
    // outline's points, in world units, y up once turned back, the file's size in
    // millimetres as many as the units across; read back, every point is one the outline
    // has, to the last bit.
    void svgHoldsTheOutlines_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("z1");
        QTest::addColumn<int>("z2");
        QTest::addColumn<double>("module");
        QTest::addColumn<double>("degrees");
        QTest::newRow("12/40, m 2") << QStringList{"--gears", "12,40", "--module", "2"} << 12 << 40 << 2.0 << 20.0;
        QTest::newRow("30/30, m 1.25, 14.5°") << QStringList{"--gears", "30,30", "--module", "1.25", "--pressure-angle", "14.5"}
                                              << 30 << 30 << 1.25 << 14.5;
    }
    void svgHoldsTheOutlines()
    {
        QFETCH(QStringList, options);
        QFETCH(int, z1);
        QFETCH(int, z2);
        QFETCH(double, module);
        QFETCH(double, degrees);
        const QString path = File(QStringLiteral("gears.svg"));
        const TRun run = Run(options << QStringLiteral("--svg") << path, dir.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const TGearPair g = Pair(z1, z2, degrees, module);

        QXmlStreamReader xml(Read(path));
        QMap<QString, QString> paths;
        QString width, viewBox;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("svg")) {
                width = xml.attributes().value(QLatin1String("width")).toString();
                viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
            }
            if (xml.isStartElement() && xml.name() == QLatin1String("path"))
                paths.insert(xml.attributes().value(QLatin1String("id")).toString(),
                             xml.attributes().value(QLatin1String("d")).toString());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(paths.keys(), (QStringList{"gear1", "gear2"}));
        QVERIFY(width.endsWith(QLatin1String("mm")));
        QCOMPARE(width.chopped(2).toDouble(), viewBox.split(QLatin1Char(' ')).value(2).toDouble());
        // Wide enough for both gears' tips.
        QVERIFY(width.chopped(2).toDouble() >= g.TipRadius(1) + g.CentreDistance() + g.TipRadius(2));
        for (int gear : {1, 2}) {
            bool closed = false;
            const std::vector<QPointF> read = PathPoints(paths.value(QStringLiteral("gear%1").arg(gear)), &closed);
            QVERIFY(closed);
            const std::vector<QPointF> outline = g.Outline(gear, gear == 1 ? 0 : g.Turn2(0), 0.001 * module);
            QCOMPARE(read.size(), outline.size());
            for (std::size_t i = 0; i < read.size(); ++i)
                QVERIFY2(read[i] == outline[i], qPrintable(QStringLiteral("gear %1, point %2").arg(gear).arg(i)));
            // Every point is on a circle of the gear or on a flank: between the root and the tip.
            for (QPointF p : read) {
                const double r = Length(p - g.Centre(gear));
                QVERIFY(r > g.RootRadius(gear) * (1 - 1e-12) && r < g.TipRadius(gear) * (1 + 1e-12));
            }
        }
    }

    // The worksheet's CSV: one flank of gear 1, root to tip, each row's radius and angle
    // those of its x and y, and above the base circle each point on the involute.
    void csvIsOneFlank()
    {
        const QString path = File(QStringLiteral("flank.csv"));
        const TRun run = Run({"--gears", "20,30", "--module", "1.5", "--csv", path}, dir.path());
        QCOMPARE(run.status, 0);
        const QList<QByteArray> rows = Read(path).trimmed().split('\n');
        QCOMPARE(rows.value(0), QByteArray("radius,angle,x,y"));
        QVERIFY(rows.size() > 10);
        const double rb = 1.5 * 20 * std::cos(20 * Degree) / 2;
        double before = 0;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QList<QByteArray> cells = rows[i].split(',');
            QCOMPARE(cells.size(), 4);
            const double r = cells[0].toDouble(), angle = cells[1].toDouble(), x = cells[2].toDouble(), y = cells[3].toDouble();
            QCOMPARE(r, std::hypot(x, y));
            QCOMPARE(angle, std::atan2(y, x) / Degree);
            QVERIFY(r > before);
            before = r;
            if (r > rb) {
                // The closed form's point at this radius, turned to the flank's: the polar angle
                // of the involute grows as t − atan t.
                const double t = std::sqrt(r * r / (rb * rb) - 1);
                const double atPitch = std::tan(20 * Degree) - 20 * Degree;
                QVERIFY(std::abs(angle * Degree - (Pi / 40 + atPitch - (t - std::atan(t)))) < 1e-12);
            }
        }
        QCOMPARE(rows.value(1).split(',').value(0).toDouble(), 1.5 * 20 / 2 - 1.25 * 1.5);
        QVERIFY(std::abs(before - (1.5 * 20 / 2 + 1.5)) < 1e-12);
    }

    // A file that cannot be written is told with its name and why, and no file is left.
    void unwritableFileIsTold_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("lesson");
        for (const char *option : {"--png", "--svg", "--csv", "--gif"})
            for (const char *lesson : {"--string", "--gears"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(option + 2), QLatin1String(lesson + 2))))
                    << QString::fromLatin1(option) << QString::fromLatin1(lesson);
    }
    void unwritableFileIsTold()
    {
        QFETCH(QString, option);
        QFETCH(QString, lesson);
        const QString target = File(QStringLiteral("no such folder/lesson"));
        QStringList arguments{lesson};
        if (lesson == QLatin1String("--gears"))
            arguments << QStringLiteral("17,17");
        const TRun run = Run(arguments << option << target, dir.path());
        QCOMPARE(run.status, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(QStringLiteral("involute: cannot write '%1': ").arg(QDir::toNativeSeparators(target))),
                 qPrintable(err));
        QVERIFY(!QFile::exists(target));
    }

    // Each output of the lesson is a whole file of its kind.
    void filesAreWhole_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::newRow("string") << QStringLiteral("--string");
        QTest::newRow("gears") << QStringLiteral("--gears=12,40");
    }
    void filesAreWhole()
    {
        QFETCH(QString, lesson);
        const QString png = File(QStringLiteral("l.png")), gif = File(QStringLiteral("l.gif"));
        const TRun run = Run({lesson, "--png", png, "--gif", gif, "--size", "200"}, dir.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(QImage(png).size(), QSize(200, 200));
        QImageReader reader(gif);
        QCOMPARE(reader.size(), QSize(200, 200));
        // The string's mark crosses in a frame a degree of wheel 1; gear 1 turns once, three
        // degrees a frame.
        const TLesson shown = LessonFor(TLessonRequest{lesson == QLatin1String("--string") ? TLesson::TKind::String
                                                                                         : TLesson::TKind::Gears,
                                                       2, 8, 12, 40},
                                        3);
        const double frames = lesson == QLatin1String("--string") ? shown.wheels.LastTurn() / Degree : 360 / 3;
        if (reader.supportsAnimation())
            QCOMPARE(reader.imageCount(), int(std::ceil(frames - 1e-9)));
    }

    // What the command line refuses, with exit status 2 and why.
    void badOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("one count") << QStringList{"--gears", "12"} << "--gears '12': not two whole numbers";
        QTest::newRow("too few teeth") << QStringList{"--gears", "2,40"} << "--gears '2,40': not two whole numbers";
        QTest::newRow("both scenes") << QStringList{"--string", "--gears", "12,40"} << "--string and --gears";
        QTest::newRow("wheels overlap") << QStringList{"--distance", "4.5"} << "--distance 4.5: the wheels overlap";
        QTest::newRow("steep") << QStringList{"--pressure-angle", "45"} << "--pressure-angle '45': not below 45";
        QTest::newRow("pointed teeth") << QStringList{"--gears", "5,5", "--pressure-angle", "35"} << "--gears: these gears' teeth";
        QTest::newRow("no module") << QStringList{"--gears", "12,40", "--module", "0"} << "--module '0': not a number above 0";
        QTest::newRow("with rolls") << QStringList{"--string", "--png", "x.png", "--rolls", "2"} << "--rolls: not with the gears lesson";
    }
    void badOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const TRun run = Run(arguments, dir.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(QString::fromUtf8(run.err).startsWith(QStringLiteral("involute: ") + says), run.err.constData());
    }

    // The page's address opens the lesson as the options do; a value they refuse is left out
    // with a note.
    void addressOpensTheLesson()
    {
        TAddressScene scene = SceneFromAddress(QStringLiteral("?gears=12,40&module=2&pressure-angle=14.5"));
        QVERIFY2(scene.notes.isEmpty(), qPrintable(scene.notes.join(QLatin1Char('\n'))));
        QVERIFY(scene.line.lesson);
        QCOMPARE(scene.line.lessonRequest.kind, TLesson::TKind::Gears);
        QCOMPARE(scene.line.lessonRequest.z1, 12);
        QCOMPARE(scene.line.lessonRequest.z2, 40);
        QCOMPARE(scene.line.lessonRequest.module, 2.0);
        QCOMPARE(scene.line.lessonRequest.pressureAngle, 14.5 * Degree);
        scene = SceneFromAddress(QStringLiteral("string&r2=1.5&R=2&distance=9"));
        QVERIFY(scene.notes.isEmpty());
        QCOMPARE(scene.line.lessonRequest.kind, TLesson::TKind::String);
        QCOMPARE(scene.line.lessonRequest.r2, 1.5);
        QCOMPARE(scene.line.lessonRadius, 2.0);
        scene = SceneFromAddress(QStringLiteral("gears=2,2&R=2"));
        QCOMPARE(scene.notes.size(), 1);
        QVERIFY(!scene.line.lesson);
    }

    // On the plane: with the lesson off the window shows the plane's own bitmap, bit for bit;
    // W shows the lesson drawn with the plane's world mapping, T turns the string into gears
    // on the same base circles, and W again gives back the plane as it was.
    void lessonOnThePlane()
    {
        QVERIFY(OpenPanel());
        const auto closing = qScopeGuard([this] { ClosePanel(); });
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        panel->EditR0->setText(QStringLiteral("4"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        auto *lesson = Draw2D->findChild<TGearsLesson *>();
        QVERIFY(lesson);
        const QRect picture = Draw2D->PictureRect();
        QCOMPARE(Mismatch(Shown(Draw2D), picture, Draw2D->Bitmap(), 0), QString());

        const auto drawn = [&] {
            QImage expected(picture.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            QPainter painter(&expected);
            const TWorldMapping m = Draw2D->ShownMapping();
            DrawLesson(painter, QTransform(m.kx, 0, 0, -m.ky, m.qx, m.qy), QRectF(expected.rect()), lesson->Lesson());
            return expected;
        };
        QTest::keyClick(Draw2D, Qt::Key_W);
        QVERIFY(lesson->LessonAction->isChecked());
        QCOMPARE(lesson->Lesson().kind, TLesson::TKind::String);
        QCOMPARE(lesson->Lesson().wheels.r1, 4.0);   // the panel's circle
        for (int i = 0; i < 40; ++i)
            lesson->Advance();
        QImage shown = Shown(Draw2D);
        QVERIFY(!Mismatch(shown, picture, Draw2D->Bitmap(), 0).isEmpty());
        QCOMPARE(Mismatch(shown, picture, drawn(), 2), QString());

        QTest::keyClick(Draw2D, Qt::Key_T);
        QCOMPARE(lesson->Lesson().kind, TLesson::TKind::Gears);
        QVERIFY(std::abs(lesson->Lesson().gears.BaseRadius(1) - 4) < 1e-12);
        shown = Shown(Draw2D);
        QCOMPARE(Mismatch(shown, picture, drawn(), 2), QString());

        QTest::keyClick(Draw2D, Qt::Key_W);
        QVERIFY(!lesson->isVisible());
        QCOMPARE(Mismatch(Shown(Draw2D), picture, Draw2D->Bitmap(), 0), QString());
    }
};

QTEST_MAIN(TestGears)
#include "tst_gears.moc"
