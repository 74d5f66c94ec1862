// The teaching aids over the plane, judged by what the window shows and against the involute's
// closed form: the readout and the contact point at every wait of a roll, the highlighted arc
// and piece of segment equally long on the window's pixels, the axes' ticks where the mapping
// puts their values and their numbers apart, traces kept side by side in their colours, the
// aids never in the bitmap, and their keys, menu, files, command line and screen reader.

#include "AidStyle.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "SceneFiles.h"
#include "ExportActions.h"
#include "PlaneImage.h"
#include "ReadoutAccess.h"
#include "TeachingAids.h"
#include "TracePalette.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
const QRgb HighlightRgb = qRgb(0, 114, 178);

// The numbers a readout line shows, the typographic minus read as a minus.
QList<double> NumbersIn(QString text)
{
    text.replace(QChar(0x2212), QLatin1Char('-'));
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    QList<double> found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found << it.next().captured().toDouble();
    return found;
}

// Whether a printed number is the exact value rounded to its decimals.
bool Printed(double printed, double exact, int decimals)
{
    return std::abs(printed - exact) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

TAidView ViewNow(const TTeachingAids *aids) { return aids->ViewAt(Draw2D->OverlayRect()); }

// Where a point of the overlay's device lies on the plane window.
QPointF OnWindow(QPointF p) { return p + QPointF(Draw2D->Image1->mapTo(Draw2D, QPoint(0, 0))); }

// The centre of the circle through the dark pixels (the contact ring's black, antialiased,
// partly under the highlights) within radius of a point of the window, fitted by least
// squares; a point far off when there are too few.
QPointF RingCentre(const QImage &shown, QPointF near, double radius)
{
    // x² + y² + D·x + E·y + F = 0 fitted to the pixels' centres, taken about near.
    double m[3][4] = {};
    int n = 0;
    for (int y = int(near.y() - radius); y <= int(near.y() + radius); ++y)
        for (int x = int(near.x() - radius); x <= int(near.x() + radius); ++x) {
            if (!shown.rect().contains(x, y))
                continue;
            const QRgb c = shown.pixel(x, y);
            const QPointF p = QPointF(x + 0.5, y + 0.5) - near;
            if (qRed(c) >= 80 || qGreen(c) >= 80 || qBlue(c) >= 80 || std::hypot(p.x(), p.y()) > radius)
                continue;
            const double row[4] = {p.x(), p.y(), 1, -(p.x() * p.x() + p.y() * p.y())};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    m[i][j] += row[i] * row[j];
            ++n;
        }
    if (n < 8)
        return QPointF(-1e6, -1e6);
    // Gaussian elimination on the normal equations.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            const double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j)
                m[k][j] -= f * m[i][j];
        }
    double v[3];
    for (int i = 2; i >= 0; --i) {
        v[i] = m[i][3];
        for (int j = i + 1; j < 3; ++j)
            v[i] -= m[i][j] * v[j];
        v[i] /= m[i][i];
    }
    return near + QPointF(-v[0] / 2, -v[1] / 2);
}

// The highlighted arc's and piece's lengths as the window shows them, in the window's pixels:
// the arc's sweep from the contact point back to its farthest highlighted pixel on the
// circle, times the circle's radius; the piece's reach from the contact point along the
// segment. A pixel is highlighted when it is mostly the highlight's colour (antialiased, an
// end pixel is partly covered); the readout's swatch does not count.
struct TShownLengths
{
    double arc = 0, piece = 0;
};

TShownLengths HighlightLengths(const QImage &shown, const TAidView &view, double width)
{
    const QPointF centre = OnWindow(view.Map(view.scene.centre));
    const QPointF contact = OnWindow(view.Map(ContactPoint(view.scene)));
    const double r = QLineF(centre, contact).length();
    // The way back along the segment, from the contact point towards its first end.
    const QPointF end = OnWindow(view.Map(view.scene.lineStart));
    const QLineF back(contact, end);
    const QPointF dir = back.length() > 0 ? QPointF(back.dx(), back.dy()) / back.length() : QPointF(0, 0);
    const QRectF readout = ReadoutBox(view).translated(OnWindow(QPointF(0, 0)));
    // Angles as the world has them (y up): the arc runs back, clockwise, from the contact.
    const double contactAngle = std::atan2(-(contact.y() - centre.y()), contact.x() - centre.x());
    TShownLengths lengths;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y);
            if (std::abs(qRed(c) - qRed(HighlightRgb)) > 40 || std::abs(qGreen(c) - qGreen(HighlightRgb)) > 40
                || std::abs(qBlue(c) - qBlue(HighlightRgb)) > 40)
                continue;
            const QPointF p(x + 0.5, y + 0.5);
            if (readout.contains(p))
                continue;
            const QPointF d = p - centre;
            if (std::abs(std::hypot(d.x(), d.y()) - r) <= width / 2 + 1) {
                double sweep = contactAngle - std::atan2(-d.y(), d.x());
                sweep = std::fmod(sweep + 4 * Pi, 2 * Pi);
                if (sweep > 2 * Pi - 1 / r)   // just past the contact point: none of the arc
                    sweep -= 2 * Pi;
                lengths.arc = std::max(lengths.arc, sweep * r);
            }
            const QPointF q = p - contact;
            const double along = q.x() * dir.x() + q.y() * dir.y();
            const double across = std::abs(q.x() * dir.y() - q.y() * dir.x());
            if (across <= width / 2 + 1)
                lengths.piece = std::max(lengths.piece, along);
        }
    return lengths;
}

