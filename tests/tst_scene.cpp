// The rolling scene checked against the closed form of rolling without slipping.

#include "ControlPanel.h"
#include "Scene.h"

#include "TestSupport.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Where the closed form puts a point d out from the circle's centre along the radius of
// contact, in long double, once an arc s has rolled on a circle of radius R: the first end
// at d = R, the pen at d = R + P·R.
struct TLongPoint
{
    long double x, y;
};
TLongPoint ClosedForm(long double R, long double d, long double s)
{
    const long double phi = s / R;
    return {d * std::cos(phi) + s * std::sin(phi), d * std::sin(phi) - s * std::cos(phi)};
}

// A tangent rolling on a circle of radius R about the origin, turned by φ since it lay on
// x = R with its direction (0, 1): it touches the circle at R·n, n = (cos φ, sin φ), and its
// direction is u = (−sin φ, cos φ). A point that stood a0 along the tangent from the contact
// point, and d out along n, stands at (R + d)·n + (a0 − R·φ)·u. With a0 = 0 and d = 0 this
// is the involute of the circle.
QPointF OnRollingLine(double R, double a0, double d, double phi)
{
    const double c = std::cos(phi), s = std::sin(phi);
    return QPointF((R + d) * c - (a0 - R * phi) * s, (R + d) * s + (a0 - R * phi) * c);
}

struct TSceneTolerance
{
    double size;
    bool near(QPointF a, QPointF b) const { return QLineF(a, b).length() <= 1e-9 * size; }
};

QPointF Pt(THomPoint p) { return QPointF(p.x, p.y); }

void SetUp(double R, double L, double P)
{
    Radius = R;
    AbscLength = L;
    PenFactor = P;
    SetUpScene();
}

} // namespace

class TestScene : public QObject
{
    Q_OBJECT

private slots:
    // Before any test (Qt Test runs this first): nothing has touched the scene yet.
    void initTestCase()
    {
        for (THomPoint p : {Centre, LineStart, LineEnd, NextStart, NextEnd, PrevPen, CurPen})
            QVERIFY(p.x == 0 && p.y == 0 && p.w == 0);
        for (double v : {Radius, AbscLength, PenFactor, StepLen, Rolled, TurnAngle})
            QCOMPARE(v, 0.0);
    }

    // A scene never set up (every value zero, as at start) has no pen point: 0 / 0.
    void penPointOfAnEmptySceneFaults()
    {
        for (THomPoint *p : {&Centre, &LineStart, &LineEnd, &NextStart, &NextEnd, &PrevPen, &CurPen})
            *p = THomPoint{};
        for (double *v : {&Radius, &AbscLength, &PenFactor, &StepLen, &Rolled, &TurnAngle})
            *v = 0;
        QCOMPARE(FaultOf([] { PenPoint(LineStart, LineEnd, PenFactor); }),
                 QStringLiteral("Invalid floating point operation"));
    }

