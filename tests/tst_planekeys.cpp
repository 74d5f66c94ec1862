// The plane's own keys and menu, pressed as a user does: F11 full screen, Space to pause and
// resume a roll, Right to step a paused roll by one frame, F9 to bring the panel back.

#include "ControlPanel.h"
#include "PlaneImage.h"

#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Where the default scene's pen (R = 3, P = 0, 13.75 pixels a unit about 275, 275) stands
// after k steps of π/20, from the closed form of rolling without slipping.
QPointF PenAfter(int k)
{
    const double R = 3, phi = k * Pi / 20 / R;
    return QPointF(275 + 13.75 * (R * std::cos(phi) + R * phi * std::sin(phi)),
                   275 - 13.75 * (R * std::sin(phi) - R * phi * std::cos(phi)));
}

// Whether the trace's colour shows within a pixel and a half of a point.
bool TraceNear(const QImage &shown, QPointF p)
{
    for (int y = int(p.y()) - 2; y <= int(p.y()) + 2; ++y)
        for (int x = int(p.x()) - 2; x <= int(p.x()) + 2; ++x)
            if (QLineF(p, QPointF(x, y)).length() <= 1.5 && (shown.pixel(x, y) & 0xffffff) == 0x006400)
                return true;
    return false;
}

// The trace ends at the pen after k steps: it has reached that point and not the next.
QString TraceEndsAt(const QImage &shown, int k)
{
    if (!TraceNear(shown, PenAfter(k)))
        return QStringLiteral("the trace does not reach the pen of step %1").arg(k);
    if (TraceNear(shown, PenAfter(k + 1)))
        return QStringLiteral("the trace reaches beyond the pen of step %1").arg(k);
    return QString();
}

QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        texts << a->text() + QLatin1Char(' ') + a->shortcut().toString();
    return texts;
}

} // namespace

class TestPlaneKeys : public QObject, public TPanelFixture
{
    Q_OBJECT


    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
    }

    void cleanup() { ClosePanel(); }

    void menu()
    {
        QCOMPARE(Draw2D->contextMenuPolicy(), Qt::ActionsContextMenu);
        const QStringList texts = Texts(Draw2D->actions());
        for (const char *item : {"Full screen F11", "Pause roll Space", "Step Right", "Show control panel F9"})
            QVERIFY2(texts.contains(QLatin1String(item)), qPrintable(texts.join(QLatin1String(", "))));
    }

    void fullScreen()
    {
        const auto fullScreenAction = [] {
            for (QAction *a : Draw2D->actions())
                if (a->text() == QLatin1String("Full screen"))
                    return a;
            return static_cast<QAction *>(nullptr);
        }();
        QVERIFY(fullScreenAction && fullScreenAction->isCheckable());
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(Draw2D->isFullScreen());
        QVERIFY(fullScreenAction->isChecked());
        // The picture, centred, at a whole-number scale; the bitmap itself does not change.
        const QRect view(Draw2D->Image1->mapTo(Draw2D, QPoint(0, 0)), Draw2D->Image1->size());
        QCOMPARE(view.width() % 550, 0);
        QCOMPARE(view.center(), Draw2D->rect().center());
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));

        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(!Draw2D->isFullScreen());
        QVERIFY(!fullScreenAction->isChecked());
        QTRY_COMPARE(Draw2D->size(), QSize(550, 550));
        QCOMPARE(Draw2D->Image1->geometry(), QRect(0, 0, 550, 550));
    }

    void pauseStepResume()
    {
        // An unpaused roll first, for reference.
        Setting();
        QImage atWait41, atWait42;
        RollByHand(panel, [&](int wait) {
            if (wait == 41)
                atWait41 = Shown(Draw2D);
            if (wait == 42)
                atWait42 = Shown(Draw2D);
        });
        const QImage unpaused = Draw2D->Bitmap().copy();
        const double unpausedRolled = Rolled;
        QCOMPARE(TraceEndsAt(atWait41, 40), QString());
        QCOMPARE(TraceEndsAt(atWait42, 41), QString());

        // The same roll, paused at wait 41 by Space. Ticks keep coming all through the pause,
        // as fast as the event loop turns; they must not end the wait.
        Setting();
        panel->Timer1->setInterval(24 * 3600 * 1000);
        int phase = 0;
        QElapsedTimer clock;
        QImage paused, aSecondLater, stepped;
        bool timerStopped = false, stillPaused = false, resumedAtPace = false;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            if (phase == 0 && frame == 40) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                timerStopped = !panel->Timer1->isActive();
                paused = Shown(Draw2D);
                clock.start();
                phase = 1;
            } else if (phase == 1 && clock.elapsed() >= 1000) {
                aSecondLater = Shown(Draw2D);
                stillPaused = frame == 40 && panel->PauseAction->text() == QLatin1String("Resume roll");
                QTest::keyClick(Draw2D, Qt::Key_Right);
                phase = 2;
            } else if (phase == 2) {
                stepped = Shown(Draw2D);
                // The slider moved while paused sets the pace the roll resumes at.
                panel->TrackBar1->setValue(3);
                QTest::keyClick(Draw2D, Qt::Key_Space);
                resumedAtPace = panel->Timer1->isActive() && panel->Timer1->interval() == 120;
                phase = 3;
            }
            TickFlag = true;
        });
        ticker.start();
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        ticker.stop();

        QCOMPARE(phase, 3);
        QVERIFY(timerStopped);
        QVERIFY(stillPaused);
        QCOMPARE(Mismatch(paused, atWait41), QString());
        QCOMPARE(Mismatch(aSecondLater, paused), QString());
        // One step: the picture of the next wait, its trace one step of the closed form on.
        QCOMPARE(Mismatch(stepped, atWait42), QString());
        QCOMPARE(TraceEndsAt(stepped, 41), QString());
        // Resumed at the slider's pace, the roll ends where the unpaused one did.
        QVERIFY(resumedAtPace);
        QCOMPARE(Rolled, unpausedRolled);
        QCOMPARE(Mismatch(Shown(Draw2D), unpaused), QString());
        QCOMPARE(panel->PauseAction->text(), QStringLiteral("Pause roll"));
        QVERIFY(reports.isEmpty());
    }

    // With no roll running, Space and Right do nothing: a later roll is not held up.
    void keysWithoutARoll()
    {
        Setting();
        QVERIFY(!panel->PauseAction->isEnabled());
        QTest::keyClick(Draw2D, Qt::Key_Space);
        QTest::keyClick(Draw2D, Qt::Key_Right);
        QVERIFY(!panel->Paused);
        QVERIFY(panel->Timer1->isActive());
        const int waits = RollByHand(panel, [](int) {});
        QVERIFY(waits >= 120);
    }

    void showThePanelAgain()
    {
        const QPoint where = panel->pos();
        panel->close();
        QVERIFY(!panel->isVisible());
        QTest::keyClick(Draw2D, Qt::Key_F9);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->pos(), where);
        QTRY_VERIFY(panel->isActiveWindow());
    }
};

QTEST_MAIN(TestPlaneKeys)
#include "tst_planekeys.moc"
