// On a screen scaled by two, each pixel of the plane is a crisp 2 × 2 square: no smoothing.

#include "Graph2d_2006.h"
#include "ImageMemory.h"
#include "PlaneImage.h"

#include <QtTest>
#include <QPainter>
#include <QScreen>

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void crispPixels()
    {
        TDraw2D plane;
        plane.SizePlane(550, 550);
        QVERIFY(QTest::qWaitForWindowExposed(&plane));
        QCOMPARE(plane.devicePixelRatio(), 2.0);
        plane.ClearPlane(255, 255, 255);
        plane.PixelLine({100, 100}, {100, 100}, 0, 100, 0);

        // What the window shows, in the screen's own pixels, once its paints have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        // What the window shows, in the screen's own pixels. Offscreen hands out the screen's
        // pixels of the window's area measured in its own units, the top left quarter here,
        // which holds the pixel drawn.
        const QPixmap grabbed = plane.screen()->grabWindow(plane.winId());
        QCOMPARE(grabbed.devicePixelRatio(), 2.0);
        const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shown.width() > 204 && shown.height() > 204);
        const QRgb trace = qRgb(0, 100, 0), white = qRgb(255, 255, 255);
        for (int y = 198; y < 204; ++y)
            for (int x = 198; x < 204; ++x) {
                const bool inside = x >= 200 && x < 202 && y >= 200 && y < 202;
                QCOMPARE(shown.pixel(x, y), inside ? trace : white);
            }
    }

    // On a scaled screen the picture reaches the window through a buffer, over the layer
    // under the figure. Without the memory for either, the figure still shows, without what
    // lies under it; with it again, the layer shows around the figure.
    void figureWithoutTheMemoryForTheLayer()
    {
        TDraw2D plane;
        plane.SizePlane(550, 550);
        QVERIFY(QTest::qWaitForWindowExposed(&plane));
        plane.ClearPlane(255, 255, 255);
        plane.PixelLine({100, 100}, {100, 100}, 0, 100, 0);
        const QRgb trace = qRgb(0, 100, 0), white = qRgb(255, 255, 255), under = qRgb(200, 200, 255);
        const auto shown = [&plane](int x, int y) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            return plane.screen()->grabWindow(plane.winId()).toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y)
                   & 0xffffff;
        };
        LimitImageBytes(1000);
        const auto unlimited = qScopeGuard([] { LimitImageBytes(0); });
        plane.SetUnderlay([=](QPainter &painter, const QRectF &area) { painter.fillRect(area, QColor(under)); });
        QCOMPARE(shown(200, 200), trace & 0xffffff);
        QCOMPARE(shown(300, 300), white & 0xffffff);
        LimitImageBytes(0);
        plane.RefreshUnderlay();
        QCOMPARE(shown(200, 200), trace & 0xffffff);
        QCOMPARE(shown(300, 300), under & 0xffffff);
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
