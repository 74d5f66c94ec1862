// A lesson run from the plane alone, full screen, under a real X server with a window manager
// (openbox) that makes it full screen and moves the focus between the windows. The keys are
// typed through the X server (xdotool), as a keyboard types them: S sets up, Enter starts,
// Space pauses and resumes from either window, "Paused" shows large enough for the room while
// paused, Left takes the paused roll a frame back, and neither Enter nor Space on a focused
// "Start" starts a second roll. The figure ends as an uninterrupted roll's.

#include "ControlPanel.h"
#include "ExploreOnPlane.h"
#include "Scene.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <optional>
#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

bool Xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const bool ran = xdotool.waitForFinished() && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    if (output)
        *output = xdotool.readAllStandardOutput().trimmed();
    return ran;
}

// Whether the X server sends the keys to this window: the window manager has given it the
// focus, which may come later than Qt's own note that the window is active.
bool HasKeyboard(QWidget *window)
{
    QByteArray focused;
    return Xdotool({QStringLiteral("getwindowfocus")}, &focused) && focused.toULongLong() == window->winId();
}

// Types a key through the X server into whichever window has the focus there.
bool TypeKey(const char *keysym)
{
    return Xdotool({QStringLiteral("key"), QLatin1String(keysym)});
}

} // namespace

class TestFullScreen : public QObject, public TPanelFixture
{
    Q_OBJECT

    QProcess windowManager;

