// What the plane window shows, read back from the screen, against the bitmap: after
// "Setting" and at every wait of a roll, for scenes whose figures lie well inside the plane,
// reach far beyond it, or are mirrored. The frames are ticked by hand, so a long roll takes
// no longer than its drawing.

#include "ControlPanel.h"

#include "TestSupport.h"

#include <QtTest>
#include <QLineEdit>
#include <QPushButton>

class TestShown : public QObject
{
    Q_OBJECT

    TControl_Panel *panel = nullptr;
    QStringList reports;

    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Involute"));
        SetFaultSink([this](const QString &text) { reports << text; });
    }

    void init()
    {
        reports.clear();
        panel = new TControl_Panel;
        QVERIFY(QTest::qWaitForWindowExposed(Draw2D));
    }

    void cleanup() { delete panel; }

    void windowShowsTheBitmap_data()
    {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QString>("y2");     // empty: computed as leaving the fields does
        QTest::addColumn<QString>("L");
        QTest::addColumn<QString>("P");
        QTest::addColumn<int>("settingAt");  // the wait at which "Setting" is pressed, or 0

        QTest::newRow("defaults") << "-20" << "20" << "-20" << "" << "9.42" << "0" << 0;
        QTest::newRow("L=40") << "-20" << "20" << "-20" << "" << "40" << "0" << 0;
        QTest::newRow("zoomed") << "-2" << "2" << "-2" << "" << "9.42" << "0" << 0;
        QTest::newRow("zoomed off-centre") << "1" << "5" << "-2" << "" << "9.42" << "0" << 0;
        QTest::newRow("mirrored") << "20" << "-20" << "-20" << "20" << "9.42" << "0" << 0;
        QTest::newRow("P=-1.5") << "-20" << "20" << "-20" << "" << "9.42" << "-1.5" << 0;
        QTest::newRow("P=2") << "-20" << "20" << "-20" << "" << "9.42" << "2" << 0;
        // 2.75 million pixels a unit: the segment's ends lie tens of millions of pixels away.
        QTest::newRow("tiny window") << "2.9999" << "3.0001" << "9.4199" << "9.4201" << "9.42" << "0" << 0;
        QTest::newRow("Setting mid-roll") << "-20" << "20" << "-20" << "" << "9.42" << "1" << 40;
    }

    void windowShowsTheBitmap()
    {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, y1);
        QFETCH(QString, y2);
        QFETCH(QString, L);
        QFETCH(QString, P);
        QFETCH(int, settingAt);

        panel->EditX1->setText(x1);
        panel->EditX2->setText(x2);
        panel->EditY1->setText(y1);
        if (y2.isEmpty())
            panel->SetY2();
        else
            panel->EditY2->setText(y2);
        panel->EditDelka->setText(L);
        panel->EditP->setText(P);
        Setting();
        QVERIFY(reports.isEmpty());
        QString fault = Mismatch(Shown(Draw2D), Draw2D->Bitmap());
        if (!fault.isEmpty())
            fault.prepend(QStringLiteral("after Setting: "));

        const int waits = RollByHand(panel, [&](int wait) {
            if (wait == settingAt)
                Setting();
            const QString m = Mismatch(Shown(Draw2D), Draw2D->Bitmap());
            if (!m.isEmpty() && fault.isEmpty())
                fault = QStringLiteral("wait %1: %2").arg(wait).arg(m);
        });
        QVERIFY(reports.isEmpty());
        QVERIFY(waits >= 120);   // 2L / (π/20) steps at the least
        QCOMPARE(fault, QString());
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }
};

QTEST_MAIN(TestShown)
#include "tst_shown.moc"