// Whether the pixels of a colour lie on the pen's path for R and arm d, and cover it, but
// where a trace drawn later in one of the colours over it crosses or runs along it.
QString TraceOnPath(const QImage &image, QRgb colour, double R, double d, const QList<QRgb> &over = {})
{
    const std::vector<QPointF> path = PenPathPixels(R, d, 2 * Pi);
    std::vector<QPointF> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                pixels.emplace_back(x, y);
    if (pixels.size() < 200)
        return QStringLiteral("only %1 pixels of the trace's colour").arg(pixels.size());
    for (QPointF p : pixels)
        if (DistanceTo(p, path) > 1.5)
            return QStringLiteral("a pixel at (%1, %2) off the path").arg(p.x()).arg(p.y());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (QRgb later : over)
                if ((image.pixel(x, y) & 0xffffff) == (later & 0xffffff))
                    pixels.emplace_back(x, y);
    for (std::size_t i = 0; i < path.size(); i += 10)
        if (DistanceTo(path[i], pixels) > 1.5)
            return QStringLiteral("the path at (%1, %2) not drawn").arg(path[i].x()).arg(path[i].y());
    return QString();
}

QRgb TraceColour(int i) { return KeptTraceColour(i).rgb(); }

} // namespace

class TestAids : public QObject, public TPanelFixture
{
    Q_OBJECT

    QTemporaryDir dir, runtime;

    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }
    QString Path(const QString &name) const { return dir.filePath(name); }

    // The real program with these arguments and no display.
    int Run(const QStringList &arguments) { return ::Run(arguments, runtime.path()).status; }

