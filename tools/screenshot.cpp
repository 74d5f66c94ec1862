// Renders the program after a whole roll, both windows side by side, into a PNG: the
// picture at the top of the README. Usage: involute_screenshot OUTPUT.png [P]
// With --aids instead of P: the plane alone with every teaching aid on, the involute kept
// beside a roll with P = 1 paused part way.

#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "Program.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// A window as a desktop would frame it: a title bar over its contents.
void DrawWindow(QPainter &painter, QPoint at, const QString &title, const QPixmap &contents)
{
    constexpr int bar = 24;
    const QRect frame(at, QSize(contents.width() + 2, contents.height() + bar + 2));
    painter.fillRect(frame, QColor(60, 63, 70));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(QRect(at.x() + 8, at.y(), frame.width() - 16, bar), Qt::AlignVCenter, title);
    painter.drawPixmap(at + QPoint(1, bar + 1), contents);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [P]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Involute"));
    SetFaultSink([](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });

    TControl_Panel panel;
    TTeachingAids *aids = AttachAdditions(panel);
    if (argc > 2 && QByteArray(argv[2]) == "--aids") {
        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        aids->KeepTracesAction->setChecked(true);
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        panel.EditP->setText(QStringLiteral("1"));
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        // Frames at once, and the roll stopped after 46: the segment has turned 138°.
        int waits = 0;
        {
            TWaitsByHand byHand(panel, [&] {
                if (++waits == 47)
                    panel.StopAction->trigger();
            });
            QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        }
        if (!QTest::qWaitForWindowExposed(Draw2D))
            return 1;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return Draw2D->screen()->grabWindow(Draw2D->winId()).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    if (argc > 2)
        panel.EditP->setText(QString::fromLocal8Bit(argv[2]));
    QTest::mouseClick(panel.Button2, Qt::LeftButton);
    QTest::mouseClick(panel.Start_Button, Qt::LeftButton);   // returns when the roll is over

    // What the windows show, read back from the screen once their paints have run: a fresh
    // render of the widgets could hide a repaint fault.
    if (!QTest::qWaitForWindowExposed(&panel) || !QTest::qWaitForWindowExposed(Draw2D)) {
        std::fprintf(stderr, "the windows were never shown\n");
        return 1;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QPixmap panelShot = panel.screen()->grabWindow(panel.winId());
    const QPixmap planeShot = Draw2D->screen()->grabWindow(Draw2D->winId());
    QImage shot(20 + panelShot.width() + 2 + 12 + planeShot.width() + 2 + 20,
                20 + planeShot.height() + 26 + 20, QImage::Format_RGB32);
    shot.fill(QColor(38, 41, 46));
    QPainter painter(&shot);
    DrawWindow(painter, QPoint(20, 20), panel.windowTitle(), panelShot);
    DrawWindow(painter, QPoint(20 + panelShot.width() + 2 + 12, 20), Draw2D->windowTitle(), planeShot);
    painter.end();
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
