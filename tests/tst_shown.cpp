// What the plane window shows, read back from the screen, against the bitmap: after
// "Setting" and at every wait of a roll, for scenes whose figures lie well inside the plane,
// reach far beyond it, or are mirrored. The frames are ticked by hand, so a long roll takes
// no longer than its drawing.

#include "ControlPanel.h"
#include "PlaneImage.h"

#include "TestSupport.h"

#include <QtTest>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

class TestShown : public QObject, public TPanelFixture
{
    Q_OBJECT


    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
    }

    void cleanup() { ClosePanel(); }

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

    // A resized window shows the bitmap centred, enlarged by whole numbers with each pixel a
    // square, or shrunk smoothly to fit; the rest of the window is white.
    void scaledWindowShowsTheScaledBitmap_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("view");
        QTest::newRow("x2") << QSize(1200, 1130) << QRect(50, 15, 1100, 1100);
        QTest::newRow("x3") << QSize(1700, 1660) << QRect(25, 5, 1650, 1650);
        QTest::newRow("wider, x1") << QSize(900, 600) << QRect(175, 25, 550, 550);
        QTest::newRow("smaller") << QSize(400, 300) << QRect(50, 0, 300, 300);
        QTest::newRow("smaller, tall") << QSize(333, 480) << QRect(0, 73, 333, 333);
    }

    void scaledWindowShowsTheScaledBitmap()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, view);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);

        const auto check = [&](const QString &when) {
            const QString m = ViewMismatch(Shown(Draw2D), view, Draw2D->Bitmap());
            return m.isEmpty() ? m : when + QStringLiteral(": ") + m;
        };

        panel->EditDelka->setText(QStringLiteral("5"));
        panel->EditP->setText(QStringLiteral("1"));
        Setting();
        QString fault = check(QStringLiteral("after Setting"));
        const int waits = RollByHand(panel, [&](int wait) {
            if (fault.isEmpty())
                fault = check(QStringLiteral("wait %1").arg(wait));
        });
        QVERIFY(reports.isEmpty());
        QVERIFY(waits >= 60);
        QCOMPARE(fault, QString());
        QCOMPARE(check(QStringLiteral("after the roll")), QString());
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
    }

    // Shrunk by little, a changed pixel blends into the shown pixels on both sides of where
    // it falls: each must be repainted, whatever margin the drawing marked around it.
    void shrunkViewRepaintsWhatAPixelReaches()
    {
        Draw2D->resize(545, 545);
        QTRY_COMPARE(Draw2D->Image1->size(), QSize(545, 545));
        Setting();
        QImage &picture = Draw2D->Image1->Picture;
        for (int k = 1; k <= 40; ++k) {
            const QPoint p(k * 37 % 550, k * 53 % 550);
            picture.setPixelColor(p, QColor(k % 2 ? 0 : 255, 0, 0));
            Draw2D->Image1->MarkChanged(QRect(p, QSize(1, 1)));
            QImage shrunk(545, 545, QImage::Format_RGB32);
            QPainter painter(&shrunk);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shrunk.rect(), picture);
            painter.end();
            QCOMPARE(Mismatch(Shown(Draw2D), QRect(0, 0, 545, 545), shrunk, 3), QString());
        }
    }
};

QTEST_MAIN(TestShown)
#include "tst_shown.moc"
