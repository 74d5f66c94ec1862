// Run under a real X server (xvfb-run, QT_QPA_PLATFORM=xcb): the server's own picture of the
// plane window equals the bitmap, after "Setting" and all through a roll whose segment
// reaches far beyond the plane; and in a resized window, the bitmap scaled as it is shown.
// With the teaching aids on, it equals the picture "Copy picture" takes.

#include "ControlPanel.h"

#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>

class TestXServer : public QObject
{
    Q_OBJECT

    TControl_Panel *panel = nullptr;
    QStringList reports;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SetFaultSink([this](const QString &text) { reports << text; });
        panel = new TControl_Panel;
        QVERIFY(QTest::qWaitForWindowExposed(Draw2D));
    }

    void cleanupTestCase() { delete panel; }

    void afterSetting()
    {
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QVERIFY(reports.isEmpty());
        QTRY_COMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }

    void throughALongRoll()
    {
        panel->EditDelka->setText(QStringLiteral("40"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QString fault;
        const int waits = RollByHand(panel, [&](int wait) {
            const QString m = Mismatch(Shown(Draw2D), Draw2D->Bitmap());
            if (!m.isEmpty() && fault.isEmpty())
                fault = QStringLiteral("wait %1: %2").arg(wait).arg(m);
        });
        QVERIFY(reports.isEmpty());
        QVERIFY(waits > 500);
        QCOMPARE(fault, QString());
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }

    // The teaching aids, drawn over the picture on the window, are what a copy takes: at every
    // wait of a roll, and with all of them off again the window shows the bitmap.
    void aidsAsTaken()
    {
        Draw2D->resize(550, 550);
        QTRY_COMPARE(Shown(Draw2D).size(), QSize(550, 550));
        panel->EditDelka->setText(QStringLiteral("9.42"));
        panel->AxesAction->setChecked(true);
        panel->ExplainAction->setChecked(true);
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QTRY_COMPARE(Mismatch(Shown(Draw2D), Draw2D->PictureTaken()), QString());
        QString fault;
        RollByHand(panel, [&](int wait) {
            const QString m = Mismatch(Shown(Draw2D), Draw2D->PictureTaken());
            if (!m.isEmpty() && fault.isEmpty())
                fault = QStringLiteral("wait %1: %2").arg(wait).arg(m);
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(fault, QString());
        panel->AxesAction->setChecked(false);
        panel->ExplainAction->setChecked(false);
        QTRY_COMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }

    // Resized, the window shows the bitmap centred and scaled, also through a roll.
    void scaledView_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("view");
        QTest::newRow("x2") << QSize(1200, 1150) << QRect(50, 25, 1100, 1100);
        QTest::newRow("smaller") << QSize(400, 300) << QRect(50, 0, 300, 300);
    }
    void scaledView()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, view);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        panel->EditDelka->setText(QStringLiteral("5"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QTRY_COMPARE(ViewMismatch(Shown(Draw2D), view, Draw2D->Bitmap()), QString());
        QString fault;
        RollByHand(panel, [&](int wait) {
            const QString m = ViewMismatch(Shown(Draw2D), view, Draw2D->Bitmap());
            if (!m.isEmpty() && fault.isEmpty())
                fault = QStringLiteral("wait %1: %2").arg(wait).arg(m);
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(fault, QString());
    }
};

QTEST_MAIN(TestXServer)
#include "tst_xserver.moc"