    void setUp_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("P");
        QTest::addColumn<QPointF>("pen");
        QTest::newRow("defaults") << 3.0 << 9.42 << 0.0 << QPointF(3, 0);
        QTest::newRow("P = 1") << 3.0 << 9.42 << 1.0 << QPointF(6, 0);
        QTest::newRow("P = -0.5") << 2.0 << 5.0 << -0.5 << QPointF(1, 0);
    }
    void setUp()
    {
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(double, P);
        QFETCH(QPointF, pen);
        SetUp(R, L, P);
        QVERIFY(Centre.x == 0 && Centre.y == 0 && Centre.w == 1);
        QVERIFY(LineStart.x == R && LineStart.y == 0 && LineStart.w == 1);
        QVERIFY(LineEnd.x == R && LineEnd.y == 2 * L && LineEnd.w == 1);
        QCOMPARE(Pt(PenPoint(LineStart, LineEnd, P)), pen);
        QCOMPARE(Pt(PrevPen), pen);   // the trace starts at the pen itself
        QCOMPARE(PrevPen.w, 1.0);
    }

    void rollFollowsTheClosedForm_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("P");
        QTest::addColumn<int>("steps");
        QTest::newRow("defaults: the involute") << 3.0 << 9.42 << 0.0 << 120;
        QTest::newRow("arm outwards") << 3.0 << 9.42 << 1.0 << 120;
        QTest::newRow("arm towards the circle") << 3.0 << 9.42 << -0.4 << 120;
        QTest::newRow("small circle, long segment") << 1.0 << 10.0 << 0.0 << 128;
        QTest::newRow("large circle, short segment") << 7.5 << 2.0 << 2.5 << 26;
    }
    void rollFollowsTheClosedForm()
    {
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(double, P);
        QFETCH(int, steps);
        const TSceneTolerance tol{std::max(R, 2 * L)};
        SetUp(R, L, P);
        StartRoll();
        QCOMPARE(StepLen, Pi / 20);
        TMatrix3 step;
        int n = 0;
        do {
            StepScene(step);
            CommitStep();
            ++n;
            const double phi = n * (Pi / 20) / R;
            QVERIFY(std::abs(TurnAngle - phi) <= 1e-12 * phi);
            QVERIFY2(tol.near(Pt(LineStart), OnRollingLine(R, 0, 0, phi)), qPrintable(QString::number(n)));
            QVERIFY(tol.near(Pt(LineEnd), OnRollingLine(R, 2 * L, 0, phi)));
            QVERIFY(tol.near(Pt(PenPoint(LineStart, LineEnd, P)), OnRollingLine(R, 0, P * R, phi)));
            QVERIFY(tol.near(Pt(NextStart), Pt(LineStart)));
        } while (RollGoesOn());
        QCOMPARE(n, steps);
        QVERIFY(n * Pi / 20 > 2 * L && (n - 1) * Pi / 20 <= 2 * L);
    }

    // A roll ending part way round (39 steps of 3°), then another: the second carries on
    // along the same curve instead of sliding the segment off the circle.
    void secondRollAfterAPartialOne()
    {
        const double R = 3, L = 3;
        const TSceneTolerance tol{4 * L};
        SetUp(R, L, 0);
        TMatrix3 step;
        int n = 0;
        for (int roll = 0; roll < 2; ++roll) {
            StartRoll();
            do {
                StepScene(step);
                CommitStep();
                ++n;
                const double phi = n * Pi / 60;
                QVERIFY2(tol.near(Pt(LineStart), OnRollingLine(R, 0, 0, phi)), qPrintable(QString::number(n)));
                QVERIFY(tol.near(Pt(LineEnd), OnRollingLine(R, 2 * L, 0, phi)));
            } while (RollGoesOn());
            QCOMPARE(n, 39 * (roll + 1));
        }
    }

    void defaultRollEndsWhereItBegan()
    {
        SetUp(3, 9.42, 0);
        StartRoll();
        TMatrix3 step;
        int n = 0;
        double before = 0;
        do {
            StepScene(step);
            before = Rolled;
            CommitStep();
            ++n;
        } while (RollGoesOn());
        QCOMPARE(n, 120);
        QVERIFY(std::abs(before - 18.692) < 1e-3 && std::abs(Rolled - 18.8496) < 1e-4);
        QVERIFY(std::abs(TurnAngle - 2 * Pi) < 1e-12);
        QVERIFY(std::abs(LineStart.x - 3) < 1e-9 && std::abs(LineStart.y + 18.8496) < 1e-4);
        QVERIFY(std::abs(LineEnd.x - 3) < 1e-9 && std::abs(LineEnd.y + 0.0096) < 1e-4);

        // A second roll, with no new set-up, carries on from there with the turn back at 0:
        // the segment now stands 6π below its contact point.
        const double a0 = LineStart.y;
        StartRoll();
        QCOMPARE(TurnAngle, 0.0);
        n = 0;
        do {
            StepScene(step);
            CommitStep();
            ++n;
            const double phi = n * (Pi / 20) / 3;
            QVERIFY(QLineF(Pt(LineStart), OnRollingLine(3, a0, 0, phi)).length() < 1e-9 * 20);
        } while (RollGoesOn());
        QCOMPARE(n, 120);
    }

    // The numbers the figure is told in (the CSV, the readout) are where the closed form puts
    // the pen after k steps, φ = k·S/R: as near as a double can hold them, however many the
    // steps and however large the angle, where the drawn pen drifts with each step's
    // rounding. The reference is worked out in long double, with φ exact in it.
    void exactPenIsTheClosedForm_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("P");
        QTest::newRow("defaults") << 3.0 << 9.42 << 0.0;
        QTest::newRow("arm outwards") << 2.0 << 5.0 << 1.5;
        QTest::newRow("negative radius and arm") << -2.0 << 5.0 << -0.5;
        QTest::newRow("12,733 steps of R = 0.1") << 0.1 << 1000.0 << 0.0;
        QTest::newRow("2^30 radians a step") << std::ldexp(0.15707963267948966, -30) << 9.95 << 0.0;
    }
    void exactPenIsTheClosedForm()
    {
        if (std::numeric_limits<long double>::digits < 64)
            QSKIP("the reference needs a long double wider than a double");
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(double, P);
        SetUp(R, L, P);
        QCOMPARE(Pt(ExactPen()), Pt(CurPen));   // before any step, the pen drawn
        StartRoll();
        TMatrix3 step;
        long k = 0;
        double worst = 0;
        do {
            StepScene(step);
            CommitStep();
            ++k;
            const long double s = k * (long double)StepLen, phi = s / R, arm = R + (long double)P * R;
            const TLongPoint exact = ClosedForm(R, arm, s);
            const THomPoint pen = ExactPen();
            worst = std::max(worst, double(std::hypot(pen.x - exact.x, pen.y - exact.y) / std::hypot(arm, s)));
            QVERIFY(std::abs(TurnSinceSetUp() - phi) <= 1e-15L * std::abs(phi));
            QVERIFY(std::abs(ArcSinceSetUp() - s) <= 1e-15L * s);
        } while (RollGoesOn());
        QVERIFY2(worst < 1e-14, qPrintable(QString::number(worst)));
    }

    // The design's transforms draw the roll in doubles, each step rounding the angle turned
    // by up to its last bit, which moves the pen by that much of its arm: a roll is drawn
    // right while k steps of such bits stay within 2^-13 of the arm (half a pixel on the
    // largest picture). With 120 steps (L = 9.42) the last bit may be 2^-20, the angle
    // below 2^33; with 1,274 (L = 100), 2^-24 and 2^29. On the one side of the least R that
    // allows, the drawn pen is held to the closed form; on the other the scene is refused;
    // far beyond, the drawn pen is visibly off.
    void drawnRightUpToTheBound_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<bool>("refused");
        const double S = 0.15707963267948966, up = 1 + 1e-12, down = 1 - 1e-12;
        QTest::newRow("L = 9.42, just within") << 120 * S / std::ldexp(1.0, 33) * up << 9.42 << false;
        QTest::newRow("L = 9.42, just past") << 120 * S / std::ldexp(1.0, 33) * down << 9.42 << true;
        QTest::newRow("L = 100, just within") << 1274 * S / std::ldexp(1.0, 29) * up << 100.0 << false;
        QTest::newRow("L = 100, just past") << 1274 * S / std::ldexp(1.0, 29) * down << 100.0 << true;
        QTest::newRow("R = 1e-12") << 1e-12 << 9.42 << true;
        QTest::newRow("defaults") << 3.0 << 9.42 << false;
    }
    void drawnRightUpToTheBound()
    {
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(bool, refused);
        const QString why = RollTooFine(R, L);
        QVERIFY2(why.isEmpty() != refused, qPrintable(why));
        if (refused) {
            // The least R it names works, and a thousandth less does not.
            const QString named = why.section(QStringLiteral("the least R for this L is "), 1);
            QVERIFY2(why.contains(QStringLiteral(" is too small for L = %1 rolled once: ").arg(L)), qPrintable(why));
            QVERIFY(named.toDouble() > R);
            QCOMPARE(RollTooFine(named.toDouble(), L), QString());
            QVERIFY(!RollTooFine(named.toDouble() * 0.999, L).isEmpty());
        }
        SetUp(R, L, 0);
        StartRoll();
        TMatrix3 step;
        long k = 0;
        double worst = 0;
        do {
            StepScene(step);
            CommitStep();
            ++k;
            // The reference's own error, φ's in long double, is some 1e-8 of a radian here.
            const long double s = k * (long double)StepLen;
            const TLongPoint exact = ClosedForm(R, R, s);
            worst = std::max(worst, double(std::hypot(LineStart.x - exact.x, LineStart.y - exact.y) / std::hypot((long double)R, s)));
        } while (RollGoesOn());
        if (!refused)
            QVERIFY2(worst < std::ldexp(1.0, -13), qPrintable(QString::number(worst)));
        else if (R < 1e-11)
            QVERIFY2(worst > std::ldexp(1.0, -13), qPrintable(QString::number(worst)));
    }

    void faults()
    {
        SetUp(0, 9.42, 0);
        StartRoll();
        TMatrix3 step;
        QCOMPARE(FaultOf([&] { StepScene(step); }), QStringLiteral("Floating point division by zero"));
        QCOMPARE(Rolled, 0.0);   // abandoned before the commit

        SetUp(3, 0, 0);
        QCOMPARE(FaultOf([] { PenPoint(LineStart, LineEnd, PenFactor); }),
                 QStringLiteral("Invalid floating point operation"));

        // A segment whose 2L is beyond a double: set-up stops at the second end.
        SetUp(1, 1, 0);
        QCOMPARE(FaultOf([] { SetUp(3, 1e308, 0); }), QStringLiteral("Floating point overflow"));
        QCOMPARE(LineStart.x, 3.0);
        QCOMPARE(LineEnd.y, 2.0);
    }
};

QTEST_MAIN(TestScene)
#include "tst_scene.moc"
