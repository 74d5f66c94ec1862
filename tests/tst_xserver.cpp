// Run under a real X server (xvfb-run, QT_QPA_PLATFORM=xcb): the server's own picture of the
// plane window equals the bitmap, after "Setting" and all through a roll whose segment
// reaches far beyond the plane; and at other sizes, up to 2160 × 2160, the picture drawn at
// that size. With the teaching aids on, it equals the picture "Copy picture" takes.

#include "ControlPanel.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>

#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

} // namespace

class TestXServer : public QObject, public TPanelFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        StartSuite();
        QVERIFY(OpenPanel());
    }

    void cleanupTestCase() { ClosePanel(); }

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
    // wait of a roll, at the plane's own size and larger, and with all of them off again the
    // window shows the picture alone.
    void aidsAsTaken_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("550") << 550;
        QTest::newRow("1080") << 1080;
    }

    void aidsAsTaken()
    {
        QFETCH(int, side);
        Draw2D->move(220, 0);
        Draw2D->resize(side, side);
        QTRY_COMPARE(Shown(Draw2D).size(), QSize(side, side));
        panel->EditDelka->setText(QStringLiteral("9.42"));
        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        // "Setting", then a roll, the window's pixels against a copy's at every wait.
        const auto setAndRoll = [&](const QString &what) {
            QTest::mouseClick(panel->Button2, Qt::LeftButton);
            QTRY_COMPARE(Mismatch(Shown(Draw2D), Draw2D->PictureTaken()), QString());
            QString fault;
            RollByHand(panel, [&](int wait) {
                const QString m = Mismatch(Shown(Draw2D), Draw2D->PictureTaken());
                if (!m.isEmpty() && fault.isEmpty())
                    fault = QStringLiteral("%1, wait %2: %3").arg(what).arg(wait).arg(m);
            });
            QVERIFY(reports.isEmpty());
            QCOMPARE(fault, QString());
        };
        setAndRoll(QStringLiteral("axes and explanation"));
        // Every aid on: a trace kept and named in the legend, a second scene rolling by it.
        aids->KeepTracesAction->setChecked(true);
        panel->EditP->setText(QStringLiteral("1"));
        setAndRoll(QStringLiteral("a trace kept"));
        QCOMPARE(aids->KeptScenes().size(), std::size_t(1));
        aids->KeepTracesAction->setChecked(false);
        aids->AxesAction->setChecked(false);
        aids->ExplainAction->setChecked(false);
        panel->EditP->setText(QStringLiteral("0"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QTRY_COMPARE(Mismatch(Shown(Draw2D), Draw2D->ShownPicture()), QString());
    }

    // At every size the server shows the picture drawn at that size, centred, through a roll,
    // also when the window is resized in the middle of it; the trace lies on the closed form.
    void pictureAtEverySize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("resizedTo");   // at wait 40, or the same
        QTest::addColumn<int>("traceWidth");
        QTest::newRow("300") << QSize(300, 300) << QSize(300, 300) << 1;
        QTest::newRow("550") << QSize(550, 550) << QSize(550, 550) << 1;
        QTest::newRow("1080") << QSize(1080, 1080) << QSize(1080, 1080) << 2;
        QTest::newRow("2160") << QSize(2160, 2160) << QSize(2160, 2160) << 4;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1920, 1080) << 2;
        QTest::newRow("550 to 1080 mid-roll") << QSize(550, 550) << QSize(1080, 1080) << 2;
    }

    void pictureAtEverySize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, resizedTo);
        QFETCH(int, traceWidth);
        // The whole window on the screen, whose pixels are read back, beside the panel.
        Draw2D->move(220, 0);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        panel->EditDelka->setText(QStringLiteral("9.42"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        const auto check = [](const QString &when) {
            const QString m = PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), Draw2D->ShownPicture());
            return m.isEmpty() ? m : when + QStringLiteral(": ") + m;
        };
        QTRY_COMPARE(check(QStringLiteral("after Setting")), QString());
        QString fault;
        const int every = window.width() > 1500 ? 5 : 1;
        RollByHand(panel, [&](int wait) {
            if (wait == 40 && resizedTo != window) {
                Draw2D->resize(resizedTo);
                // The server takes the new size in its own time.
                QTRY_COMPARE(Shown(Draw2D).size(), resizedTo);
            }
            if (fault.isEmpty() && wait % every == 0)
                fault = check(QStringLiteral("wait %1").arg(wait));
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(fault, QString());
        const QRect place = Draw2D->PictureRect();
        QCOMPARE(place.size(), QSize(resizedTo.height(), resizedTo.height()));
        QCOMPARE(TraceAgainstPath(Shown(Draw2D).copy(place), PenPathAt(place.width(), 3, 0, 2 * Pi), traceWidth),
                 QString());
    }
};

QTEST_MAIN(TestXServer)
#include "tst_xserver.moc"
