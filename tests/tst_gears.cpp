// The gears lesson: the string's wheels turn at the ratio of their radii and the mark draws an
// involute on each; the gears' flanks are the involute of the closed form, and two gears in
// mesh touch along the line of action without overlapping, at the contact ratio the textbook
// gives; the files hold exact points; the plane shows the lesson only while it is on.

#include "GearPair.h"
#include "GearsLesson.h"
#include "Lesson.h"
#include "LessonFiles.h"
#include "LessonPicture.h"

#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QLineEdit>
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

private slots:
    void initTestCase() { StartSuite(); }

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
};

QTEST_MAIN(TestGears)
#include "tst_gears.moc"
