// The plane: world mapping, clearing, pixel lines, pen drawing and the transforms.

#include "Graph2d_2006.h"
#include "LineClip.h"
#include "PixelRaster.h"
#include "PlaneImage.h"
#include "Underlay.h"

#include "TestSupport.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <set>

using Pixels = std::set<std::pair<int, int>>;
Q_DECLARE_METATYPE(Pixels)

namespace {

constexpr double Pi = std::numbers::pi;
const TRGB White{255, 255, 255};

Pixels PixelSet(const QImage &image, TRGB colour)
{
    Pixels found;
    for (QPoint p : PixelsOf(image, colour))
        found.insert({p.x(), p.y()});
    return found;
}

int CountNot(const QImage &image, TRGB colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += !(At(image, x, y) == colour);
    return n;
}

bool Near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// An unsigned 128-bit number as two 64-bit halves: enough exact arithmetic for the products
// of a pen line's offsets, which reach 2^65, done here independently of the rasteriser.
struct TWide
{
    quint64 hi = 0, lo = 0;
    friend bool operator<=(TWide a, TWide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo); }
};

TWide Times(quint64 a, quint64 b)   // schoolbook, in 32-bit digits
{
    const quint64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const quint64 low = a0 * b0, mid1 = a1 * b0, mid2 = a0 * b1;
    const quint64 carry = ((low >> 32) + (mid1 & 0xffffffffu) + (mid2 & 0xffffffffu)) >> 32;
    return {a1 * b1 + (mid1 >> 32) + (mid2 >> 32) + carry, a * b};
}

TWide Plus(TWide a, quint64 b)
{
    const quint64 lo = a.lo + b;
    return {a.hi + (lo < a.lo), lo};
}

// The pixels of the one-pixel line from a to b that fall on an image of the given size, by
// the line's definition: one pixel per step k of the major axis (the longer one; x when
// equal), walked from the end with the smaller major coordinate, at the minor offset
// adv·k/du rounded with halves staying. The offset is the largest m with
// 2·du·m <= 2·adv·k + du - 1, found by bisection on exact products, not by division.
Pixels ReferencePenLine(QPoint a, QPoint b, QSize size)
{
    const bool steep = std::abs(qint64(b.y()) - a.y()) > std::abs(qint64(b.x()) - a.x());
    qint64 u0 = steep ? a.y() : a.x(), v0 = steep ? a.x() : a.y();
    qint64 u1 = steep ? b.y() : b.x(), v1 = steep ? b.x() : b.y();
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const quint64 du = quint64(u1 - u0), adv = quint64(std::abs(v1 - v0));
    const int uSize = steep ? size.height() : size.width(), vSize = steep ? size.width() : size.height();
    Pixels pixels;
    for (int u = 0; u < uSize; ++u) {
        if (u < u0 || u > u1)
            continue;
        const quint64 k = quint64(u - u0);
        const TWide bound = Plus(Times(2 * adv, k), du == 0 ? 0 : du - 1);
        quint64 low = 0, high = k;   // adv <= du, so m <= k
        while (low < high) {
            const quint64 mid = low + (high - low + 1) / 2;
            if (Times(2 * du, mid) <= bound)
                low = mid;
            else
                high = mid - 1;
        }
        const qint64 v = v1 >= v0 ? v0 + qint64(low) : v0 - qint64(low);
        if (v >= 0 && v < vSize)
            pixels.insert(steep ? std::pair{int(v), u} : std::pair{u, int(v)});
    }
    return pixels;
}

