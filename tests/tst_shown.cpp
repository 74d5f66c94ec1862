// What the plane window shows, read back from the screen, against the bitmap: after
// "Setting" and at every wait of a roll, for scenes whose figures lie well inside the plane,
// reach far beyond it, or are mirrored. The frames are ticked by hand, so a long roll takes
// no longer than its drawing.

#include "ControlPanel.h"
#include "Headless.h"
#include "ImageMemory.h"
#include "TeachingAids.h"
#include "PlaneImage.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

} // namespace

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

    // At every size the window shows a square picture of its smaller side, centred, drawn at
    // that size: its trace on the closed form at that size, as wide as the size gives, with
    // no gap; at the bitmap's size, the bitmap itself. The bitmap is the same whatever size
    // the window shows.
    void pictureAtEverySize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("traceWidth");
        QTest::addColumn<int>("segmentWidth");
        QTest::newRow("300") << QSize(300, 300) << QRect(0, 0, 300, 300) << 1 << 2;
        QTest::newRow("550") << QSize(550, 550) << QRect(0, 0, 550, 550) << 1 << 2;
        QTest::newRow("1080") << QSize(1080, 1080) << QRect(0, 0, 1080, 1080) << 2 << 4;
        QTest::newRow("2160") << QSize(2160, 2160) << QRect(0, 0, 2160, 2160) << 4 << 8;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(420, 0, 1080, 1080) << 2 << 4;
        QTest::newRow("tall 700x1000") << QSize(700, 1000) << QRect(0, 150, 700, 700) << 1 << 3;
    }

    void pictureAtEverySize()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, place);
        QFETCH(int, traceWidth);
        QFETCH(int, segmentWidth);

        // The bitmap of the same roll in a window of the bitmap's own size, for reference.
        Setting();
        RollByHand(panel, [](int) {});
        const QImage bitmap = Draw2D->Bitmap().copy();

        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        QCOMPARE(Draw2D->PictureRect(), place);
        const auto check = [&](const QString &when) {
            const QString m = PictureMismatch(Shown(Draw2D), place, Draw2D->ShownPicture());
            return m.isEmpty() ? m : when + QStringLiteral(": ") + m;
        };
        Setting();
        QString fault = check(QStringLiteral("after Setting"));
        // Reading back millions of pixels takes long: the largest picture is read back at
        // every fifth wait.
        const int every = place.width() > 1500 ? 5 : 1;
        const int waits = RollByHand(panel, [&](int wait) {
            if (fault.isEmpty() && wait % every == 0)
                fault = check(QStringLiteral("wait %1").arg(wait));
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(waits, 120);
        QCOMPARE(fault, QString());
        QCOMPARE(check(QStringLiteral("after the roll")), QString());

        const QImage &picture = Draw2D->ShownPicture();
        const int side = place.width();
        QCOMPARE(TraceAgainstPath(picture, PenPathAt(side, 3, 0, 2 * Pi), traceWidth), QString());
        // Across the trace where it runs straight down (φ = π/2, at (3π/2, 3)), and across
        // the segment standing where "Setting" put it (x = 3) at y = 15.
        const double k = side / 40.0;
        const QPoint down(int(std::lround(side / 2.0 + k * 3 * Pi / 2)), int(std::lround(side / 2.0 - k * 3)));
        QCOMPARE(RunAcross(picture, down.x(), down.y(), qRgb(0, 100, 0)), traceWidth);
        const QPoint segment(int(std::lround(side / 2.0 + k * 3)), int(std::lround(side / 2.0 - k * 15)));
        QCOMPARE(RunAcross(picture, segment.x(), segment.y(), qRgb(0, 200, 0)), segmentWidth);

        QCOMPARE(Draw2D->Bitmap(), bitmap);
        QCOMPARE(&picture == &Draw2D->Bitmap(), place.size() == QSize(550, 550));
    }

    // Where the memory for a picture of the window's size cannot be had, the plane says so
    // once and shows the largest picture it can, centred; the roll goes on, and the window
    // shows that picture, its trace on the closed form. Images past a limit set here are
    // refused, as a machine short of memory would refuse them.
    void tooLargeToShow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qsizetype>("limit");   // the most bytes one image may take
        QTest::addColumn<int>("side");          // the picture's side shown
        QTest::addColumn<bool>("axes");         // with the grid under the figure
        QTest::newRow("1000, room for 700") << QSize(1000, 1000) << qsizetype(700 * 700 * 4) << 700 << false;
        QTest::newRow("with the grid") << QSize(1000, 1000) << qsizetype(700 * 700 * 4) << 700 << true;
        QTest::newRow("1920x1080, room for 800") << QSize(1920, 1080) << qsizetype(800 * 800 * 4) << 800 << false;
        QTest::newRow("room for the bitmap alone") << QSize(1000, 1000) << qsizetype(100000) << 550 << false;
    }

    void tooLargeToShow()
    {
        QFETCH(QSize, window);
        QFETCH(qsizetype, limit);
        QFETCH(int, side);
        QFETCH(bool, axes);
        LimitImageBytes(limit);
        const auto unlimited = qScopeGuard([] { LimitImageBytes(0); });
        aids->AxesAction->setChecked(axes);
        Setting();
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        const QString size = QStringLiteral("%1 %2 %3").arg(window.height()).arg(QChar(0x00D7)).arg(window.height());
        QTRY_COMPARE(reports, QStringList{QStringLiteral("The plane cannot be shown at %1 pixels: there is not enough "
                                                         "memory for its picture. It is shown at %2 %3 %2.")
                                              .arg(size).arg(side).arg(QChar(0x00D7))});
        const QRect place(QPoint((window.width() - side) / 2, (window.height() - side) / 2), QSize(side, side));
        QCOMPARE(Draw2D->PictureRect(), place);

        Setting();
        QCOMPARE(RollByHand(panel, [](int) {}), 120);
        QCoreApplication::processEvents();
        QCOMPARE(reports.size(), 1);   // told once
        const QImage shown = Shown(Draw2D);
        if (!axes)
            QCOMPARE(PictureMismatch(shown, place, Draw2D->ShownPicture()), QString());
        QCOMPARE(TraceAgainstPath(shown.copy(place), PenPathAt(side, 3, 0, 2 * Pi), Draw2D->ShownPenWidth(1)), QString());
    }

    // Rendering to a file, a picture smaller than asked would be a file of another size: the
    // rendering stops with a fault before the set-up.
    void renderingTooLargeIsAFault()
    {
        LimitImageBytes(900 * 900 * 4);
        const auto unlimited = qScopeGuard([] { LimitImageBytes(0); });
        TRenderJob job;
        job.size = 1000;
        const TRolled rolled = RollWithoutTicks(*panel, aids, job, nullptr);
        QCOMPARE(rolled.doing, QStringLiteral("set up the scene"));
        QCOMPARE(rolled.fault, QStringLiteral("There is not enough memory for a picture of 1000 %1 1000 pixels.").arg(QChar(0x00D7)));
        QCOMPARE(rolled.frames, 0);
    }

    // Resized at any moment, the window goes on showing the figure as a roll shown at the new
    // size from the start shows it, wait by wait: the trace unbroken, the frame in flight
    // erased as if nothing had happened. Back at the bitmap's size, it shows the bitmap.
    void resizedAtAnyMoment_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("resizeAt");   // the wait, 0 between two rolls, -1 after "Setting"
        QTest::addColumn<QString>("P");
        QTest::newRow("550 to 1080, mid-roll") << QSize(550, 550) << QSize(1080, 1080) << 40 << "0";
        QTest::newRow("550 to wide, first wait") << QSize(550, 550) << QSize(1920, 1080) << 1 << "1";
        QTest::newRow("550 to 300, last wait") << QSize(550, 550) << QSize(300, 300) << 120 << "0";
        QTest::newRow("1080 to 550, mid-roll") << QSize(1080, 1080) << QSize(550, 550) << 61 << "1";
        QTest::newRow("800 to 1080, between rolls") << QSize(800, 800) << QSize(1080, 1080) << 0 << "-1.5";
        QTest::newRow("550 to 1000, after Setting") << QSize(550, 550) << QSize(1000, 1000) << -1 << "2";
    }

    void resizedAtAnyMoment()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(int, resizeAt);
        QFETCH(QString, P);
        panel->EditP->setText(P);
        const int rolls = resizeAt == 0 ? 2 : 1;

        // Shown at the new size from the start: what the window shows at every wait.
        const auto resize = [](QSize size) {
            Draw2D->resize(size);
            QCoreApplication::sendPostedEvents();
        };
        resize(to);
        QTRY_COMPARE(Shown(Draw2D).size(), to);
        const QRect place = Draw2D->PictureRect();
        std::vector<QByteArray> fresh;
        Setting();
        for (int roll = 0; roll < rolls; ++roll)
            RollByHand(panel, [&](int) { fresh.push_back(Digest(Shown(Draw2D).copy(place))); });
        const QByteArray freshEnd = Digest(Shown(Draw2D).copy(place));
        const QImage bitmap = Draw2D->Bitmap().copy();

        // Shown at the old size, then resized.
        resize(from);
        QTRY_COMPARE(Shown(Draw2D).size(), from);
        Setting();
        if (resizeAt == -1)
            resize(to);
        QString fault;
        std::size_t at = 0;
        for (int roll = 0; roll < rolls; ++roll) {
            if (roll == 1 && resizeAt == 0)
                resize(to);
            RollByHand(panel, [&](int wait) {
                if (roll == 0 && wait == resizeAt)
                    resize(to);
                const QImage shown = Shown(Draw2D);
                const bool resized = resizeAt == -1 || (resizeAt == 0 ? roll == 1 : wait >= resizeAt);
                const bool same = resized ? shown.size() == to && Digest(shown.copy(place)) == fresh[at]
                                          : PictureMismatch(shown, Draw2D->PictureRect(), Draw2D->ShownPicture()).isEmpty();
                if (!same && fault.isEmpty())
                    fault = QStringLiteral("roll %1, wait %2").arg(roll + 1).arg(wait);
                ++at;
            });
        }
        QVERIFY(reports.isEmpty());
        QCOMPARE(fault, QString());
        QCOMPARE(at, fresh.size());
        QCOMPARE(Digest(Shown(Draw2D).copy(place)), freshEnd);
        QCOMPARE(PictureMismatch(Shown(Draw2D), place, Draw2D->ShownPicture()), QString());
        QCOMPARE(Draw2D->Bitmap(), bitmap);
        if (to == QSize(550, 550))
            QCOMPARE(PictureMismatch(Shown(Draw2D), place, Draw2D->Bitmap()), QString());
    }
};

QTEST_MAIN(TestShown)
#include "tst_shown.moc"
