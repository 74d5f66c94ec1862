// The commands "Setting" and "Start", driven through the panel's own buttons, checked on the
// plane's bitmap against the closed form of the pen's path; rolls nested in each other's
// waits, and keys held down on the buttons.

#include "ControlPanel.h"

#include "TestSupport.h"

#include <QtTest>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
const TRGB White{255, 255, 255}, Red{255, 0, 0}, Green{0, 200, 0}, Trace{0, 100, 0};


// A column of pixels on which a frame's segment shows, around x, between two rows.
bool GreenColumn(const QImage &image, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        if (!(At(image, x - 1, y) == Green || At(image, x, y) == Green || At(image, x + 1, y) == Green))
            return false;
    return true;
}

} // namespace

class TestRoll : public QObject, public TPanelFixture
{
    Q_OBJECT


    void Type(QLineEdit *field, const QString &text) { field->setText(text); }
    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }
    void Start() { QTest::mouseClick(panel->Start_Button, Qt::LeftButton); }
    const QImage &Plane() const { return Draw2D->Bitmap(); }

    void CheckTrace(double R, double d)
    {
        const std::vector<QPointF> path = PenPathPixels(R, d, 2 * Pi);
        const std::vector<QPoint> trace = PixelsOf(Plane(), Trace);
        QVERIFY(trace.size() > 200);
        // Every trace pixel lies on the path ...
        for (QPoint p : trace)
            QVERIFY2(DistanceTo(p, path) <= 1.5, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        // ... and the path is covered from end to end.
        std::vector<QPointF> pixels(trace.begin(), trace.end());
        for (std::size_t i = 0; i < path.size(); i += 10)
            QVERIFY2(DistanceTo(path[i], pixels) <= 1.5, qPrintable(QString::number(i)));
        // Nothing the frames drew over the trace turned it another colour.
        QVERIFY(PixelsOf(Plane(), TRGB{255, 83, 255}).empty());
    }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
    }

    void cleanup() { ClosePanel(); }

    // First, while nothing has been set up in this process.
    void startBeforeSetting()
    {
        Start();
        QCOMPARE(reports, QStringList{QStringLiteral("Invalid floating point operation.")});
        QVERIFY(PixelsOf(Plane(), White).size() == 550u * 550u);
        QVERIFY(!panel->Timer1->isActive());
    }

    void settingDrawsCircleAndStartingFrame()
    {
        Setting();
        QVERIFY(reports.isEmpty());
        QVERIFY(panel->Timer1->isActive());
        QCOMPARE(Draw2D->PenMode(), TPenMode::NotXor);
        QCOMPARE(Draw2D->PenWidth(), 1);
        QVERIFY(Draw2D->PenRGB == Red);
        // The circle in red, 41.25 pixels about the centre; the segment from (3, 0) up to
        // (3, 18.84), rows 275 to 16 of column 316.
        const std::vector<QPoint> red = PixelsOf(Plane(), Red);
        QVERIFY(red.size() > 200);
        for (QPoint p : red)
            QVERIFY(std::abs(std::hypot(p.x() - 275.0, p.y() - 275.0) - 41.25) <= 2);
        QVERIFY(GreenColumn(Plane(), 316, 18, 255));
        QVERIFY(At(Plane(), 275, 275) == White);

        // A second "Setting" clears everything drawn before.
        Draw2D->PixelLine({10, 10}, {100, 10}, 0, 0, 0);
        Setting();
        QVERIFY(PixelsOf(Plane(), TRGB{0, 0, 0}).empty());
        QVERIFY(GreenColumn(Plane(), 316, 18, 255));
    }

    void defaultRoll()
    {
        Setting();
        Start();
        QVERIFY(reports.isEmpty());
        QVERIFY(std::abs(Rolled - 120 * Pi / 20) < 1e-9);
        CheckTrace(3, 0);
        // The starting frame and the final one both stay: column 316, above and below y = 0.
        QVERIFY(GreenColumn(Plane(), 316, 18, 255));
        QVERIFY(GreenColumn(Plane(), 316, 295, 530));
        QVERIFY(PixelsOf(Plane(), Red).size() > 200);
    }

    void rollWithAnArm()
    {
        Type(panel->EditP, QStringLiteral("1"));
        Setting();
        Start();
        QVERIFY(reports.isEmpty());
        CheckTrace(3, 3);
        // The final arm runs from A (3, -18.85) out to the pen at (6, -18.85).
        const int row = 275 + int(std::lround(13.75 * 6 * Pi));
        int green = 0;
        for (int x = 320; x < 355; ++x)
            green += At(Plane(), x, row) == Green || At(Plane(), x, row - 1) == Green || At(Plane(), x, row + 1) == Green;
        QVERIFY(green >= 30);
    }

    void startTwiceCarriesOn()
    {
        Type(panel->EditDelka, QStringLiteral("0.5"));   // seven steps a roll
        Setting();
        Start();
        const THomPoint first = LineStart;
        QVERIFY(std::abs(TurnAngle - 7 * Pi / 60) < 1e-12);
        Start();
        QVERIFY(reports.isEmpty());
        QVERIFY(std::abs(TurnAngle - 7 * Pi / 60) < 1e-12);   // started again at 0
        QVERIFY(QLineF(first.x, first.y, LineStart.x, LineStart.y).length() > 0.05);
        QVERIFY(std::abs(QLineF(LineStart.x, LineStart.y, LineEnd.x, LineEnd.y).length() - 1) < 1e-9);
        QVERIFY(PixelsOf(Plane(), TRGB{255, 83, 255}).empty());
    }

    void settingDuringARoll()
    {
        Type(panel->EditDelka, QStringLiteral("3"));   // 39 steps
        Setting();
        QTimer::singleShot(1500, panel, [this] { Setting(); });
        Start();
        QVERIFY(reports.isEmpty());
        QVERIFY(Rolled > 6);
        // The resumed roll erased the new starting frame with its first pass ...
        QVERIFY(!GreenColumn(Plane(), 316, 18, 70));
        // ... and went on from where it was, leaving the trace of the rest of the roll.
        QVERIFY(!PixelsOf(Plane(), Trace).empty());
    }

    void startDuringARoll()
    {
        Type(panel->EditDelka, QStringLiteral("3"));   // 39 steps
        Setting();
        QTimer::singleShot(1300, panel, [this] { Start(); });
        Start();
        QVERIFY(reports.isEmpty());
        // The inner roll ended with its 39 steps rolled; the outer one then took its pending
        // step and stopped.
        QVERIFY(std::abs(Rolled - 40 * Pi / 20) < 1e-9);
    }

    void sliderSetsThePace()
    {
        Type(panel->EditDelka, QStringLiteral("0.5"));
        Setting();
        panel->TrackBar1->setValue(10);
        QTRY_COMPARE_WITH_TIMEOUT(panel->Timer1->interval(), 400, 3000);
        panel->TrackBar1->setValue(1);
        QTRY_COMPARE_WITH_TIMEOUT(panel->Timer1->interval(), 40, 3000);
    }

    void equalBoundsLeaveThePenCopying()
    {
        Type(panel->EditDelka, QStringLiteral("3"));
        Type(panel->EditX2, QStringLiteral("-20"));
        Setting();
        QCOMPARE(reports, QStringList{QStringLiteral("Floating point division by zero.")});
        QVERIFY(PixelsOf(Plane(), White).size() == 550u * 550u);
        QCOMPARE(Draw2D->PenMode(), TPenMode::Copy);
        QVERIFY(!panel->Timer1->isActive());

        // After an earlier good set-up, a roll in copy mode erases nothing: every position
        // stays on the plane. (Clicking the button may have run the upper-y link.)
        Type(panel->EditX2, QStringLiteral("20"));
        Type(panel->EditY2, QStringLiteral("20"));
        Setting();
        QVERIFY(panel->Timer1->isActive());
        Type(panel->EditX2, QStringLiteral("-20"));
        Setting();
        reports.clear();
        Start();
        QVERIFY(reports.isEmpty());
        // A point 4 along the segment after ten steps (turned by π/6), far from the starting
        // and the final frames: only a frame left on the plane explains green there.
        const double phi = Pi / 6, along = 4;
        const double x = 3 * std::cos(phi) - along * std::sin(phi), y = 3 * std::sin(phi) + along * std::cos(phi);
        const QPointF p = OnDefaultPlane(QPointF(x, y));
        const int px = int(std::lround(p.x())), py = int(std::lround(p.y()));
        QVERIFY(At(Plane(), px, py) == Green || At(Plane(), px + 1, py) == Green || At(Plane(), px - 1, py) == Green);
    }

    // A roll over a scene left by a failed first set-up still advances: it never waits on a
    // timer that was never started.
    void rollWithoutARunningTimer()
    {
        Radius = 3;
        AbscLength = 0.5;
        PenFactor = 0;
        Draw2D->SetWorldWindow(-20, 20, -20, 20);
        SetUpScene();
        QVERIFY(!panel->Timer1->isActive());
        Start();
        QVERIFY(reports.isEmpty());
        QVERIFY(std::abs(Rolled - 7 * Pi / 20) < 1e-9);
    }

    // A roll takes as many steps as fit in 2L, and one more that passes it: the count a
    // rendering is planned with is the roll's own.
    void stepsInRoll_data()
    {
        QTest::addColumn<double>("L");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("3") << 3.0;
        QTest::newRow("default") << 9.42;
        QTest::newRow("one step exactly") << Pi / 40;
        QTest::newRow("negative") << -2.0;
    }

    void stepsInRoll()
    {
        QFETCH(double, L);
        const double expected = L < 0 ? 1 : std::floor(2 * L / (Pi / 20) + 1e-12) + 1;
        QCOMPARE(StepsInRoll(L), expected);
        Type(panel->EditDelka, QString::number(L, 'g', 17));
        Setting();
        QCOMPARE(RollByHand(panel, [](int) {}), int(expected));
        QVERIFY(reports.isEmpty());
    }

    // Counted without taking the steps, still exactly as the roll adds them up: a long sum of
    // π/20 drifts from n·π/20 by its roundings, and the count follows the sum. The reference
    // adds the steps one by one; the rows end on a sum exactly, and just short of one.
    void stepsInRollAsAddedUp_data()
    {
        QTest::addColumn<double>("L");
        const auto sumOf = [](int steps) {
            double rolled = 0;
            for (int i = 0; i < steps; ++i)
                rolled += Pi / 20;
            return rolled;
        };
        QTest::newRow("1000") << 1000.0;
        QTest::newRow("12345.678") << 12345.678;
        QTest::newRow("1e5") << 1e5;
        QTest::newRow("7.85e5") << 7.85e5;
        for (int steps : {1000, 65536, 4000000}) {
            const double L = sumOf(steps) / 2;
            QTest::addRow("on the sum of %d", steps) << L;
            QTest::addRow("short of the sum of %d", steps) << std::nextafter(L, 0.0);
        }
    }

    void stepsInRollAsAddedUp()
    {
        QFETCH(double, L);
        double rolled = 0, steps = 0;
        do {
            rolled += Pi / 20;
            ++steps;
        } while (2 * L >= rolled);
        QCOMPARE(StepsInRoll(L), steps);
    }

    // A key held down on a button repeats; only its first press clicks. Enter presses a
    // focused button, and a held Enter on "Start" would nest a roll in the last one's wait
    // 25 times a second. Space during a roll pauses it instead, once however long held.
    void heldKeyClicksOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Setting, Return") << QStringLiteral("Button2") << int(Qt::Key_Return);
        QTest::newRow("Setting, Enter") << QStringLiteral("Button2") << int(Qt::Key_Enter);
        QTest::newRow("Setting, Space") << QStringLiteral("Button2") << int(Qt::Key_Space);
        QTest::newRow("Start, Return") << QStringLiteral("Start_Button") << int(Qt::Key_Return);
        QTest::newRow("Start, Space") << QStringLiteral("Start_Button") << int(Qt::Key_Space);
    }

    void heldKeyClicksOnce()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        auto *pressed = panel->findChild<QPushButton *>(button);
        QVERIFY(pressed);
        Type(panel->EditDelka, QStringLiteral("1000"));
        Setting();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        pressed->setFocus();
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        // As the keyboard sends a held key: one press, repeated presses (with releases, for
        // most systems), and one release when the key comes up. On "Start" it comes during a
        // roll's waits, as the user's keys do, and the rolls are then stopped.
        const auto press = [&] { QTest::simulateEvent(pressed, true, key, Qt::NoModifier, QString(), false); };
        const auto hold = [&] {
            for (int i = 0; i < 20; ++i) {
                QTest::simulateEvent(pressed, false, key, Qt::NoModifier, QString(), true);
                QTest::simulateEvent(pressed, true, key, Qt::NoModifier, QString(), true);
            }
            QTest::simulateEvent(pressed, false, key, Qt::NoModifier, QString(), false);
        };
        int deepest = 0, pausesSeen = 0;
        bool wasPaused = false, pausedAtTheEnd = false;
        if (pressed == panel->Start_Button) {
            RollByHand(panel, [&](int wait) {
                deepest = std::max(deepest, panel->RollsRunning);
                pausesSeen += panel->Paused && !wasPaused;
                wasPaused = panel->Paused;
                if (wait == 39)
                    pausedAtTheEnd = panel->Paused;
                if (wait == 2)
                    QTimer::singleShot(0, panel, press);
                if (wait == 4)
                    QTimer::singleShot(0, panel, hold);
                if (wait == 40)
                    QTest::keyClick(panel->EditP, Qt::Key_Escape);
            });
            const bool pauses = key == Qt::Key_Space;
            QCOMPARE(clicks.size(), pauses ? 1 : 2);   // the mouse's, and Enter's first press
            QCOMPARE(deepest, pauses ? 1 : 2);
            QCOMPARE(pausesSeen, pauses ? 1 : 0);
            QCOMPARE(pausedAtTheEnd, pauses);
        } else {
            press();
            hold();
            QCOMPARE(clicks.size(), 1);
        }
        QCOMPARE(panel->RollsRunning, 0);
        QVERIFY(reports.isEmpty());
    }

    // "Start" in every wait nests a roll in the last, up to 64 at once; beyond, a "Start"
    // does nothing and one box says so, not one a click, until the rolls have dropped below
    // the limit. The rolls stay on the involute, and Esc ends them all.
    void rollsNestUpToALimit()
    {
        Type(panel->EditDelka, QStringLiteral("1000"));
        Setting();
        for (int episode = 1; episode <= 2; ++episode) {
            int deepest = 0, presses = 0, pastTheLimit = 0;
            RollByHand(panel, [&](int) {
                deepest = std::max(deepest, panel->RollsRunning);
                if (presses < 90) {
                    ++presses;
                    pastTheLimit += panel->RollsRunning == 64;
                    QTimer::singleShot(0, panel, [this] { Start(); });
                } else {
                    QTest::keyClick(panel->EditP, Qt::Key_Escape);
                }
            });
            QCOMPARE(deepest, 64);
            QVERIFY(pastTheLimit >= 20);
            QCOMPARE(reports, QStringList(episode, QStringLiteral("Too many rolls at once.")));
            QCOMPARE(panel->RollsRunning, 0);
            QVERIFY(!panel->StopAction->isEnabled());
        }

        // Every roll went on from where the one it interrupted stood: the path is the
        // involute, a step of π/20 a point, and so is the trace on the plane.
        const std::size_t points = PenPath().size();
        QVERIFY(points > 40);
        for (std::size_t k = 0; k < points; ++k)
            QVERIFY2(QLineF(QPointF(PenPath()[k].x, PenPath()[k].y), PenAt(3, 0, double(k) * Pi / 60)).length() < 1e-9 * 30,
                     qPrintable(QString::number(k)));
        const std::vector<QPointF> path = PenPathPixels(3, 0, double(points) * Pi / 60);
        const std::vector<QPoint> trace = PixelsOf(Plane(), Trace);
        QVERIFY(trace.size() > 100);
        for (QPoint p : trace)
            QVERIFY2(DistanceTo(p, path) <= 1.5, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        QCOMPARE(Mismatch(Shown(Draw2D), Plane()), QString());
    }

    // A fault that every roll of a nest meets as it gets the thread back is told once, not
    // in a box for each; the next "Start" is a new burst, and its fault is told again.
    void faultInNestedRolls()
    {
        Type(panel->EditDelka, QStringLiteral("1000"));
        Setting();
        RollByHand(panel, [&](int wait) {
            if (wait <= 20)
                QTimer::singleShot(0, panel, [this] { Start(); });
            else if (wait == 30)
                Radius = 0;   // each roll's next step divides by it
        });
        QCOMPARE(reports, QStringList{QStringLiteral("Floating point division by zero.")});
        QCOMPARE(panel->RollsRunning, 0);
        Start();
        QCOMPARE(reports, QStringList(2, QStringLiteral("Floating point division by zero.")));
        QCOMPARE(panel->RollsRunning, 0);
    }

    void zeroRadius()
    {
        Type(panel->EditR0, QStringLiteral("0"));
        Setting();
        QVERIFY(reports.isEmpty());
        QVERIFY(GreenColumn(Plane(), 275, 18, 255));
        Start();
        QCOMPARE(reports, QStringList{QStringLiteral("Floating point division by zero.")});
        // The loop's first pass took the starting frame off before the step failed.
        QVERIFY(PixelsOf(Plane(), Green).empty());
    }
};

QTEST_MAIN(TestRoll)
#include "tst_roll.moc"
