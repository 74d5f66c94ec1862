// Run under a real X server (xvfb-run, QT_QPA_PLATFORM=xcb): the server's own picture of the
// plane window equals the bitmap, after "Setting" and all through a roll whose segment
// reaches far beyond the plane.

#include "ControlPanel.h"

#include "TestSupport.h"

#include <QtTest>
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
};

QTEST_MAIN(TestXServer)
#include "tst_xserver.moc"