private slots:
    void initTestCase()
    {
        StartSuite();
        QVERIFY(dir.isValid() && runtime.isValid());
    }

    void init() { QVERIFY(OpenPanel()); }
    void cleanup() { ClosePanel(); }

    // In the plane's menu with their keys, all off at start; each key turns its aid on and off.
    void keysAndMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("G") << int(Qt::Key_G) << "Axes and grid";
        QTest::newRow("M") << int(Qt::Key_M) << "Explain the rolling";
        QTest::newRow("K") << int(Qt::Key_K) << "Keep traces";
    }
    void keysAndMenu()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QAction *action = nullptr;
        for (QAction *a : Draw2D->actions())
            if (a->text() == text)
                action = a;
        QVERIFY(action);
        QVERIFY(action->isCheckable());
        QCOMPARE(action->shortcut(), QKeySequence(key));
        for (QAction *a : {aids->AxesAction, aids->ExplainAction, aids->KeepTracesAction})
            QVERIFY(!a->isChecked());
        QVERIFY(!aids->AxesShown() && !aids->ExplanationShown() && !aids->KeepingTraces());
        QVERIFY(!Draw2D->HasOverlay());

        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key(key));
        QVERIFY(action->isChecked());
        QCOMPARE(aids->AxesShown(), key == Qt::Key_G);
        QCOMPARE(aids->ExplanationShown(), key == Qt::Key_M);
        QCOMPARE(aids->KeepingTraces(), key == Qt::Key_K);
        // Keeping traces draws nothing over the picture.
        QCOMPARE(Draw2D->HasOverlay(), key != Qt::Key_K);
        QTest::keyClick(Draw2D, Qt::Key(key));
        QVERIFY(!action->isChecked());
        QVERIFY(!aids->AxesShown() && !aids->ExplanationShown() && !aids->KeepingTraces());
        QVERIFY(!Draw2D->HasOverlay());
    }

    // At every wait of a default roll the readout shows the closed form, φ_k = k·(π/20)/R,
    // R·φ_k and the pen at pen(φ_k), to its printed digits; the black ring sits on the
    // contact point, where rolling puts it: R·(cos φ_k, sin φ_k), on the segment's tangency.
    void readoutAndContactAtEveryWait()
    {
        aids->ExplainAction->setChecked(true);
        Setting();
        const QStringList setUp = ReadoutLines(ViewNow(aids).scene);
        QCOMPARE(NumbersIn(setUp.join(QLatin1Char(' '))), (QList<double>{0, 0, 0, 3, 0}));

        const double R = 3;
        QString fault;
        const int waits = RollByHand(panel, [&](int wait) {
            if (!fault.isEmpty())
                return;
            const int k = wait - 1;
            const double phi = k * (Pi / 20) / R;
            const QPointF pen = PenAt(R, 0, phi);
            const TAidView view = ViewNow(aids);
            const QList<double> n = NumbersIn(ReadoutLines(view.scene).join(QLatin1Char(' ')));
            const QList<double> spoken = NumbersIn(ReadoutSpoken(view.scene));
            if (n.size() != 5 || !Printed(n[0], phi * 180 / Pi, 1) || !Printed(n[1], phi, 3)
                || !Printed(n[2], R * phi, 3) || !Printed(n[3], pen.x(), 3) || !Printed(n[4], pen.y(), 3)) {
                fault = QStringLiteral("wait %1: the readout says %2").arg(wait).arg(ReadoutLines(view.scene).join(QLatin1String("; ")));
                return;
            }
            if (spoken != n) {
                fault = QStringLiteral("wait %1: a screen reader would hear %2").arg(wait).arg(ReadoutSpoken(view.scene));
                return;
            }
            // The tangency of the segment the scene holds, and the closed form's.
            const QPointF exact(R * std::cos(phi), R * std::sin(phi));
            const QPointF tangency = ContactPoint(view.scene);
            if (QLineF(tangency, exact).length() > 1e-9) {
                fault = QStringLiteral("wait %1: contact (%2, %3), not (%4, %5)").arg(wait)
                            .arg(tangency.x()).arg(tangency.y()).arg(exact.x()).arg(exact.y());
                return;
            }
            const QPointF expected = OnWindow(view.Map(exact));
            const QPointF mark = RingCentre(Shown(Draw2D), expected, 8);
            if (QLineF(mark, expected).length() > 0.75)
                fault = QStringLiteral("wait %1: the contact mark shows at (%2, %3), not (%4, %5)").arg(wait)
                            .arg(mark.x()).arg(mark.y()).arg(expected.x()).arg(expected.y());
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(waits, 120);
        QCOMPARE(fault, QString());
        // After the roll: a whole turn.
        const QList<double> last = NumbersIn(ReadoutLines(ViewNow(aids).scene).join(QLatin1Char(' ')));
        QVERIFY(Printed(last[0], 360, 1) && Printed(last[1], 2 * Pi, 3) && Printed(last[2], 120 * Pi / 20, 3));
        // Set up again, nothing has turned yet.
        Setting();
        QCOMPARE(NumbersIn(ReadoutLines(ViewNow(aids).scene).join(QLatin1Char(' '))), (QList<double>{0, 0, 0, 3, 0}));
    }

    // The highlighted arc and piece of segment are equally long on the window's pixels, and as
    // long as R·φ, at every wait of a roll: at the plane's size and enlarged.
    void highlightsEquallyLong_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("R");
        QTest::newRow("550") << QSize(550, 550) << "3";
        QTest::newRow("550, R=5") << QSize(550, 550) << "5";
        QTest::newRow("x2") << QSize(1200, 1130) << "3";
    }
    void highlightsEquallyLong()
    {
        QFETCH(QSize, window);
        QFETCH(QString, R);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        panel->EditR0->setText(R);
        aids->ExplainAction->setChecked(true);
        Setting();
        QString fault;
        double longest = 0;
        const int waits = RollByHand(panel, [&](int wait) {
            if (!fault.isEmpty())
                return;
            const TAidView view = ViewNow(aids);
            const double pixelsPerUnit = view.PixelsPerUnitX();
            const TShownLengths shown = HighlightLengths(Shown(Draw2D), view, 3 * view.Scale());
            const double expected = view.scene.rolled * pixelsPerUnit;
            longest = std::max(longest, shown.arc);
            if (std::abs(shown.arc - shown.piece) > 2 || std::abs(shown.arc - expected) > 2 || std::abs(shown.piece - expected) > 2)
                fault = QStringLiteral("wait %1: arc %2 pixels, piece %3, R·φ %4").arg(wait)
                            .arg(shown.arc).arg(shown.piece).arg(expected);
        });
        QVERIFY(reports.isEmpty());
        QVERIFY(waits >= 120);
        QCOMPARE(fault, QString());
        // The roll unrolled the whole segment: nearly a whole circumference of pixels.
        QVERIFY(longest > 0.95 * 18.84 * ViewNow(aids).PixelsPerUnitX());
    }

    // Over a table of world windows the ticks fall at 1, 2 or 5 × 10^k, each where the plane's
    // mapping puts its value, and their numbers never overlap; an axis whose line is off the
    // picture sits at its edge.
    void axes_data()
    {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QSize>("window");
        QTest::newRow("default") << "-20" << "20" << "-20" << QSize(550, 550);
        QTest::newRow("0.01 units") << "0.99" << "1.01" << "-0.01" << QSize(550, 550);
        QTest::newRow("1e6") << "-1000000" << "1000000" << "-1000000" << QSize(550, 550);
        QTest::newRow("mirrored") << "20" << "-20" << "-20" << QSize(550, 550);
        QTest::newRow("origin off") << "0.5" << "40.5" << "2" << QSize(550, 550);
        QTest::newRow("origin off, left") << "-50" << "-10" << "-45" << QSize(550, 550);
        QTest::newRow("x2") << "-20" << "20" << "-20" << QSize(1200, 1130);
        QTest::newRow("smaller") << "-20" << "20" << "-20" << QSize(400, 300);
        QTest::newRow("tiny window") << "2.9999" << "3.0001" << "-0.0001" << QSize(550, 550);
        QTest::newRow("tenths") << "0" << "2" << "-1" << QSize(550, 550);
        QTest::newRow("thousandths, 1080") << "0.29" << "0.31" << "0.29" << QSize(1080, 1080);
    }
    void axes()
    {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, y1);
        QFETCH(QSize, window);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        panel->EditX1->setText(x1);
        panel->EditX2->setText(x2);
        panel->EditY1->setText(y1);
        panel->SetY2();
        aids->AxesAction->setChecked(true);
        Setting();
        QVERIFY(reports.isEmpty());

        const TAidView view = ViewNow(aids);
        const TAxesLayout layout = AxesLayout(view);
        const double unit = view.pixel;
        const QPointF at = OnWindow(QPointF(0, 0));
        for (double step : {layout.stepX, layout.stepY}) {
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9,
                     qPrintable(QString::number(step)));
        }
        QVERIFY(layout.valuesX.size() >= 3 && layout.valuesY.size() >= 3);
        // Each tick is at the very number it shows, not one rounding away (3 · 0.1 is not 0.3).
        for (const std::vector<double> *values : {&layout.valuesX, &layout.valuesY})
            for (double v : *values)
                QVERIFY2(QString::number(v, 'g', 15).toDouble() == v, qPrintable(QString::number(v, 'g', 17)));
        // Each tick where the picture shown draws its value: on the centre of the picture's
        // pixel the plane's mapping at that size rounds it to (halves to even, as the plane
        // rounds), half a picture pixel in from the view's edge.
        const auto pixelX = [](double x) { return int(std::nearbyint(Draw2D->ShownMapping().Column(x))); };
        const auto pixelY = [](double y) { return int(std::nearbyint(Draw2D->ShownMapping().Row(y))); };
        const auto column = [&](int x) { return view.shown.left() + (x + 0.5) * unit; };
        const auto row = [&](int y) { return view.shown.top() + (y + 0.5) * unit; };
        for (std::size_t i = 0; i < layout.valuesX.size(); ++i)
            QVERIFY(std::abs(layout.atX[i] - column(pixelX(layout.valuesX[i]))) < 1e-9);
        for (std::size_t i = 0; i < layout.valuesY.size(); ++i)
            QVERIFY(std::abs(layout.atY[i] - row(pixelY(layout.valuesY[i]))) < 1e-9);
        // The axes through the origin, or at the edge nearest it.
        const int last = Draw2D->PictureRect().width() - 1;
        QVERIFY(std::abs(layout.axisX - column(std::clamp(pixelX(0), 0, last))) < 1e-9);
        QVERIFY(std::abs(layout.axisY - row(std::clamp(pixelY(0), 0, last))) < 1e-9);

        // Numbers inside the picture, apart from each other, for at least two ticks an axis.
        QVERIFY(layout.labels.size() >= 6);
        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            QVERIFY(view.shown.contains(layout.labels[i].box));
            for (std::size_t j = i + 1; j < layout.labels.size(); ++j)
                QVERIFY2(!layout.labels[i].box.adjusted(-2, -2, 2, 2).intersects(layout.labels[j].box),
                         qPrintable(layout.labels[i].text + QStringLiteral(" and ") + layout.labels[j].text));
        }

        // On the window: the x axis's ink at a tick, and at x = 1 where 1 is a tick.
        // The figure lies over the axes: a tick under it is hidden.
        const QImage shown = Shown(Draw2D);
        const QImage &picture = Draw2D->ShownPicture();
        const auto ink = [&](double x, double y) {
            const QPointF p = at + QPointF(x, y);
            return shown.pixelColor(int(p.x()), int(p.y())) == AidStyle::Ink()
                || picture.pixel(int(x), int(y)) != qRgb(255, 255, 255);
        };
        // A pixel off the axis: ticks are shorter in a small picture.
        const double tickRow = layout.axisY + (layout.axisY < view.shown.center().y() ? 1 : -1) * unit;
        bool one = false;
        for (std::size_t i = 0; i < layout.valuesX.size(); ++i) {
            if (layout.valuesX[i] == 1) {
                one = true;
                QVERIFY(std::abs(layout.atX[i] - column(pixelX(1))) < 1e-9);
            }
            QVERIFY2(ink(layout.atX[i], tickRow), qPrintable(QStringLiteral("the tick at x = %1").arg(layout.valuesX[i])));
        }
        const double lo = std::min(view.WorldX(view.shown.left()), view.WorldX(view.shown.right()));
        const double hi = std::max(view.WorldX(view.shown.left()), view.WorldX(view.shown.right()));
        QCOMPARE(one, lo <= 1 && 1 <= hi && std::abs(std::remainder(1, layout.stepX)) < 1e-9);
    }

    // The grid, the axes and their numbers lie under the figure: with them on, every pixel of
    // the circle, the segment and the trace is as the plain picture has it, in the window's
    // pixels and in "Copy picture", and the axes show on the background, across the figure's
    // own rows and columns.
    void axesUnderTheFigure_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("550") << 550;
        QTest::newRow("1080") << 1080;
    }
    void axesUnderTheFigure()
    {
        QFETCH(int, side);
        Draw2D->resize(side, side);
        QTRY_COMPARE(Draw2D->PictureRect().size(), QSize(side, side));
        Setting();
        RollByHand(panel, [](int) {});
        const QImage plain = Shown(Draw2D).copy(Draw2D->PictureRect());
        QCOMPARE(Mismatch(plain, Draw2D->PictureTaken()), QString());

        aids->AxesAction->setChecked(true);
        const QImage shown = Shown(Draw2D).copy(Draw2D->PictureRect());
        CopyPicture();
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Mismatch(shown, copied), QString());

        const TAxesLayout layout = AxesLayout(ViewNow(aids));
        const QRgb white = qRgb(255, 255, 255);
        int figure = 0, onGrid = 0, inked = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb was = plain.pixel(x, y) | 0xff000000u;
                const QRgb now = shown.pixel(x, y) | 0xff000000u;
                if (was == white) {
                    inked += now != white;
                    continue;
                }
                ++figure;
                QVERIFY2(now == was, qPrintable(QStringLiteral("(%1, %2) was %3, now %4")
                                                    .arg(x).arg(y).arg(was, 0, 16).arg(now, 0, 16)));
                for (double at : layout.atX)
                    onGrid += std::abs(at - (x + 0.5)) < 1;
                for (double at : layout.atY)
                    onGrid += std::abs(at - (y + 0.5)) < 1;
            }
        // The trace alone spans some 5 sides of the picture; the grid crosses it many times.
        QVERIFY2(figure > 4 * side, qPrintable(QString::number(figure)));
        QVERIFY2(onGrid > 20, qPrintable(QString::number(onGrid)));
        QVERIFY2(inked > 10 * side, qPrintable(QString::number(inked)));
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
    }

    // Zoomed far in or far out, the explanation is drawn where the mapping puts it: the ring
    // on the contact point when it is on the picture, and no highlighted pixel far from the
    // circle or the segment's line.
    void explanationAtAnyZoom_data()
    {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("y1");
        QTest::newRow("contact, close") << "-3.05" << "-2.95" << "-0.05";
        QTest::newRow("1e-4") << "2.9999" << "3.0001" << "-0.0001";
        QTest::newRow("1e6") << "-1000000" << "1000000" << "-1000000";
    }
    void explanationAtAnyZoom()
    {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, y1);
        panel->EditX1->setText(x1);
        panel->EditX2->setText(x2);
        panel->EditY1->setText(y1);
        panel->SetY2();
        aids->ExplainAction->setChecked(true);
        aids->AxesAction->setChecked(true);
        Setting();
        QString fault;
        int ringsSeen = 0;
        RollByHand(panel, [&](int wait) {
            if (!fault.isEmpty())
                return;
            const TAidView view = ViewNow(aids);
            const QImage shown = Shown(Draw2D);
            const QPointF contact = OnWindow(view.Map(ContactPoint(view.scene)));
            if (view.shown.adjusted(12, 12, -12, -12).contains(contact - OnWindow(QPointF(0, 0)))) {
                ++ringsSeen;
                const QPointF ring = RingCentre(shown, contact, 8);
                if (QLineF(ring, contact).length() > 0.75)
                    fault = QStringLiteral("wait %1: the ring at (%2, %3), the contact at (%4, %5)").arg(wait)
                                .arg(ring.x()).arg(ring.y()).arg(contact.x()).arg(contact.y());
            }
            // Highlighted pixels lie on the circle or on the segment's line.
            const QPointF centre = OnWindow(view.Map(view.scene.centre));
            const double r = view.scene.radius * view.PixelsPerUnitX();
            const QLineF line(OnWindow(view.Map(view.scene.lineStart)), OnWindow(view.Map(view.scene.lineEnd)));
            const QRectF readout = ReadoutBox(view).translated(OnWindow(QPointF(0, 0)));
            for (int y = 0; y < shown.height() && fault.isEmpty(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QPointF p(x + 0.5, y + 0.5);
                    if ((shown.pixel(x, y) & 0xffffff) != (HighlightRgb & 0xffffff) || readout.contains(p))
                        continue;
                    const double fromCircle = std::abs(QLineF(centre, p).length() - r);
                    const QPointF d = p - line.p1();
                    const double fromLine = std::abs(d.x() * line.dy() - d.y() * line.dx()) / line.length();
                    if (std::min(fromCircle, fromLine) > 2.5) {
                        fault = QStringLiteral("wait %1: a highlighted pixel at (%2, %3)").arg(wait).arg(x).arg(y);
                        break;
                    }
                }
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(fault, QString());
        if (QTest::currentDataTag() == QLatin1String("contact, close"))
            QVERIFY(ringsSeen > 0);
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
    }

    // The choice of step and the numbers' form, against their definitions.
    void tickSteps_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("step");
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("1.01") << 1.01 << 2.0;
        QTest::newRow("2.5") << 2.5 << 5.0;
        QTest::newRow("6") << 6.0 << 10.0;
        QTest::newRow("0.003") << 0.003 << 0.005;
        QTest::newRow("3e5") << 3e5 << 5e5;
    }
    void tickSteps()
    {
        QFETCH(double, minimum);
        QFETCH(double, step);
        QCOMPARE(NiceStep(minimum), step);
        QVERIFY(NextNiceStep(step) > step && NextNiceStep(step) <= 2.5 * step);
        QCOMPARE(TickLabel(-0.3000000000000001, 0.1), QString(QChar(0x2212)) + QStringLiteral("0.3"));
        QCOMPARE(TickLabel(4e6, 2e6), QStringLiteral("4e6"));
        QCOMPARE(TickLabel(1.2e7, 2e6), QStringLiteral("1.2e7"));
        QCOMPARE(TickLabel(5e-8, 5e-8), QStringLiteral("5e") + QChar(0x2212) + QStringLiteral("8"));
        QCOMPARE(TickLabel(2.99999, 1e-5), QStringLiteral("2.99999"));
        QCOMPARE(TickLabel(0.015, 0.005), QStringLiteral("0.015"));
        QCOMPARE(RoundedNumber(-0.0001, 3), QStringLiteral("0.000"));
    }

    // With every aid off the window shows the bitmap bit for bit; with the aids on the bitmap
    // is still the same bit for bit, and so are the pen's path and its CSV.
    void aidsNeverInTheBitmap()
    {
        Setting();
        RollByHand(panel, [](int) {});
        const QImage plain = Draw2D->Bitmap().copy();
        const QByteArray csv = PenPathCsv();
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());

        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        Setting();
        bool overlayShown = false;
        RollByHand(panel, [&](int wait) {
            if (wait == 60)
                overlayShown = !Mismatch(Shown(Draw2D), Draw2D->Bitmap()).isEmpty();
        });
        QVERIFY(overlayShown);
        QVERIFY(!Mismatch(Shown(Draw2D), Draw2D->Bitmap()).isEmpty());
        QCOMPARE(Draw2D->Bitmap(), plain);
        QCOMPARE(PenPathCsv(), csv);

        aids->AxesAction->setChecked(false);
        aids->ExplainAction->setChecked(false);
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }

    // "Copy picture" and "Save picture…" take the aids exactly when they are shown, drawn as
    // the window shows them at the plane's size.
    void copyAndSaveTakeWhatIsShown()
    {
        Setting();
        RollByHand(panel, [](int) {});
        QCOMPARE(Draw2D->PictureTaken().convertToFormat(QImage::Format_RGB32),
                 Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32));
        for (bool axes : {true, false}) {
            aids->AxesAction->setChecked(axes);
            aids->ExplainAction->setChecked(true);
            const QImage shown = Shown(Draw2D);
            const QImage taken = Draw2D->PictureTaken();
            QCOMPARE(Mismatch(shown, taken), QString());
            QVERIFY(!Mismatch(shown, Draw2D->Bitmap()).isEmpty());
            CopyPicture();
            QCOMPARE(Mismatch(shown, QGuiApplication::clipboard()->image()), QString());
            QVERIFY(SavePicture(Path(QStringLiteral("aids.png"))));
            QCOMPARE(Mismatch(shown, QImage(Path(QStringLiteral("aids.png")))), QString());
        }
        aids->ExplainAction->setChecked(false);
        QVERIFY(SavePicture(Path(QStringLiteral("plain.png"))));
        QCOMPARE(QImage(Path(QStringLiteral("plain.png"))).convertToFormat(QImage::Format_RGB32),
                 Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32));
    }

    // In the SVG each aid shown is a group of its own; without the groups it is the drawing
    // made with the aids off. Drawn back, the explanation's highlight lies on the contact
    // point, where the window shows it.
    void svgGroups()
    {
        panel->EditDelka->setText(QStringLiteral("5"));
        Setting();
        RollByHand(panel, [](int) {});
        const QByteArray plain = DrawingSvg(aids);
        QVERIFY(!plain.contains("<g"));
        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        const QByteArray drawing = DrawingSvg(aids);
        QByteArray stripped = drawing;
        for (const char *id : {"axes", "explain"}) {
            const qsizetype open = stripped.indexOf(QByteArray("<g id=\"") + id + "\">");
            QVERIFY2(open >= 0, id);
            const qsizetype from = stripped.lastIndexOf('\n', open) + 1;
            const qsizetype close = stripped.indexOf("</g>", open);
            QVERIFY(close > open && !stripped.mid(open + 1, close - open).contains("<g"));
            stripped.remove(from, stripped.indexOf('\n', close) + 1 - from);
        }
        QCOMPARE(stripped, plain);
        // The readout is there as text, with the scene's numbers.
        QVERIFY(drawing.contains(ReadoutLines(ViewNow(aids).scene).at(1).toUtf8()));

        // Each aid's group is there exactly while the aid is shown.
        aids->AxesAction->setChecked(false);
        QVERIFY(!DrawingSvg(aids).contains("id=\"axes\""));
        QVERIFY(DrawingSvg(aids).contains("id=\"explain\""));
        aids->AxesAction->setChecked(true);

        // Drawn back, where a renderer is built: the highlights and the readout's letters.
        QFile file(Path(QStringLiteral("aids.svg")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(drawing) == drawing.size());
        file.close();
        QRectF viewBox;
        QString why;
        const QImage drawn = RenderedSvg(file.fileName(), &viewBox, &why);
        if (drawn.isNull())
            QSKIP(qPrintable(why));
        QCOMPARE(drawn.size(), QSize(550, 550));
        const QPointF contact = OnWindow(ViewNow(aids).Map(ContactPoint(ViewNow(aids).scene)));
        const QRectF box = ReadoutBox(ViewNow(aids));
        int nearHighlight = 0;
        for (int y = int(contact.y()) - 6; y <= int(contact.y()) + 6; ++y)
            for (int x = int(contact.x()) - 6; x <= int(contact.x()) + 6; ++x) {
                const QRgb c = drawn.pixel(x, y);
                nearHighlight += std::abs(qRed(c) - 0) < 40 && std::abs(qGreen(c) - 114) < 40 && std::abs(qBlue(c) - 178) < 40;
            }
        QVERIFY(nearHighlight > 10);
        // The readout's letters, dark in its box.
        int ink = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.left()); x < int(box.right()); ++x)
                ink += qGray(drawn.pixel(x, y)) < 100;
        QVERIFY(ink > 50);
    }

    // Keeping traces, "Setting" with P = 0, 0.5 and 1 leaves three traces, each on its closed
    // form in its own colour, and the SVG keeps them in their colours; turned off, the next
    // "Setting" clears the plane.
    void keepTraces()
    {
        // A fresh plane, as at the start of a lesson.
        Setting();
        aids->KeepTracesAction->setChecked(true);
        const double Ps[] = {0, 0.5, 1};
        for (double P : Ps) {
            panel->EditP->setText(QString::number(P));
            Setting();
            RollByHand(panel, [](int) {});
        }
        QVERIFY(reports.isEmpty());
        const QImage shown = Shown(Draw2D);
        QCOMPARE(Mismatch(shown, Draw2D->Bitmap()), QString());
        // Each trace lies on its closed form, and shows whole but where a later one is drawn
        // over it: near their ends the three run close together.
        for (int i = 0; i < 3; ++i) {
            QList<QRgb> later;
            for (int j = i + 1; j < 3; ++j)
                later << TraceColour(j);
            QCOMPARE(TraceOnPath(shown, TraceColour(i), 3, 3 * Ps[i], later), QString());
        }
        QVERIFY(TraceOnPath(shown, TraceColour(3), 3, 0).startsWith(QStringLiteral("only 0 pixels")));
        // The circle drawn three times over stays red.
        int red = 0;
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 550; ++x)
                red += (shown.pixel(x, y) & 0xffffff) == 0xff0000;
        QVERIFY(red > 200);

        const QByteArray svg = DrawingSvg(aids);
        // The set-up before the lesson, then P = 0 and P = 0.5; P = 1 is the current scene.
        QCOMPARE(aids->KeptScenes().size(), std::size_t(3));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(svg.contains("stroke=\"" + KeptTraceColour(i).name().toLatin1() + "\""), qPrintable(KeptTraceColour(i).name()));
        QCOMPARE(svg.count("<ellipse"), 4);
        // The kept scenes' frames carry their own pen arms: P·R from the first end.
        for (std::size_t i = 0; i < 2; ++i) {
            const TRGB trace = aids->KeptScenes()[i + 1].trace;
            QCOMPARE(aids->KeptScenes()[i + 1].penFactor, Ps[i]);
            QCOMPARE(QColor(trace.R, trace.G, trace.B), KeptTraceColour(int(i)));
        }

        // Off: nothing changes until "Setting", which clears as always, back to dark green.
        aids->KeepTracesAction->setChecked(false);
        QCOMPARE(Mismatch(Shown(Draw2D), shown), QString());
        Setting();
        RollByHand(panel, [](int) {});
        const QImage cleared = Shown(Draw2D);
        QVERIFY(TraceOnPath(cleared, TraceColour(0), 3, 3).isEmpty());
        QVERIFY(TraceOnPath(cleared, TraceColour(1), 3, 0).startsWith(QStringLiteral("only 0 pixels")));
        QVERIFY(TraceOnPath(cleared, TraceColour(2), 3, 0).startsWith(QStringLiteral("only 0 pixels")));
        QVERIFY(aids->KeptScenes().empty());
    }

    // Traces kept side by side at any size the plane is shown: the picture drawn along the
    // way equals the one drawn afresh from what the plane holds, also when the window was
    // resized in the middle of the second scene's roll, and the window shows it. Each trace
    // keeps its colour, as wide as the size gives.
    void keepTracesAtTheSizeShown_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");   // from wait 30 of the second roll
        QTest::newRow("1080") << 1080 << 1080;
        QTest::newRow("550 to 1080") << 550 << 1080;
        QTest::newRow("1080 to 700") << 1080 << 700;
    }

    void keepTracesAtTheSizeShown()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const auto showAt = [](int side) {
            Draw2D->resize(side, side);
            QTRY_COMPARE(Draw2D->PictureRect().size(), QSize(side, side));
        };
        showAt(from);
        aids->KeepTracesAction->setChecked(true);
        Setting();
        RollByHand(panel, [](int) {});
        panel->EditP->setText(QStringLiteral("1"));
        Setting();
        RollByHand(panel, [&](int wait) {
            if (wait == 30 && to != from)
                showAt(to);
        });
        QVERIFY(reports.isEmpty());

        const QImage along = Draw2D->ShownPicture().copy();
        QCOMPARE(along.size(), QSize(to, to));
        QTRY_COMPARE(Mismatch(Shown(Draw2D).copy(Draw2D->PictureRect()), along), QString());
        showAt(to - 50);
        showAt(to);
        QCOMPARE(Mismatch(Draw2D->ShownPicture().convertToFormat(QImage::Format_RGB32), along), QString());

        // Both traces, each in its colour, as wide as the size gives: the first one dark green,
        // the second the next colour.
        const int width = Draw2D->ShownPenWidth(1);
        QCOMPARE(width, to >= 1080 ? 2 : 1);
        for (int i = 0; i < 2; ++i) {
            const std::vector<QPointF> pixels = PixelsIn(along, TraceColour(i));
            QVERIFY2(pixels.size() > std::size_t(to / 2 * width), qPrintable(QString::number(i)));
        }
        // The circle drawn twice over with the not-xor pen stays red: the second drawing goes
        // around the first, as on the bitmap. Its circumference is some 0.47 × the side.
        QVERIFY(PixelsIn(along, qRgb(255, 0, 0)).size() > std::size_t(to * 0.4));
    }

    // The readout for screen readers: named, its value the readout in words, told at most once
    // a second while a roll runs at its own pace, and the last value always told. (Without a
    // screen reader the platform sends no accessibility events, so the telling is watched.)
    void screenReader()
    {
        aids->ExplainAction->setChecked(true);
        Setting();
        auto *readout = Draw2D->findChild<TReadoutAccess *>();
        QVERIFY(readout && readout->isVisible());
        QVERIFY(readout->geometry().intersects(ReadoutBox(ViewNow(aids)).toAlignedRect()));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(readout);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Rolling readout"));
        QTRY_COMPARE(face->text(QAccessible::Value), ReadoutSpoken(ViewNow(aids).scene));

        QList<qint64> told;
        QStringList values;
        QElapsedTimer clock;
        connect(readout, &TReadoutAccess::ValueTold, this, [&](const QString &value) {
            told << clock.elapsed();
            values << value;
            if (face->text(QAccessible::Value) != value)
                values << QStringLiteral("not the accessible value");
        });
        panel->TrackBar1->setValue(1);
        clock.start();
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);   // 120 frames, 40 ms apart
        const qint64 rolled = clock.elapsed();
        QTest::qWait(1100);
        disconnect(readout, &TReadoutAccess::ValueTold, this, nullptr);

        QVERIFY2(rolled > 4000, qPrintable(QString::number(rolled)));
        QVERIFY2(told.size() >= 4, qPrintable(QString::number(told.size())));
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY2(told[i] - told[i - 1] >= 999, qPrintable(QStringLiteral("%1 ms apart").arg(told[i] - told[i - 1])));
        QVERIFY(!values.contains(QStringLiteral("not the accessible value")));
        QCOMPARE(values.constLast(), ReadoutSpoken(ViewNow(aids).scene));
        QCOMPARE(face->text(QAccessible::Value), values.constLast());
        QVERIFY(values.constLast().contains(QStringLiteral("360.0 degrees")));
    }

    // The command line: --axes, --explain and --keep-traces turn the aids on; keeping traces,
    // -P given three times makes three traces in the rendered picture, the SVG and the GIF.
    void commandLineOptions()
    {
        const TCommandLine line = ParseCommandLine({QStringLiteral("involute"), QStringLiteral("--keep-traces"),
                                                    QStringLiteral("-P"), QStringLiteral("0"), QStringLiteral("-R"),
                                                    QStringLiteral("2"), QStringLiteral("-P"), QStringLiteral("0.5"),
                                                    QStringLiteral("-P"), QStringLiteral("1"), QStringLiteral("--axes")});
        QCOMPARE(int(line.kind), int(TCommandLine::TKind::Run));
        QVERIFY(line.axes && !line.explain && line.keepTraces);
        QCOMPARE(line.job.laterScenes.size(), 2);
        QCOMPARE(line.job.laterScenes[1],
                 (QList<QPair<TControl_Panel::TField, QString>>{{TControl_Panel::TField::P, QStringLiteral("1")}}));
        QCOMPARE(FillPanel(*panel, *aids, line), QString());
        QVERIFY(aids->AxesAction->isChecked() && aids->KeepTracesAction->isChecked() && !aids->ExplainAction->isChecked());
        // In the windows the fields show the last values.
        QCOMPARE(panel->EditP->text(), QStringLiteral("1"));
        QCOMPARE(panel->EditR0->text(), QStringLiteral("2"));
        // Without keeping traces an option given again replaces the value before.
        const TCommandLine again = ParseCommandLine({QStringLiteral("involute"), QStringLiteral("-P"), QStringLiteral("0"),
                                                     QStringLiteral("-P"), QStringLiteral("2")});
        QVERIFY(again.job.laterScenes.isEmpty());
        QCOMPARE(again.fields, (QList<QPair<TControl_Panel::TField, QString>>{{TControl_Panel::TField::P, QStringLiteral("2")}}));

        QCOMPARE(Run({QStringLiteral("--keep-traces"), QStringLiteral("-P"), QStringLiteral("0"), QStringLiteral("-P"),
                      QStringLiteral("0.5"), QStringLiteral("-P"), QStringLiteral("1"), QStringLiteral("--png"), Path(QStringLiteral("k.png")),
                      QStringLiteral("--svg"), Path(QStringLiteral("k.svg")), QStringLiteral("--gif"), Path(QStringLiteral("k.gif"))}),
                 0);
        const QImage png(Path(QStringLiteral("k.png")));
        QImageReader gif(Path(QStringLiteral("k.gif")), "gif");
        QImage lastFrame;
        for (int i = 0; i < gif.imageCount(); ++i)
            QVERIFY(gif.read(&lastFrame));
        QFile svg(Path(QStringLiteral("k.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg.readAll();
        const double Ps[] = {0, 0.5, 1};
        for (int i = 0; i < 3; ++i) {
            QList<QRgb> later;
            for (int j = i + 1; j < 3; ++j)
                later << TraceColour(j);
            QCOMPARE(TraceOnPath(png, TraceColour(i), 3, 3 * Ps[i], later), QString());
            QCOMPARE(TraceOnPath(lastFrame.convertToFormat(QImage::Format_RGB32), TraceColour(i), 3, 3 * Ps[i], later), QString());
            QVERIFY(drawing.contains("stroke=\"" + KeptTraceColour(i).name().toLatin1() + "\""));
        }
        QVERIFY(!drawing.contains("<g id="));

        QCOMPARE(Run({QStringLiteral("--axes"), QStringLiteral("--explain"), QStringLiteral("--png"), Path(QStringLiteral("a.png")),
                      QStringLiteral("--svg"), Path(QStringLiteral("a.svg")), QStringLiteral("--csv"), Path(QStringLiteral("a.csv"))}),
                 0);
        QCOMPARE(Run({QStringLiteral("--png"), Path(QStringLiteral("p.png")), QStringLiteral("--csv"), Path(QStringLiteral("p.csv"))}), 0);
        QFile aidsSvg(Path(QStringLiteral("a.svg")));
        QVERIFY(aidsSvg.open(QIODevice::ReadOnly));
        const QByteArray aids = aidsSvg.readAll();
        QVERIFY(aids.contains("<g id=\"axes\">") && aids.contains("<g id=\"explain\">"));
        QVERIFY(QImage(Path(QStringLiteral("a.png"))) != QImage(Path(QStringLiteral("p.png"))));
        QFile a(Path(QStringLiteral("a.csv"))), p(Path(QStringLiteral("p.csv")));
        QVERIFY(a.open(QIODevice::ReadOnly) && p.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), p.readAll());
    }
};

QTEST_MAIN(TestAids)
#include "tst_aids.moc"