    // Gives a window the focus through the window manager, and waits until it has it.
    static bool Focus(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitFor([window] { return window->isActiveWindow() && HasKeyboard(window); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        StartSuite();
        // The manager says when it has taken the screen, before any window of ours is made.
        windowManager.start(QStringLiteral("openbox"),
                            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo ready")});
        QVERIFY2(windowManager.waitForStarted(), "openbox, the window manager, does not start: `make test` installs it");
        QByteArray said;
        while (!said.contains("ready") && windowManager.waitForReadyRead(20000))
            said += windowManager.readAllStandardOutput();
        QVERIFY2(said.contains("ready"), said.constData());
        QVERIFY2(Xdotool({QStringLiteral("version")}),
                 "xdotool, which types the keys, does not run: `make test` installs it");
        OpenPanel();   // the plane waited for as long as a window manager may take
        QVERIFY(QTest::qWaitForWindowExposed(Draw2D, 20000));
        // The manager has taken the windows when it has framed them.
        QTRY_VERIFY_WITH_TIMEOUT(Draw2D->frameGeometry().size() != Draw2D->size(), 10000);
    }

    void cleanupTestCase()
    {
        ClosePanel();
        windowManager.terminate();
        windowManager.waitForFinished();
    }

    void lessonFromTheFullScreenPlane()
    {
        QVERIFY(Focus(Draw2D));
        QVERIFY(TypeKey("F11"));
        QTRY_VERIFY_WITH_TIMEOUT(Draw2D->isFullScreen(), 20000);
        const QSize screen = Draw2D->screen()->geometry().size();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(Draw2D).size(), screen, 20000);

        // For reference: "Setting" and "Start" clicked, the roll never interrupted.
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        const QImage setUp = Draw2D->Bitmap().copy();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();
        const QImage uninterruptedShown = Draw2D->ShownPicture().copy();
        QVERIFY(reports.isEmpty());

        // S on the plane: what "Setting" does.
        QVERIFY(Focus(Draw2D));
        QVERIFY(TypeKey("s"));
        QTRY_COMPARE(Draw2D->Bitmap(), setUp);

        // Enter starts; Enter again, keypad Enter while paused, and Space on a focused
        // "Start" in the panel start nothing more.
        int phase = 0, deepest = 0, ticks = 0, pausesSeen = 0, pausedAt = 0, markInk = 0;
        bool markShown = false;
        bool panelHadFocus = false, fullScreenThroughout = true;
        QString fault;
        const auto frame = [] { return int(std::lround(Rolled / (std::numbers::pi / 20))); };
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            ++ticks;
            deepest = std::max(deepest, panel->RollsRunning);
            fullScreenThroughout &= Draw2D->isFullScreen();
            switch (phase) {
            case 0:   // rolling, started by Enter
                if (frame() == 10 && TypeKey("Return"))
                    phase = 1;
                break;
            case 1:
                if (frame() == 20 && TypeKey("space"))
                    phase = 2;
                break;
            case 2:   // paused from the plane, "Paused" over the picture; Left a frame back
                if (panel->Paused) {
                    ++pausesSeen;
                    pausedAt = frame();
                    markShown = mark->isVisible();
                    markInk = InkHeight(Shown(Draw2D), mark->geometry());
                    TypeKey("Left");
                    TypeKey("KP_Enter");
                    panel->activateWindow();
                    panel->Start_Button->setFocus();
                    phase = 3;
                }
                break;
            case 3:   // the panel, "Start" focused, takes the focus; Space there resumes
                if (panel->isActiveWindow() && QApplication::focusWidget() == panel->Start_Button
                    && HasKeyboard(panel)) {
                    panelHadFocus = true;
                    if (!panel->Paused)
                        fault = QStringLiteral("Enter or the change of focus resumed the roll");
                    if (frame() != pausedAt - 1)
                        fault = QStringLiteral("Left took the roll from frame %1 to %2").arg(pausedAt).arg(frame());
                    TypeKey("space");
                    phase = 4;
                }
                break;
            case 4:
                if (!panel->Paused && frame() == 40 && TypeKey("space"))
                    phase = 5;
                break;
            case 5:   // paused from the panel, and resumed from there
                if (panel->Paused) {
                    ++pausesSeen;
                    TypeKey("space");
                    phase = 6;
                }
                break;
            case 6:
                if (!panel->Paused) {
                    Draw2D->activateWindow();
                    phase = 7;
                }
                break;
            }
        });
        QVERIFY(Focus(Draw2D));
        QVERIFY(TypeKey("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(phase >= 6 && panel->RollsRunning == 0, 60000);
        ticker.reset();

        QCOMPARE(fault, QString());
        QVERIFY(panelHadFocus);
        QCOMPARE(pausesSeen, 2);
        // Letters a fortieth of the screen's height tall: a class six screen heights away reads
        // them at an inch of letter for every twenty feet, a common measure for signs.
        QVERIFY(markShown);
        QVERIFY2(markInk >= screen.height() / 40.0, qPrintable(QString::number(markInk)));
        QVERIFY(!mark->isVisible());
        QCOMPARE(deepest, 1);
        QVERIFY(fullScreenThroughout);
        QCOMPARE(Rolled, 120 * std::numbers::pi / 20);
        QCOMPARE(Draw2D->Bitmap(), uninterrupted);
        QCOMPARE(Draw2D->ShownPicture(), uninterruptedShown);
        QTRY_COMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), uninterruptedShown), QString());
        QVERIFY(reports.isEmpty());
    }

    // Full screen on a wide screen the values strip stands beside the square picture, where it
    // covers nothing of the figure, its values as large as the picture allows.
    void stripBesideThePicture()
    {
        QVERIFY(Focus(Draw2D));
        if (!Draw2D->isFullScreen()) {
            QVERIFY(TypeKey("F11"));
            QTRY_VERIFY_WITH_TIMEOUT(Draw2D->isFullScreen(), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(Draw2D->size(), Draw2D->screen()->geometry().size(), 20000);
        auto *explore = panel->findChild<TExplore *>();
        QVERIFY(explore);
        QVERIFY(TypeKey("v"));
        QTRY_VERIFY(explore->Strip()->isVisible());
        QVERIFY(explore->Strip()->Beside());
        QVERIFY(!explore->Strip()->geometry().intersects(Draw2D->PictureRect()));
        QVERIFY(Draw2D->rect().contains(explore->Strip()->geometry()));
        QVERIFY(TypeKey("v"));
        QTRY_VERIFY(!explore->Strip()->isVisible());
    }

    // Full screen, a figure wider than tall is fitted to the screen's shape: the window then
    // shows, on the whole screen, the picture the command line renders at that size with the
    // same fit, pixel for pixel; the 550 square plane comes back with the next fit outside
    // full screen.
    void wideFigureFitsTheScreen()
    {
        panel->EditDelka->setText(QStringLiteral("4"));
        panel->EditP->setText(QStringLiteral("3"));
        QVERIFY(Focus(Draw2D));
        if (!Draw2D->isFullScreen()) {
            QVERIFY(TypeKey("F11"));
            QTRY_VERIFY_WITH_TIMEOUT(Draw2D->isFullScreen(), 20000);
        }
        const QSize screen = Draw2D->screen()->geometry().size();
        QTRY_COMPARE_WITH_TIMEOUT(Draw2D->size(), screen, 20000);
        QVERIFY(TypeKey("f"));
        QTRY_COMPARE(Draw2D->PictureRect(), QRect(QPoint(0, 0), screen));
        QTRY_VERIFY(panel->RollsRunning == 0 && SceneReady());
        RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());
        const double across = Draw2D->WinX2 - Draw2D->WinX1, down = Draw2D->WinY2 - Draw2D->WinY1;
        QVERIFY(std::abs(across / down - double(screen.width()) / screen.height()) < 1e-9);

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("fit.png"));
        const TRun run = Run({QStringLiteral("--fit"), QStringLiteral("-L"), QStringLiteral("4"), QStringLiteral("-P"),
                              QStringLiteral("3"), QStringLiteral("--size"),
                              QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), QStringLiteral("--png"), png},
                             dir.path());
        QCOMPARE(run.status, 0);
        const QImage rendered(png);
        QCOMPARE(rendered.size(), screen);
        QTRY_COMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), rendered), QString());

        QVERIFY(TypeKey("F11"));
        QTRY_VERIFY_WITH_TIMEOUT(!Draw2D->isFullScreen(), 20000);
        QVERIFY(Focus(Draw2D));
        QVERIFY(TypeKey("f"));
        QTRY_COMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
        QTRY_COMPARE_WITH_TIMEOUT(Draw2D->size(), QSize(550, 550), 20000);
    }
};

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
