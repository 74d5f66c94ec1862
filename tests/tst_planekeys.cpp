// The plane's own keys and menu, pressed as a user does: F11 full screen, Space to pause and
// resume a roll from either window, Right to step a paused roll by one frame, S and Enter for
// "Setting" and "Start", F9 to bring the panel back, Ctrl++, Ctrl+- and Ctrl+0 for the
// picture's line widths.

#include "ControlPanel.h"
#include "PlaneImage.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <cmath>
#include <optional>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Where the default scene's pen (R = 3, P = 0, 13.75 pixels a unit about 275, 275) stands
// after k steps of π/20, from the closed form of rolling without slipping.
QPointF PenAfter(int k)
{
    const double R = 3, phi = k * Pi / 20 / R;
    return OnDefaultPlane(PenAt(R, 0, phi));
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
        for (const char *item : {"Setting S", "Start Return", "Full screen F11", "Pause roll Space", "Step Right", "Show control panel F9",
                                 "Thicker lines Ctrl++", "Thinner lines Ctrl+-", "Usual line widths Ctrl+0"})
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
        // The picture: a square of the screen's smaller side, centred, drawn at that size;
        // the bitmap itself does not change.
        const QSize screen = Draw2D->screen()->geometry().size();
        QTRY_COMPARE(Draw2D->size(), screen);
        const int side = std::min(screen.width(), screen.height());
        QCOMPARE(Draw2D->PictureRect(), QRect((screen.width() - side) / 2, (screen.height() - side) / 2, side, side));
        QCOMPARE(Draw2D->ShownPicture().size(), QSize(side, side));
        QCOMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), Draw2D->ShownPicture()), QString());
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));

        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(!Draw2D->isFullScreen());
        QVERIFY(!fullScreenAction->isChecked());
        QTRY_COMPARE(Draw2D->size(), QSize(550, 550));
        QCOMPARE(Draw2D->PictureRect(), QRect(0, 0, 550, 550));
        QCOMPARE(&Draw2D->ShownPicture(), &Draw2D->Bitmap());
    }

    // F11 while a roll is paused: the figure is drawn afresh at the screen's size at once, a
    // step and the rest of the roll go on from there, and the window shows at every wait what
    // a roll shown full screen from the start shows; F11 again, mid-roll, and it shows the
    // bitmap of an unpaused roll.
    void fullScreenDuringAPause()
    {
        // Full screen from the start, for reference.
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(Draw2D->isFullScreen());
        QTRY_COMPARE(Draw2D->size(), Draw2D->screen()->geometry().size());
        const QRect place = Draw2D->PictureRect();
        Setting();
        // Each wait's picture, and the same with the paused mark's place left out.
        std::vector<QByteArray> full, fullUnmarked;
        RollByHand(panel, [&](int) {
            const QImage shown = Shown(Draw2D);
            full.push_back(Digest(shown.copy(place)));
            fullUnmarked.push_back(Digest(Blanked(shown, mark->geometry()).copy(place)));
        });
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_COMPARE(Draw2D->size(), QSize(550, 550));
        Setting();
        QImage unpausedEnd;
        RollByHand(panel, [](int) {});
        unpausedEnd = Draw2D->Bitmap().copy();

        // Paused at wait 30, F11, a step, resumed; F11 again at wait 90.
        Setting();
        int phase = 0;
        QString fault;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            // While paused the mark shows over the picture, which is otherwise the same.
            const auto expect = [&](int wait, const QString &when) {
                const QImage shown = Shown(Draw2D);
                const bool paused = panel->Paused;
                const QByteArray seen = Digest((paused ? Blanked(shown, mark->geometry()) : shown).copy(place));
                const std::vector<QByteArray> &expected = paused ? fullUnmarked : full;
                if (fault.isEmpty() && (!QRect(QPoint(0, 0), shown.size()).contains(place) ||
                                        seen != expected[std::size_t(wait - 1)] || mark->isVisible() != paused))
                    fault = when;
            };
            if (phase == 0 && frame == 29) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                QTest::keyClick(Draw2D, Qt::Key_F11);
                phase = 1;
            } else if (phase == 1 && Draw2D->size() == Draw2D->screen()->geometry().size()) {
                expect(30, QStringLiteral("full screen while paused"));
                QTest::keyClick(Draw2D, Qt::Key_Right);
                phase = 2;
            } else if (phase == 2) {
                expect(31, QStringLiteral("after a step"));
                QTest::keyClick(Draw2D, Qt::Key_Space);
                phase = 3;
            } else if (phase == 3 && frame < 89) {
                expect(frame + 1, QStringLiteral("wait %1").arg(frame + 1));
            } else if (phase == 3) {
                QTest::keyClick(Draw2D, Qt::Key_F11);
                phase = 4;
            } else if (phase == 4 && Draw2D->size() == QSize(550, 550)) {
                const QString m = Mismatch(Shown(Draw2D), Draw2D->Bitmap());
                if (fault.isEmpty() && !m.isEmpty())
                    fault = QStringLiteral("back from full screen: ") + m;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();
        QCOMPARE(phase, 4);
        QCOMPARE(fault, QString());
        QVERIFY(reports.isEmpty());
        QCOMPARE(Draw2D->Bitmap(), unpausedEnd);
        QCOMPARE(Mismatch(Shown(Draw2D), unpausedEnd), QString());
    }

    // Ctrl++ and Ctrl+- widen and thin every line of the picture by a pixel a step, Ctrl+0
    // gives back the widths the size gives; at 550 with no step the bitmap shows again.
    void lineWidthKeys_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QList<int>>("keys");          // Qt keys pressed with Ctrl, in order
        QTest::addColumn<int>("traceWidth");
        QTest::addColumn<int>("segmentWidth");
        QTest::newRow("1080") << QSize(1080, 1080) << QList<int>{} << 2 << 4;
        QTest::newRow("1080, thicker") << QSize(1080, 1080) << QList<int>{Qt::Key_Plus} << 3 << 5;
        QTest::newRow("1080, thicker twice by =") << QSize(1080, 1080) << QList<int>{Qt::Key_Equal, Qt::Key_Equal} << 4 << 6;
        QTest::newRow("1080, thinner") << QSize(1080, 1080) << QList<int>{Qt::Key_Minus} << 1 << 3;
        QTest::newRow("1080, thicker then usual") << QSize(1080, 1080) << QList<int>{Qt::Key_Plus, Qt::Key_0} << 2 << 4;
        QTest::newRow("550, thicker") << QSize(550, 550) << QList<int>{Qt::Key_Plus} << 2 << 3;
        QTest::newRow("550, thinner as far as it goes") << QSize(550, 550)
            << QList<int>{Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus} << 1 << 1;
        QTest::newRow("550, thicker then usual") << QSize(550, 550) << QList<int>{Qt::Key_Plus, Qt::Key_0} << 1 << 2;
    }

    void lineWidthKeys()
    {
        QFETCH(QSize, window);
        QFETCH(QList<int>, keys);
        QFETCH(int, traceWidth);
        QFETCH(int, segmentWidth);
        Draw2D->resize(window);
        QTRY_COMPARE(Draw2D->PictureRect().size(), window);
        Setting();
        RollByHand(panel, [&](int wait) {
            // Half way through the roll, as a teacher would in a bright room.
            if (wait == 60)
                for (int key : keys)
                    QTest::keyClick(Draw2D, Qt::Key(key), Qt::ControlModifier);
        });
        QVERIFY(reports.isEmpty());
        const QImage &picture = Draw2D->ShownPicture();
        QCOMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), picture), QString());
        const int side = window.width();
        const double k = side / 40.0;
        const QPoint down(int(std::lround(side / 2.0 + k * 3 * Pi / 2)), int(std::lround(side / 2.0 - k * 3)));
        QCOMPARE(RunAcross(picture, down.x(), down.y(), qRgb(0, 100, 0)), traceWidth);
        const QPoint segment(int(std::lround(side / 2.0 + k * 3)), int(std::lround(side / 2.0 - k * 15)));
        QCOMPARE(RunAcross(picture, segment.x(), segment.y(), qRgb(0, 200, 0)), segmentWidth);
        QCOMPARE(TraceAgainstPath(picture, PenPathAt(side, 3, 0, 2 * Pi), traceWidth), QString());
        QCOMPARE(&picture == &Draw2D->Bitmap(), window == QSize(550, 550) && Draw2D->WidthStep() == 0);
        QCOMPARE(Draw2D->UsualWidthsAction->isEnabled(), Draw2D->WidthStep() != 0);
        QCOMPARE(Draw2D->ThinnerAction->isEnabled(), segmentWidth > 1);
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
        int phase = 0;
        QElapsedTimer clock;
        QImage paused, aSecondLater, stepped;
        bool timerStopped = false, stillPaused = false, resumedAtPace = false;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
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
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();

        QCOMPARE(phase, 3);
        QVERIFY(timerStopped);
        QVERIFY(stillPaused);
        // The picture stays as it was, the mark over it saying so.
        QCOMPARE(Mismatch(Blanked(paused, mark->geometry()), Blanked(atWait41, mark->geometry())), QString());
        QVERIFY(!Mismatch(paused, atWait41).isEmpty());
        QCOMPARE(Mismatch(aSecondLater, paused), QString());
        // One step: the picture of the next wait, its trace one step of the closed form on.
        QCOMPARE(Mismatch(Blanked(stepped, mark->geometry()), Blanked(atWait42, mark->geometry())), QString());
        QCOMPARE(TraceEndsAt(stepped, 41), QString());
        // Resumed at the slider's pace, the roll ends where the unpaused one did.
        QVERIFY(resumedAtPace);
        QCOMPARE(Rolled, unpausedRolled);
        QCOMPARE(Mismatch(Shown(Draw2D), unpaused), QString());
        QVERIFY(!mark->isVisible());
        QCOMPARE(panel->PauseAction->text(), QStringLiteral("Pause roll"));
        QVERIFY(reports.isEmpty());
    }

    // Space during a roll pauses it and Space again resumes it, whichever window and control
    // has the focus: above all "Start", which a click on it has just focused. No second roll
    // starts, a field takes no space, and the figure ends as an uninterrupted roll's.
    void spacePausesFromAnywhere_data()
    {
        QTest::addColumn<QString>("focus");   // the object name of the control given the focus
        QTest::newRow("Start, as clicked") << QString();
        QTest::newRow("Setting") << QStringLiteral("Button2");
        QTest::newRow("Exit") << QStringLiteral("Button1");
        QTest::newRow("field R") << QStringLiteral("EditR0");
        QTest::newRow("speed slider") << QStringLiteral("TrackBar1");
        QTest::newRow("plane") << QStringLiteral("plane");
    }

    void spacePausesFromAnywhere()
    {
        QFETCH(QString, focus);
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();

        Setting();
        // A click on "Start" brings the panel to the front, as the window system does.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QWidget *target = focus == QLatin1String("plane") ? static_cast<QWidget *>(Draw2D)
                          : focus.isEmpty()                ? nullptr
                                                           : panel->findChild<QWidget *>(focus);
        int phase = 0, deepest = 0, pausedFor = 0;
        bool pausedBySpace = false, resumedBySpace = false;
        QString focusedAtSpace;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            deepest = std::max(deepest, panel->RollsRunning);
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            if (phase == 0 && frame == 20) {
                if (target) {
                    target->activateWindow();
                    target->setFocus(Qt::OtherFocusReason);
                }
                phase = 1;
            } else if (phase == 1 && QApplication::focusWidget() && QApplication::focusWidget()->isActiveWindow()) {
                focusedAtSpace = QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                pausedBySpace = panel->Paused;
                if (!pausedBySpace)
                    panel->StopRoll();   // whatever Space started, it is not to be waited for
                phase = 2;
            } else if (phase == 2 && ++pausedFor == 50) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                resumedBySpace = !panel->Paused;
                phase = 3;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        ticker.reset();

        QCOMPARE(focusedAtSpace, target ? target->objectName() : QStringLiteral("Start_Button"));
        QVERIFY(pausedBySpace);
        QVERIFY(resumedBySpace);
        QCOMPARE(deepest, 1);
        QCOMPARE(panel->EditR0->text(), QStringLiteral("3"));
        QCOMPARE(Draw2D->Bitmap(), uninterrupted);
        QCOMPARE(Mismatch(Shown(Draw2D), uninterrupted), QString());
        QVERIFY(reports.isEmpty());
    }

    // Outside a roll Space on a focused button clicks it, as always.
    void spaceClicksAButtonOutsideARoll()
    {
        Setting();
        RollByHand(panel, [](int) {});
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->Button2->setFocus();
        QSignalSpy settings(panel->Button2, &QPushButton::clicked);
        QTest::keyClick(panel->Button2, Qt::Key_Space);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(panel->RollsRunning, 0);

        panel->Start_Button->setFocus();
        int waits = 0;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            ++waits;
        });
        QTest::keyClick(panel->Start_Button, Qt::Key_Space);
        ticker.reset();
        QVERIFY(waits >= 120);
        QCOMPARE(Rolled, 120 * Pi / 20);
        QVERIFY(reports.isEmpty());
    }

    // S on the plane does what a click on "Setting" does, a scale field left first.
    void settingKey()
    {
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->EditR0->setText(QStringLiteral("2"));
        panel->EditX2->setFocus();
        panel->EditX2->setText(QStringLiteral("10"));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QCOMPARE(panel->EditY2->text(), QStringLiteral("10.00"));
        QCOMPARE(Draw2D->KX, 550 / 30.0);
        QCOMPARE(Radius, 2.0);
        const QImage byKey = Draw2D->Bitmap().copy();
        Setting();
        QCOMPARE(Draw2D->Bitmap(), byKey);
        QVERIFY(reports.isEmpty());

        // A fault is told once, as a click tells it.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->EditX1->setFocus();
        panel->EditX1->setText(QStringLiteral("2x"));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.constFirst().contains(QLatin1String("'2x'")), qPrintable(reports.constFirst()));
    }

    // Enter on the plane starts a roll when none runs, and while one runs or is paused it
    // does nothing: from the plane a second roll never starts by accident.
    void startKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void startKey()
    {
        QFETCH(int, key);
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();

        Setting();
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        int deepest = 0, waits = 0;
        bool startOffWhileRolling = false;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            deepest = std::max(deepest, panel->RollsRunning);
            ++waits;
            if (waits == 10) {
                QTest::keyClick(Draw2D, Qt::Key(key));
                startOffWhileRolling = !panel->StartAction->isEnabled();
            }
            if (waits == 20)
                QTest::keyClick(Draw2D, Qt::Key_Space);
            if (waits == 30)
                QTest::keyClick(Draw2D, Qt::Key(key));
            if (waits == 40)
                QTest::keyClick(Draw2D, Qt::Key_Space);
        });
        QTest::keyClick(Draw2D, Qt::Key(key));
        ticker.reset();
        QVERIFY(waits >= 120);
        QCOMPARE(deepest, 1);
        QVERIFY(startOffWhileRolling);
        QVERIFY(panel->StartAction->isEnabled());
        QCOMPARE(Draw2D->Bitmap(), uninterrupted);
        QVERIFY(reports.isEmpty());
    }

    // Where menus cannot hold a roll's waits (the browser), an item chosen from the menu runs
    // once the menu's loop is over; its key, and everything elsewhere, runs it at once.
    void menuItemsQueuedWhereAsked_data()
    {
        QTest::addColumn<bool>("queue");
        QTest::newRow("as on the desktop") << false;
        QTest::newRow("as in the browser") << true;
    }

    void menuItemsQueuedWhereAsked()
    {
        QFETCH(bool, queue);
        Draw2D->QueueMenuHandlers = queue;
        const auto restore = qScopeGuard([] { Draw2D->QueueMenuHandlers = false; });
        bool menuOver = false, ran = false, ranAfterMenu = false;
        const QMetaObject::Connection setUp = connect(panel, &TControl_Panel::SceneSetUp, this, [&] {
            ran = true;
            ranAfterMenu = menuOver;
        });
        const auto disconnectSetUp = qScopeGuard([&] { disconnect(setUp); });

        // "Setting" chosen by keys in the open menu.
        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (int i = 0; i < 20 && menu->activeAction() != panel->SettingAction; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            chosen = menu->activeAction() == panel->SettingAction;
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(100, 100), Draw2D->mapToGlobal(QPoint(100, 100)));
        QCoreApplication::sendEvent(Draw2D, &event);
        menuOver = true;
        QVERIFY(chosen);
        QCOMPARE(ran, !queue);
        QTRY_VERIFY(ran);
        QCOMPARE(ranAfterMenu, queue);

        // Its key runs it at once either way.
        ran = false;
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QVERIFY(ran);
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