// The pixels a one-pixel pen line from a to b puts on a white image of the given size.
Pixels PenLinePixels(QPoint a, QPoint b, QSize size)
{
    QImage image(size, QImage::Format_BGR888);
    image.fill(Qt::white);
    QImage fixed(size, QImage::Format_ARGB32);
    fixed.fill(Qt::transparent);
    uchar *row = nullptr;
    PenRasterLine(image, row, fixed, a, b, 1, TRGB{0, 200, 0}, TPixelOp::Copy);
    return PixelSet(image, TRGB{0, 200, 0});
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class TestGraph2d : public QObject
{
    Q_OBJECT

    TDraw2D *plane = nullptr;

    Pixels Line(int x1, int y1, int x2, int y2)
    {
        plane->ClearPlane(255, 255, 255);
        plane->PixelLine({x1, y1}, {x2, y2}, 10, 20, 30);
        return PixelSet(plane->Bitmap(), TRGB{10, 20, 30});
    }

private slots:
    void init()
    {
        plane = new TDraw2D;
        plane->SizePlane(550, 550);
        plane->SetWorldWindow(-20, 20, -20, 20);
    }
    void cleanup() { delete plane; }

    // ---- window and world mapping

    void freshWindow()
    {
        TDraw2D fresh;
        QCOMPARE(fresh.KX, 0.0);
        QCOMPARE(fresh.KY, 0.0);
        QCOMPARE(fresh.QX, 0.0);
        QCOMPARE(fresh.QY, 0.0);
        QCOMPARE(fresh.WinX1, 0.0);
        QCOMPARE(fresh.WinY2, 0.0);
        QVERIFY(fresh.PenRGB == TRGB{});
        QCOMPARE(fresh.StepMatrix.M[2][2], 0.0);
        QCOMPARE(fresh.RowPtr, nullptr);
        QCOMPARE(fresh.windowTitle(), QStringLiteral("2D Graphic Plane"));

        QCOMPARE(plane->Bitmap().format(), QImage::Format_BGR888);
        QCOMPARE(plane->Bitmap().size(), QSize(550, 550));
        QCOMPARE(plane->Image1->size(), QSize(550, 550));
        QCOMPARE(plane->Panel1->size(), QSize(550, 550));
        QVERIFY(plane->isVisible());
    }

    void defaultWindowCoefficients()
    {
        QCOMPARE(plane->KX, 13.75);
        QCOMPARE(plane->KY, 13.75);
        QCOMPARE(plane->QX, 275.0);
        QCOMPARE(plane->QY, 275.0);
    }

    void mapping_data()
    {
        QTest::addColumn<QList<double>>("window");   // X1, X2, Y1, Y2
        QTest::addColumn<QPointF>("world");
        QTest::addColumn<QPoint>("pixel");
        const QList<double> standard{-20, 20, -20, 20};
        QTest::newRow("origin") << standard << QPointF(0, 0) << QPoint(275, 275);
        QTest::newRow("radius 3") << standard << QPointF(3, 0) << QPoint(316, 275);
        QTest::newRow("top left") << standard << QPointF(-20, 20) << QPoint(0, 0);
        QTest::newRow("bottom right, one past") << standard << QPointF(20, -20) << QPoint(550, 550);
        const QList<double> unit{0, 550, 0, 550};
        QTest::newRow("half down to even") << unit << QPointF(2.5, 547.5) << QPoint(2, 2);
        QTest::newRow("half up to even") << unit << QPointF(3.5, 546.5) << QPoint(4, 4);
        QTest::newRow("negative half to even") << QList<double>{-550, 0, 0, 550} << QPointF(-547.5, 0) << QPoint(2, 550);
        QTest::newRow("reversed x mirrors") << QList<double>{20, -20, -20, 20} << QPointF(3, 0) << QPoint(234, 275);
        QTest::newRow("reversed y mirrors") << QList<double>{-20, 20, 20, -20} << QPointF(0, 3) << QPoint(275, 316);
    }
    void mapping()
    {
        QFETCH(QList<double>, window);
        QFETCH(QPointF, world);
        QFETCH(QPoint, pixel);
        plane->SetWorldWindow(window[0], window[1], window[2], window[3]);
        QCOMPARE(plane->ToPixelX(world.x()), pixel.x());
        QCOMPARE(plane->ToPixelY(world.y()), pixel.y());
    }

    void equalBoundsDivideByZero()
    {
        // Equal y bounds: KX is already new when KY divides by zero; the rest stay old.
        QCOMPARE(FaultOf([&] { plane->SetWorldWindow(-10, 10, 5, 5); }),
                 QStringLiteral("Floating point division by zero"));
        QCOMPARE(plane->KX, 27.5);
        QCOMPARE(plane->KY, 13.75);
        QCOMPARE(plane->QX, 275.0);
        QCOMPARE(plane->QY, 275.0);

        QCOMPARE(FaultOf([&] { plane->SetWorldWindow(5, 5, -1, 1); }),
                 QStringLiteral("Floating point division by zero"));
        QCOMPARE(plane->KX, 27.5);
    }

    void pixelRange_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("fault");
        QTest::newRow("largest") << 2147483647.0 << QString();
        QTest::newRow("half below largest") << 2147483646.5 << QString();
        QTest::newRow("half past largest, rounds up") << 2147483647.5 << "Invalid floating point operation";
        QTest::newRow("smallest") << -2147483648.0 << QString();
        QTest::newRow("half below smallest, rounds to it") << -2147483648.5 << QString();
        QTest::newRow("below smallest") << -2147483649.0 << "Invalid floating point operation";
        QTest::newRow("far off") << 1e300 << "Invalid floating point operation";
    }
    void pixelRange()
    {
        QFETCH(double, x);
        QFETCH(QString, fault);
        plane->SetWorldWindow(0, 550, 0, 550);   // one pixel per unit
        int px = 0;
        const QString got = FaultOf([&] { px = plane->ToPixelX(x); });
        if (fault.isEmpty()) {
            QCOMPARE(got, QStringLiteral("no fault"));
            QCOMPARE(double(px), std::nearbyint(x));
        } else {
            QCOMPARE(got, fault);
        }
    }

    void mappingOverflow()
    {
        QCOMPARE(FaultOf([&] { plane->ToPixelX(1e308); }), QStringLiteral("Floating point overflow"));
        QCOMPARE(FaultOf([&] { plane->SetWorldWindow(-1e308, 1e308, 0, 1); }),
                 QStringLiteral("Floating point overflow"));
    }

    void clearPlaneWritesEveryByteAndShows()
    {
        QVERIFY(QTest::qWaitForWindowExposed(plane));
        plane->PixelLine({0, 0}, {549, 549}, 1, 2, 3);
        PaintCounter counter;
        plane->Image1->installEventFilter(&counter);
        plane->ClearPlane(10, 20, 30);
        QVERIFY2(counter.paints > 0, "the plane must repaint at once, not later");
        const QImage &image = plane->Bitmap();
        for (int y = 0; y < 550; ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < 550; ++x)
                QVERIFY(row[3 * x] == 30 && row[3 * x + 1] == 20 && row[3 * x + 2] == 10);
        }
        QCOMPARE(plane->RowPtr, image.constScanLine(549));
    }

    // ---- pixel lines

    void pixelLine_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<Pixels>("pixels");
        QTest::newRow("shallow down, tie stays") << QPoint(0, 0) << QPoint(4, 2)
                                                 << Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
        QTest::newRow("shallow down, reversed") << QPoint(4, 2) << QPoint(0, 0)
                                                << Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
        QTest::newRow("shallow up") << QPoint(0, 2) << QPoint(4, 0)
                                    << Pixels{{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}};
        QTest::newRow("shallow up, reversed") << QPoint(4, 0) << QPoint(0, 2)
                                              << Pixels{{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}};
        QTest::newRow("steep down") << QPoint(0, 0) << QPoint(1, 3)
                                    << Pixels{{0, 0}, {0, 1}, {1, 2}, {1, 3}};
        QTest::newRow("steep down, reversed") << QPoint(1, 3) << QPoint(0, 0)
                                              << Pixels{{0, 0}, {0, 1}, {1, 2}, {1, 3}};
        QTest::newRow("steep up") << QPoint(0, 3) << QPoint(1, 0)
                                  << Pixels{{0, 3}, {0, 2}, {1, 1}, {1, 0}};
        QTest::newRow("vertical up") << QPoint(3, 5) << QPoint(3, 2)
                                     << Pixels{{3, 5}, {3, 4}, {3, 3}, {3, 2}};
        QTest::newRow("vertical down") << QPoint(3, 2) << QPoint(3, 5)
                                       << Pixels{{3, 5}, {3, 4}, {3, 3}, {3, 2}};
        QTest::newRow("flat") << QPoint(7, 1) << QPoint(4, 1) << Pixels{{4, 1}, {5, 1}, {6, 1}, {7, 1}};
        QTest::newRow("diagonal down") << QPoint(2, 2) << QPoint(5, 5)
                                       << Pixels{{2, 2}, {3, 3}, {4, 4}, {5, 5}};
        QTest::newRow("diagonal up") << QPoint(5, 2) << QPoint(2, 5)
                                     << Pixels{{2, 5}, {3, 4}, {4, 3}, {5, 2}};
        QTest::newRow("one point") << QPoint(9, 9) << QPoint(9, 9) << Pixels{{9, 9}};
        QTest::newRow("last column and row") << QPoint(549, 549) << QPoint(549, 547)
                                             << Pixels{{549, 549}, {549, 548}, {549, 547}};
        QTest::newRow("end one past the right edge") << QPoint(10, 10) << QPoint(550, 10) << Pixels{};
        QTest::newRow("end above the top") << QPoint(10, 10) << QPoint(10, -1) << Pixels{};
        QTest::newRow("both ends far off") << QPoint(-100000, 5) << QPoint(100000, 5) << Pixels{};
    }
    void pixelLine()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(Pixels, pixels);
        QCOMPARE(Line(from.x(), from.y(), to.x(), to.y()), pixels);
        QCOMPARE(CountNot(plane->Bitmap(), White), int(pixels.size()));
    }

    // Properties from first principles, over many random lines.
    void pixelLineProperties()
    {
        std::mt19937 random(20061215);
        std::uniform_int_distribution<int> coordinate(0, 549);
        std::uniform_int_distribution<int> nearby(-40, 40);
        for (int n = 0; n < 300; ++n) {
            const int x1 = coordinate(random), y1 = coordinate(random);
            const bool shortLine = n % 2;
            const int x2 = shortLine ? std::clamp(x1 + nearby(random), 0, 549) : coordinate(random);
            const int y2 = shortLine ? std::clamp(y1 + nearby(random), 0, 549) : coordinate(random);
            const QByteArray line = QStringLiteral("(%1,%2)-(%3,%4)").arg(x1).arg(y1).arg(x2).arg(y2).toLatin1();

            const Pixels forward = Line(x1, y1, x2, y2);
            QVERIFY2(forward == Line(x2, y2, x1, y1), line);
            QVERIFY2(forward.count({x1, y1}) && forward.count({x2, y2}), line);
            const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
            QVERIFY2(int(forward.size()) == std::max(dx, dy) + 1, line);

            for (auto [x, y] : forward) {
                // Within half a pixel of the ideal line, measured along the minor axis.
                if (dx >= dy && dx > 0) {
                    const double ideal = y1 + double(y2 - y1) * (x - x1) / (x2 - x1);
                    QVERIFY2(std::abs(y - ideal) <= 0.5, line);
                } else if (dy > 0) {
                    const double ideal = x1 + double(x2 - x1) * (y - y1) / (y2 - y1);
                    QVERIFY2(std::abs(x - ideal) <= 0.5, line);
                }
                // 8-connected: each pixel but the ends has a neighbour on either side.
                int neighbours = 0;
                for (int ox = -1; ox <= 1; ++ox)
                    for (int oy = -1; oy <= 1; ++oy)
                        neighbours += (ox || oy) && forward.count({x + ox, y + oy});
                const bool end = (x == x1 && y == y1) || (x == x2 && y == y2);
                QVERIFY2(forward.size() == 1 || neighbours >= (end ? 1 : 2), line);
            }
        }
    }

    void pixelLineIgnoresPenMode()
    {
        plane->SetPenMode(TPenMode::NotXor);
        plane->PixelLine({5, 5}, {20, 5}, 0, 100, 0);
        plane->PixelLine({5, 5}, {20, 5}, 0, 100, 0);
        QCOMPARE(PixelSet(plane->Bitmap(), TRGB{0, 100, 0}).size(), std::size_t(16));
        QCOMPARE(plane->RowPtr, plane->Bitmap().constScanLine(5));
    }

    void worldPixelLine()
    {
        plane->ClearPlane(255, 255, 255);
        plane->WorldPixelLine({0, 0, 1}, {3, 0, 0}, 0, 100, 0);   // w plays no part
        Pixels expected;
        for (int x = 275; x <= 316; ++x)
            expected.insert({x, 275});
        QCOMPARE(PixelSet(plane->Bitmap(), TRGB{0, 100, 0}), expected);
    }

    // ---- pen drawing

    void penCircleBox()
    {
        // Radius 3 at 13.75 pixels a unit: the box (234, 234)-(316, 316).
        plane->ClearPlane(255, 255, 255);
        plane->SetPenMode(TPenMode::NotXor);
        plane->SetPenWidth(2);
        plane->PenCircle({0, 0, 1}, 3, 255, 0, 0);
        const Pixels red = PixelSet(plane->Bitmap(), TRGB{255, 0, 0});
        QVERIFY(!red.empty());
        int left = 550, right = 0, top = 550, bottom = 0;
        for (auto [x, y] : red) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            // Every outline pixel lies on the circle of 41 pixels about the box's centre.
            QVERIFY(std::abs(std::hypot(x + 0.5 - 275, y + 0.5 - 275) - 41) <= 2);
        }
        QVERIFY(left >= 232 && left <= 235 && right >= 315 && right <= 318);
        QVERIFY(top >= 232 && top <= 235 && bottom >= 315 && bottom <= 318);
        // Under not-xor the white brush leaves the inside as it was.
        QVERIFY(At(plane->Bitmap(), 275, 275) == White);
        QCOMPARE(CountNot(plane->Bitmap(), White), int(red.size()));
    }

    void notXorTwiceRestores()
    {
        plane->ClearPlane(255, 255, 255);
        plane->PixelLine({200, 100}, {400, 300}, 0, 100, 0);   // something underneath
        const QImage before = plane->Bitmap().copy();
        plane->SetPenMode(TPenMode::NotXor);
        plane->SetPenWidth(2);
        plane->PenLine({-10, -3, 1}, {12, 9, 1}, 0, 200, 0);
        plane->PenCircle({1, 2, 1}, 5, 255, 0, 0);
        QVERIFY(!PixelSet(plane->Bitmap(), TRGB{0, 200, 0}).empty());   // green over white
        QVERIFY(plane->Bitmap() != before);
        // The line crosses the pixels written straight into the bitmap, which keep their colour.
        QCOMPARE(PixelSet(plane->Bitmap(), TRGB{0, 100, 0}), PixelSet(before, TRGB{0, 100, 0}));
        plane->PenLine({-10, -3, 1}, {12, 9, 1}, 0, 200, 0);
        plane->PenCircle({1, 2, 1}, 5, 255, 0, 0);
        QVERIFY(plane->Bitmap() == before);
        QCOMPARE(plane->PenWidth(), 2);
    }

    // A pen two pixels wide covers two pixels a step of the line's major axis, each once, so
    // the not-xor pen shows every one of them and a second drawing takes them all away.
    void wideLineCoversEachPixelOnce_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("steps");
        QTest::newRow("vertical") << QPoint(316, 16) << QPoint(316, 275) << 260;
        QTest::newRow("steep") << QPoint(300, 20) << QPoint(250, 300) << 281;
        QTest::newRow("shallow, leftwards") << QPoint(500, 100) << QPoint(40, 180) << 461;
        QTest::newRow("diagonal") << QPoint(10, 10) << QPoint(200, 200) << 191;
        QTest::newRow("a point") << QPoint(100, 100) << QPoint(100, 100) << 1;
    }
    void wideLineCoversEachPixelOnce()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, steps);
        plane->SetWorldWindow(0, 550, 0, 550);   // a unit a pixel, y up
        plane->ClearPlane(255, 255, 255);
        plane->SetPenMode(TPenMode::NotXor);
        plane->SetPenWidth(2);
        const THomPoint a{double(from.x()), 550.0 - from.y(), 1}, b{double(to.x()), 550.0 - to.y(), 1};
        plane->PenLine(a, b, 0, 200, 0);
        const Pixels green = PixelSet(plane->Bitmap(), TRGB{0, 200, 0});
        QCOMPARE(int(green.size()), 2 * steps);
        QCOMPARE(CountNot(plane->Bitmap(), White), 2 * steps);
        QVERIFY(green.count({from.x(), from.y()}) && green.count({to.x(), to.y()}));
        plane->PenLine(a, b, 0, 200, 0);
        QCOMPARE(CountNot(plane->Bitmap(), White), 0);
    }

    // Ends far outside the plane: the part inside is drawn as the whole line would have it,
    // one pixel a row, within half a pixel of the ideal line.
    void farEndsAreClipped()
    {
        plane->SetWorldWindow(0, 550, 0, 550);
        plane->ClearPlane(255, 255, 255);
        plane->SetPenMode(TPenMode::Copy);
        plane->SetPenWidth(1);
        // Through pixel (275, 0) and (310, 549) and on, far beyond both edges.
        const double x1 = 275 - 35.0 / 549 * 1e9, y1 = 1e9, x2 = 275 + 35.0 / 549 * (1e9 + 549), y2 = -1e9 - 549;
        plane->PenLine({x1, y1 + 550, 1}, {x2, y2 + 550, 1}, 0, 200, 0);
        const Pixels green = PixelSet(plane->Bitmap(), TRGB{0, 200, 0});
        QCOMPARE(int(green.size()), 550);
        for (auto [x, y] : green)
            QVERIFY(std::abs(x - (275 + 35.0 / 549 * y)) <= 0.5 + 1e-6);
        plane->PenLine({-1e9, 100, 1}, {1e9, 100, 1}, 255, 0, 0);
        QCOMPARE(PixelSet(plane->Bitmap(), TRGB{255, 0, 0}).size(), std::size_t(550));
    }

    void clipLine_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QLineF>("clipped");
        const QLineF none;
        QTest::newRow("inside") << QLineF(10, 20, 30, 40) << true << QLineF(10, 20, 30, 40);
        QTest::newRow("left of it") << QLineF(-50, 10, -1, 500) << false << none;
        QTest::newRow("on an edge") << QLineF(0, -10, 0, 600) << true << QLineF(0, 0, 0, 549);
        QTest::newRow("through, reversed") << QLineF(600, 300, -50, 300) << true << QLineF(549, 300, 0, 300);
        QTest::newRow("diagonal far out") << QLineF(-2e9, -2e9, 2e9, 2e9) << true << QLineF(0, 0, 549, 549);
        QTest::newRow("misses a corner") << QLineF(-10, 5, 5, -10) << false << none;
        QTest::newRow("a point outside") << QLineF(600, 600, 600, 600) << false << none;
        // Slope 1/8: enters at x = 0 on row 100, leaves at x = 549 on row 168.625.
        QTest::newRow("shallow from afar") << QLineF(-800, 0, 8000, 1100) << true << QLineF(0, 100, 549, 168.625);
    }

    void clipLine()
    {
        QFETCH(QLineF, line);
        QFETCH(bool, visible);
        QFETCH(QLineF, clipped);
        QLineF l = line;
        QCOMPARE(ClipLine(l, QRectF(0, 0, 549, 549)), visible);
        const QLineF expected = visible ? clipped : line;
        QVERIFY2(QLineF(l.p1(), expected.p1()).length() < 1e-6 && QLineF(l.p2(), expected.p2()).length() < 1e-6,
                 qPrintable(QStringLiteral("(%1, %2) to (%3, %4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2())));
    }

    // Ends anywhere in the 32-bit range: the visible pixels are exactly those of the whole
    // line, although the products behind the first visible step need more than 64 bits.
    void penLineFarEndsExact_data()
    {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
        constexpr int G = 1000000000;
        QTest::newRow("shallow, ends at ±1e9") << QPoint(-G, -300000000) << QPoint(G, 300000031);
        QTest::newRow("steep, ends at ±1e9") << QPoint(-200000000, -G) << QPoint(200000043, G);
        QTest::newRow("steep, reversed") << QPoint(200000043, G) << QPoint(-200000000, -G);
        // Slope 1/2 with an odd step at column 0: the first visible pixel is a tie.
        QTest::newRow("slope 1/2, a tie at the edge") << QPoint(Min + 1, 1 - (1 << 30)) << QPoint(Max, 1 << 30);
        QTest::newRow("almost flat, near a tie") << QPoint(Min, 20) << QPoint(Max, 21);
        QTest::newRow("almost flat, reversed") << QPoint(Max, 21) << QPoint(Min, 20);
        QTest::newRow("steep, 32-bit extremes") << QPoint(-7, Min) << QPoint(53, Max);
        QTest::newRow("steep up, 32-bit extremes") << QPoint(53, Min) << QPoint(-7, Max);
        QTest::newRow("diagonal, 32-bit extremes") << QPoint(Min, Min) << QPoint(Max, Max);
        QTest::newRow("anti-diagonal") << QPoint(Min + 40, Max) << QPoint(Max, Min + 40);
        QTest::newRow("vertical, 32-bit extremes") << QPoint(10, Min) << QPoint(10, Max);
        QTest::newRow("one end inside") << QPoint(5, 5) << QPoint(Max, G);
        QTest::newRow("one end inside, steep") << QPoint(30, 40) << QPoint(-G, Min);
        QTest::newRow("odd slope") << QPoint(Min, -1234567891) << QPoint(Max, 1234567931);
    }
    void penLineFarEndsExact()
    {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        const QSize size(61, 47);
        const Pixels expected = ReferencePenLine(a, b, size);
        QVERIFY(!expected.empty());
        QCOMPARE(PenLinePixels(a, b, size), expected);
    }

    // The reference and the rasteriser agree on lines whose every pixel is on the image.
    void penLineMatchesReference()
    {
        std::mt19937 random(1234);
        std::uniform_int_distribution<int> x(0, 60), y(0, 46);
        for (int n = 0; n < 400; ++n) {
            const QPoint a(x(random), y(random)), b(x(random), y(random));
            const Pixels drawn = PenLinePixels(a, b, QSize(61, 47));
            QCOMPARE(drawn, ReferencePenLine(a, b, QSize(61, 47)));
            QCOMPARE(int(drawn.size()), std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) + 1);
        }
    }

    void copyModePaintsThePenColour()
    {
        plane->ClearPlane(0, 0, 0);
        plane->SetPenMode(TPenMode::Copy);
        plane->SetPenWidth(1);
        plane->PenLine({-20, 0, 1}, {19, 0, 1}, 0, 200, 0);
        QVERIFY(At(plane->Bitmap(), 100, 275) == (TRGB{0, 200, 0}));
        plane->PenLine({-20, 0, 1}, {19, 0, 1}, 0, 200, 0);
        QVERIFY(At(plane->Bitmap(), 100, 275) == (TRGB{0, 200, 0}));
    }

    void penLineFaultDrawsNothing()
    {
        plane->ClearPlane(255, 255, 255);
        QCOMPARE(FaultOf([&] { plane->PenLine({0, 0, 1}, {1e12, 0, 1}, 0, 200, 0); }),
                 QStringLiteral("Invalid floating point operation"));
        QCOMPARE(CountNot(plane->Bitmap(), White), 0);
    }

    // ---- the picture at the size shown

    // The trace's wide line: width pixels across each step of its major axis, each written in
    // the trace's colour and kept as fixed, none more than half the width from the exact line
    // along the minor axis; one pixel wide, the one-pixel line itself; an end off the image
    // drops it whole.
    void wideTraceLine_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("width");
        QTest::newRow("shallow, 2") << QPoint(10, 10) << QPoint(300, 90) << 2;
        QTest::newRow("shallow up, 2") << QPoint(10, 300) << QPoint(301, 211) << 2;
        QTest::newRow("steep, 3") << QPoint(100, 500) << QPoint(160, 20) << 3;
        QTest::newRow("steep, 4") << QPoint(400, 30) << QPoint(383, 500) << 4;
        QTest::newRow("diagonal, 4") << QPoint(20, 20) << QPoint(220, 220) << 4;
        QTest::newRow("vertical, 5") << QPoint(200, 20) << QPoint(200, 220) << 5;
        QTest::newRow("a point, 4") << QPoint(50, 50) << QPoint(50, 50) << 4;
        QTest::newRow("one pixel") << QPoint(0, 0) << QPoint(4, 2) << 1;
        QTest::newRow("one pixel, steep") << QPoint(7, 1) << QPoint(3, 20) << 1;
        QTest::newRow("off the image, 3") << QPoint(10, 10) << QPoint(550, 10) << 3;
        QTest::newRow("off the image, 1") << QPoint(10, -1) << QPoint(100, 10) << 1;
    }

    void wideTraceLine()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, width);
        const TRGB trace{0, 100, 0};
        QImage image(550, 550, QImage::Format_BGR888), fixed(550, 550, QImage::Format_ARGB32);
        image.fill(Qt::white);
        fixed.fill(Qt::transparent);
        uchar *row = nullptr;
        WideRasterLine(image, row, {from.x(), from.y()}, {to.x(), to.y()}, width, trace, fixed);
        const Pixels drawn = PixelSet(image, trace);
        QCOMPARE(CountNot(image, White), int(drawn.size()));
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 550; ++x)
                QCOMPARE(fixed.pixel(x, y), drawn.count({x, y}) ? qRgb(0, 100, 0) : QRgb(0));
        if (!QRect(0, 0, 550, 550).contains(from) || !QRect(0, 0, 550, 550).contains(to)) {
            QCOMPARE(drawn.size(), std::size_t(0));
            return;
        }
        if (width == 1) {
            QImage one(550, 550, QImage::Format_BGR888);
            one.fill(Qt::white);
            RasterLine(one, row, {from.x(), from.y()}, {to.x(), to.y()}, trace);
            QCOMPARE(drawn, PixelSet(one, trace));
            return;
        }
        const int dx = to.x() - from.x(), dy = to.y() - from.y();
        const bool steep = std::abs(dy) > std::abs(dx);
        const int steps = std::max(std::abs(dx), std::abs(dy)) + 1;
        QCOMPARE(int(drawn.size()), width * steps);
        for (auto [x, y] : drawn) {
            // The exact line's minor coordinate at this pixel's major one.
            const double u = steep ? y : x, v = steep ? x : y;
            const double u0 = steep ? from.y() : from.x(), v0 = steep ? from.x() : from.y();
            const double du = steep ? dy : dx, dv = steep ? dx : dy;
            const double exact = du == 0 ? v0 : v0 + (u - u0) * dv / du;
            QVERIFY2(std::abs(v - exact) <= width / 2.0 + 1e-9, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    }

    // Each width of the bitmap, drawn at the picture's size: grown with it, rounded, never
    // thinner than the bitmap's, then a pixel wider or thinner a step, never below one.
    void shownWidths_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("one");   // the trace's width
        QTest::addColumn<int>("two");   // the circle's, the segment's and the arm's
        QTest::newRow("550") << 550 << 0 << 1 << 2;
        QTest::newRow("300") << 300 << 0 << 1 << 2;
        QTest::newRow("700") << 700 << 0 << 1 << 3;
        QTest::newRow("1080") << 1080 << 0 << 2 << 4;
        QTest::newRow("2160") << 2160 << 0 << 4 << 8;
        QTest::newRow("1080, thicker") << 1080 << 1 << 3 << 5;
        QTest::newRow("550, thicker") << 550 << 1 << 2 << 3;
        QTest::newRow("550, thinner") << 550 << -1 << 1 << 1;
        QTest::newRow("2160, three thinner") << 2160 << -3 << 1 << 5;
        QTest::newRow("1080, thicker than allowed") << 1080 << 40 << 2 + TDraw2D::MostWidthStep << 4 + TDraw2D::MostWidthStep;
    }

    void shownWidths()
    {
        QFETCH(int, side);
        QFETCH(int, step);
        QFETCH(int, one);
        QFETCH(int, two);
        plane->SetPictureSide(side);
        plane->SetWidthStep(step);
        QCOMPARE(plane->ShownPenWidth(1), one);
        QCOMPARE(plane->ShownPenWidth(2), two);
        QCOMPARE(plane->ShownPicture().size(), QSize(side, side));
    }

    // The picture drawn afresh from what the plane holds equals the picture drawn call by
    // call at that size, whatever was drawn: frames drawn and erased with the not-xor pen over
    // the trace, the copy pen between two drawings of a figure, a circle over the trace,
    // lines whose ends lie beyond the 32-bit range at the picture's size.
    void drawnAgainAsDrawnAlong_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<int>("side");
        QTest::newRow("frames, 1080") << 0 << 1080;
        QTest::newRow("frames, 300") << 0 << 300;
        QTest::newRow("copy pen between") << 1 << 1080;
        QTest::newRow("circle over the trace") << 2 << 2160;
        QTest::newRow("far ends") << 3 << 1080;
    }

    void drawnAgainAsDrawnAlong()
    {
        QFETCH(int, scene);
        QFETCH(int, side);
        plane->SetPictureSide(side);
        plane->SetPenMode(TPenMode::Copy);
        plane->ClearPlane(255, 255, 255);
        plane->SetPenMode(TPenMode::NotXor);
        plane->SetPenWidth(2);
        const auto frame = [&](double t) {
            plane->PenLine({3 * std::cos(t), 3 * std::sin(t), 1}, {3 * std::cos(t) - 15 * std::sin(t), 3 * std::sin(t) + 15 * std::cos(t), 1}, 0, 200, 0);
        };
        const auto trace = [&](double t0, double t1) {
            plane->WorldPixelLine({5 * std::cos(t0), 5 * std::sin(t0), 1}, {5 * std::cos(t1), 5 * std::sin(t1), 1}, 0, 100, 0);
        };
        std::size_t standing = 0;
        switch (scene) {
        case 0:
            plane->PenCircle({0, 0, 1}, 3, 255, 0, 0);
            standing = plane->Record().FigureCount();
            for (int k = 0; k < 60; ++k) {
                frame(k * 0.1);
                trace(k * 0.1, (k + 1) * 0.1);
                frame(k * 0.1);
            }
            QCOMPARE(plane->Record().FigureCount(), standing);
            frame(6.5);   // the frame in flight
            break;
        case 1:
            frame(0.5);
            plane->SetPenMode(TPenMode::Copy);
            plane->PenLine({-10, 5, 1}, {10, 6, 1}, 0, 0, 255);   // across the frame
            plane->SetPenMode(TPenMode::NotXor);
            frame(0.5);
            trace(0, 3);
            break;
        case 2:
            for (int k = 0; k < 30; ++k)
                trace(k * 0.2, (k + 1) * 0.2);
            plane->SetPenWidth(3);
            plane->PenCircle({1, 0, 1}, 4.5, 255, 0, 0);
            frame(1);
            break;
        case 3:
            // 13.75 pixels a unit: 1.5e8 units is 2.06e9 pixels at 550, twice as far at 1080.
            plane->PenLine({-1.5e8, -1.4e8, 1}, {1.5e8, 1.5e8, 1}, 0, 200, 0);
            plane->PenLine({-1.5e8, 3, 1}, {1.5e8, 3.5, 1}, 0, 200, 0);
            trace(0, 1);
            break;
        }
        const QImage along = plane->ShownPicture().copy();
        QVERIFY(CountNot(along, White) > 50);
        if (scene == 3) {
            // The nearly flat line, y = 3.25 + x / 6e8, crosses every column where it should.
            const double k = side / 40.0;
            for (int x = 0; x < side; ++x) {
                const double y = side / 2.0 - k * (3.25 + (x - side / 2.0) / k / 6e8);
                bool found = false;
                for (int r = int(y) - 3; r <= int(y) + 3; ++r)
                    found = found || At(along, x, r) == (TRGB{0, 200, 0});
                QVERIFY2(found, qPrintable(QString::number(x)));
            }
        }
        plane->SetPictureSide(777);
        QCOMPARE(plane->ShownPicture().size(), QSize(777, 777));
        plane->SetPictureSide(side);
        QCOMPARE(plane->ShownPicture(), along);
    }

    // ---- transforms

    void rotationKeepsTheLastBits()
    {
        const THomPoint p = TDraw2D::TransformPoint({1, 0, 1}, TDraw2D::RotationMatrix(Pi / 2));
        QCOMPARE(p.x, std::cos(Pi / 2));   // 6.12e-17: nothing rounds it away
        QVERIFY(p.x > 6e-17 && p.x < 6.2e-17);
        QCOMPARE(p.y, 1.0);
        QCOMPARE(p.w, 1.0);
    }

    void rotationAboutAPoint()
    {
        const THomPoint p = TDraw2D::TransformPoint({2, 1, 1}, TDraw2D::RotationAbout({1, 1, 1}, Pi));
        QVERIFY(Near(p.x, 0, 1e-15) && Near(p.y, 1, 1e-15) && p.w == 1);
        // A vector (w = 0) is only turned, never moved.
        const THomPoint v = TDraw2D::TransformPoint({2, 1, 0}, TDraw2D::RotationAbout({5, -7, 1}, Pi / 2));
        QVERIFY(Near(v.x, -1, 1e-15) && Near(v.y, 2, 1e-15) && v.w == 0);
    }

    void productAppliesLeftFirst()
    {
        // Translate by (1, 0), then turn a quarter: (0, 0) goes to (1, 0) and then to (0, 1).
        const TMatrix3 m = TDraw2D::MatrixProduct(TDraw2D::TranslationMatrix({1, 0, 0}),
                                                  TDraw2D::RotationMatrix(Pi / 2));
        const THomPoint p = TDraw2D::TransformPoint({0, 0, 1}, m);
        QVERIFY(Near(p.x, 0, 1e-15) && Near(p.y, 1, 1e-15) && p.w == 1);
    }

    void rollStep()
    {
        const TMatrix3 step = TDraw2D::RollStepMatrix({0, 0, 1}, 3, 0, 0, Pi / 20);
        const THomPoint a = TDraw2D::TransformPoint({3, 0, 1}, step);
        QVERIFY(Near(a.x, 3.0041095, 1e-7) && Near(a.y, 0.0001435, 1e-7));
        const THomPoint c = TDraw2D::TransformPoint({0, 0, 1}, step);
        QVERIFY(Near(c.x, (Pi / 20) * std::sin(Pi / 60), 1e-12));
        QVERIFY(Near(c.y, -(Pi / 20) * std::cos(Pi / 60), 1e-12));

        // The rolled tangent is still a tangent, touching the circle π/20 further on.
        const THomPoint b = TDraw2D::TransformPoint({3, 5, 1}, step);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double distance = std::abs(a.x * dy - a.y * dx) / std::hypot(dx, dy);
        QVERIFY(Near(distance, 3, 1e-12));
        QVERIFY(Near(std::atan2(dy, dx), Pi / 2 + Pi / 60, 1e-12));
    }

    // ---- the picture over the layer under it

    // Every pixel of the area is the picture's, or the layer's where the picture shows its
    // background: for areas of every width (the rows are worked four pixels at a time), at
    // the image's last column and row, written where asked, in each format the picture may
    // have.
    void pictureOverLayer_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("to");
        const int bgr = QImage::Format_BGR888, rgb = QImage::Format_RGB888;
        for (int w : {1, 2, 5, 6, 7, 9, 10, 13, 37})
            QTest::newRow(qPrintable(QStringLiteral("%1 wide").arg(w))) << bgr << QRect(3, 4, w, 3) << QPoint(3, 4);
        QTest::newRow("to the last pixel") << bgr << QRect(31, 40, 9, 10) << QPoint(31, 40);
        QTest::newRow("the whole picture") << bgr << QRect(0, 0, 40, 50) << QPoint(0, 0);
        QTest::newRow("written elsewhere") << bgr << QRect(20, 30, 11, 7) << QPoint(2, 1);
        QTest::newRow("partly beyond") << bgr << QRect(35, 45, 9, 9) << QPoint(35, 45);
        QTest::newRow("red first") << rgb << QRect(1, 2, 17, 5) << QPoint(1, 2);
        QTest::newRow("32 bits") << int(QImage::Format_RGB32) << QRect(1, 2, 17, 5) << QPoint(1, 2);
    }
    void pictureOverLayer()
    {
        QFETCH(int, format);
        QFETCH(QRect, area);
        QFETCH(QPoint, to);
        const QRgb background = qRgb(255, 255, 255);
        std::mt19937 random(7);
        // A picture mostly background, its other pixels of any colour, some one bit from it.
        QImage picture(40, 50, QImage::Format_RGB32), layer(40, 50, QImage::Format_RGB32);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint32_t r = random();
                picture.setPixel(x, y, r % 3 == 0 ? background : r % 3 == 1 ? (background ^ (1u << (r % 24))) : (r | 0xff000000u));
                layer.setPixel(x, y, random() | 0xff000000u);
            }
        picture = picture.convertToFormat(QImage::Format(format));
        QImage out(60, 60, QImage::Format_RGB32);
        out.fill(qRgb(1, 2, 3));
        PictureOverLayer(picture, layer, background, area, out, to);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const QPoint at = QPoint(x, y) - to + area.topLeft();
                QRgb expected = qRgb(1, 2, 3);
                if (area.contains(at))
                    expected = !picture.rect().contains(at) ? background
                        : picture.pixel(at) == background ? layer.pixel(at) : picture.pixel(at);
                if (out.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3, not %4").arg(x).arg(y).arg(out.pixel(x, y), 0, 16).arg(expected, 0, 16)));
            }
    }

    void rollStepZeroRadius()
    {
        QCOMPARE(FaultOf([] { TDraw2D::RollStepMatrix({0, 0, 1}, 0, 0, 0, Pi / 20); }),
                 QStringLiteral("Floating point division by zero"));
    }
};

QTEST_MAIN(TestGraph2d)
#include "tst_graph2d.moc"
