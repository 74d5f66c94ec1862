// How the program ends: run as a child process of this test, so that its exit code can be read.

#include "ControlPanel.h"

#include <QtTest>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace {

// The child: the real program, with a script of user actions on a timer.
int RunChild(int argc, char **argv, const QByteArray &scenario)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Involute"));
    TControl_Panel panel;
    const auto click = [](QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); };
    const bool paused = scenario.endsWith("-while-paused");
    const bool duringRoll = scenario.endsWith("-during-roll") || paused;
    if (paused) {
        // Space on the plane pauses the roll half a second into it.
        QTimer::singleShot(600, &panel, [&] {
            Draw2D->activateWindow();
            if (!QTest::qWaitForWindowActive(Draw2D))
                return;
            QTest::keyClick(Draw2D, Qt::Key_Space);
            if (panel.Paused && !panel.Timer1->isActive())
                std::puts("paused");
        });
    }
    if (duringRoll) {
        // A roll ten times the default's length takes some fifty seconds; the ending comes a
        // second into it.
        QTimer::singleShot(100, &panel, [&] {
            panel.EditDelka->setText(QStringLiteral("94.2"));
            click(panel.Button2);
            click(panel.Start_Button);
            std::puts("roll returned");
        });
    }
    const int when = duringRoll ? 1200 : 100;
    if (scenario == "exit-after-a-faulty-field") {
        // "x from" that the upper-y link cannot take, then a press and a release on "Exit"
        // through the window system. The fault's message box is the real one: opened in the
        // middle of the click, it would take the release and keep the program running.
        QTimer::singleShot(100, &panel, [&] {
            panel.activateWindow();
            if (!QTest::qWaitForWindowActive(&panel))
                return;
            panel.EditX1->setFocus(Qt::OtherFocusReason);
            panel.EditX1->selectAll();
            QTest::keyClicks(panel.EditX1, QStringLiteral("-1e306"));
            const QPoint at = panel.Button1->mapTo(&panel, panel.Button1->rect().center());
            QTest::mousePress(panel.windowHandle(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(panel.windowHandle(), Qt::LeftButton, {}, at);
            std::printf("buttons down %d\n", panel.Button2->isDown() + panel.Start_Button->isDown() + panel.Button1->isDown());
        });
    } else if (scenario.startsWith("exit"))
        QTimer::singleShot(when, &panel, [&] { click(panel.Button1); });
    else if (scenario.startsWith("close-plane"))
        QTimer::singleShot(when, &panel, [] { Draw2D->close(); });
    else if (scenario == "close-panel")
        QTimer::singleShot(when, &panel, [&] {
            panel.close();
            std::printf("panel %d plane %d\n", panel.isVisible(), Draw2D->isVisible());
            QTimer::singleShot(200, [] { Draw2D->close(); });
        });
    const int code = app.exec();
    std::fflush(stdout);
    return code;
}

} // namespace

class TestEndings : public QObject
{
    Q_OBJECT

private slots:
    void ending_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("output");
        QTest::newRow("exit") << "exit" << "";
        QTest::newRow("close the plane") << "close-plane" << "";
        QTest::newRow("close the panel, then the plane") << "close-panel" << "panel 0 plane 1\n";
        QTest::newRow("exit during a roll") << "exit-during-roll" << "roll returned\n";
        QTest::newRow("close the plane during a roll") << "close-plane-during-roll" << "roll returned\n";
        QTest::newRow("exit after a faulty field") << "exit-after-a-faulty-field" << "buttons down 0\n";
        QTest::newRow("exit while paused") << "exit-while-paused" << "paused\nroll returned\n";
        QTest::newRow("close the plane while paused") << "close-plane-while-paused" << "paused\nroll returned\n";
    }
    void ending()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, output);
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scenario});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Windows ends a printed line with CR LF.
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).replace(QLatin1String("\r\n"), QLatin1String("\n")), output);
        // A roll would have gone on for some fifty seconds more: the ending cut it short,
        // however slowly the child started.
        QVERIFY(clock.elapsed() < 25000);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return RunChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TestEndings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endings.moc"
