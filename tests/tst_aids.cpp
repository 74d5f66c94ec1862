// The teaching aids over the plane, judged by what the window shows and against the involute's
// closed form: the readout and the contact point at every wait of a roll, the highlighted arc
// and piece of segment equally long on the window's pixels, the axes' ticks where the mapping
// puts their values and their numbers apart, traces kept side by side in their colours, the
// aids never in the bitmap, and their keys, menu, files, command line and screen reader.

#include "AidCanvas.h"
#include "AidStyle.h"
#include "GlyphMasks.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "SceneFiles.h"
#include "ExportActions.h"
#include "Headless.h"
#include "PlaneImage.h"
#include "ReadoutAccess.h"
#include "StrokeRaster.h"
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
#include <QGlyphRun>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <limits>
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
// How many pixels of an image are the explanation's highlight.
qsizetype Highlighted(const QImage &image)
{
    qsizetype n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (HighlightRgb & 0xffffff);
    return n;
}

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

// Black on white, written straight into the pixels: a polyline, or with a radius, a ring
// about the line's first point.
QImage Stroked(QSize size, const QPolygonF &line, double width, double radius)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TStrokeScratch scratch;
    if (radius != 0)
        StrokeCircle(image, QRegion(image.rect()), line.first(), radius, width, Qt::black);
    else
        StrokePolyline(image, QRegion(image.rect()), line.constData(), line.size(), width, Qt::black, scratch);
    return image;
}

// A picture drawn black on white against the ideal shape counted at 8 × 8 points in each
// pixel, within near: the ideal's area, the drawn one, the worst pixel's difference, and the
// pixels beyond near that are not white.
struct TAgainstIdeal
{
    double area = 0, drawn = 0, worst = 0;
    int stray = 0;
};

template <class TInside>
TAgainstIdeal AgainstIdeal(const QImage &picture, const QRect &near, TInside inside)
{
    TAgainstIdeal r;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!near.contains(x, y)) {
                r.stray += picture.pixel(x, y) != qRgb(255, 255, 255);
                continue;
            }
            int in = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                    in += inside(QPointF(x + (i + 0.5) / 8, y + (j + 0.5) / 8));
            const double ideal = in / 64.0, drawn = (255 - qRed(picture.pixel(x, y))) / 255.0;
            r.area += ideal;
            r.drawn += drawn;
            r.worst = std::max(r.worst, std::abs(ideal - drawn));
        }
    return r;
}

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

// WCAG 2's contrast ratio of two colours: their relative luminances, of linear sRGB.
double LinearChannel(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor &c)
{
    return 0.2126 * LinearChannel(c.red()) + 0.7152 * LinearChannel(c.green()) + 0.0722 * LinearChannel(c.blue());
}
double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour as seen with full protanopia, deuteranopia or tritanopia (Machado, Oliveira and
// Fernandes 2009, severity 1, on linear sRGB), then in CIE L*a*b* (D65), where a distance
// of some 10 or more is a difference plainly seen.
using TVision = std::array<std::array<double, 3>, 3>;
const TVision Protan{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const TVision Deutan{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const TVision Tritan{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
const TVision Normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

std::array<double, 3> SeenLab(const QColor &c, const TVision &m)
{
    const double lin[3] = {LinearChannel(c.red()), LinearChannel(c.green()), LinearChannel(c.blue())};
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    const double X = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double Y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double Z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}
double SeenApart(const QColor &a, const QColor &b, const TVision &m)
{
    const auto p = SeenLab(a, m), q = SeenLab(b, m);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The rows of a CSV, split at commas, the header first.
QList<QList<QByteArray>> CsvRows(const QByteArray &csv)
{
    QList<QList<QByteArray>> rows;
    for (const QByteArray &line : csv.split('\n'))
        if (!line.isEmpty())
            rows << line.split(',');
    return rows;
}

// How many pixels of a rectangle of an image are within 24 of a colour in every channel.
int PixelsNear(const QImage &image, const QRect &rect, QColor colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QRgb c = image.pixel(x, y);
            n += std::abs(qRed(c) - colour.red()) <= 24 && std::abs(qGreen(c) - colour.green()) <= 24
                && std::abs(qBlue(c) - colour.blue()) <= 24;
        }
    return n;
}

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
        // After the roll: a whole turn, said as one, as every later whole turn is.
        const QList<double> last = NumbersIn(ReadoutLines(ViewNow(aids).scene).join(QLatin1Char(' ')));
        QCOMPARE(last.size(), 7);
        QVERIFY(Printed(last[0], 360, 1) && last[1] == 1 && Printed(last[2], 0, 1) && Printed(last[3], 2 * Pi, 3)
                && Printed(last[4], 120 * Pi / 20, 3));
        // Set up again, nothing has turned yet.
        Setting();
        QCOMPARE(NumbersIn(ReadoutLines(ViewNow(aids).scene).join(QLatin1Char(' '))), (QList<double>{0, 0, 0, 3, 0}));
    }

    // After one, two and three rolls the readout gives the angle the pen shown belongs to,
    // counted from "Setting" across the rolls, with its whole turns past the first, and the
    // pen at pen(φ) of the closed form. The highlighted piece runs from the segment's first
    // end along its line to the contact point, R·φ long; past the segment's end it is dashed.
    // A roll takes the steps of π/20 until it has rolled more than 2L.
    void readoutAfterRolls_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<int>("rolls");
        for (int rolls = 1; rolls <= 3; ++rolls) {
            QTest::addRow("R 3, L 9.42, %d", rolls) << 3.0 << 9.42 << rolls;
            QTest::addRow("R 2.5, L 5, %d", rolls) << 2.5 << 5.0 << rolls;
        }
    }
    void readoutAfterRolls()
    {
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(int, rolls);
        panel->EditR0->setText(QString::number(R));
        panel->EditDelka->setText(QString::number(L));
        aids->ExplainAction->setChecked(true);
        Setting();
        for (int i = 0; i < rolls; ++i)
            RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());

        const double step = Pi / 20;
        const double phi = rolls * (std::floor(2 * L / step) + 1) * step / R;
        const QPointF pen = PenAt(R, 0, phi);
        const TAidView view = ViewNow(aids);
        const QStringList lines = ReadoutLines(view.scene);
        const QList<double> n = NumbersIn(lines.join(QLatin1Char(' ')));
        const double degrees = std::round(phi * 1800 / Pi) / 10;
        const int whole = degrees >= 360 ? int(degrees / 360) : 0;   // from a full turn on, one wording
        QCOMPARE(n.size(), whole > 0 ? 7 : 5);
        QVERIFY2(Printed(n[0], phi * 180 / Pi, 1), qPrintable(lines[0]));
        if (whole > 0) {
            QVERIFY2(lines[0].contains(QStringLiteral("%1 %2 + ").arg(whole).arg(whole == 1 ? "turn" : "turns")),
                     qPrintable(lines[0]));
            QCOMPARE(n[1], double(whole));
            QVERIFY2(Printed(n[2], phi * 180 / Pi - 360 * whole, 1), qPrintable(lines[0]));
        }
        const qsizetype k = n.size() - 4;
        QVERIFY2(Printed(n[k], phi, 3), qPrintable(lines[0]));
        QVERIFY2(Printed(n[k + 1], R * phi, 3), qPrintable(lines[1]));
        QVERIFY2(Printed(n[k + 2], pen.x(), 3) && Printed(n[k + 3], pen.y(), 3), qPrintable(lines[2]));
        QCOMPARE(NumbersIn(ReadoutSpoken(view.scene)), n);

        // The highlighted piece: from the first end, on the segment up to its second end, then
        // dashed to the contact point; in all R·φ long.
        const TExplanation e = ExplanationOf(view);
        const double ppu = view.PixelsPerUnitX();
        const QPointF a = view.Map(view.scene.lineStart), contact = view.Map(QPointF(R * std::cos(phi), R * std::sin(phi)));
        QVERIFY(QLineF(e.piece.p1(), a).length() < 1e-6 * ppu);
        QVERIFY(QLineF(e.beyond.isNull() ? e.piece.p2() : e.beyond.p2(), contact).length() < 1e-6 * ppu);
        QVERIFY(std::abs(e.piece.length() + e.beyond.length() - R * phi * ppu) < 1e-6 * ppu);
        QVERIFY(std::abs(e.piece.length() - std::min(R * phi, 2 * L) * ppu) < 1e-6 * ppu);
        QCOMPARE(e.beyond.isNull(), R * phi <= 2 * L);

        // From the second roll on, the dashes show in the window between the segment's end and
        // the contact point: runs of the highlight with gaps between them.
        if (rolls < 2)
            return;
        const QImage shown = Shown(Draw2D);
        const QRectF readout = ReadoutBox(view);
        int dashes = 0, gaps = 0;
        bool inDash = false;
        const QLineF part = e.beyondShown;
        for (int i = 0; i <= int(part.length()); ++i) {
            const QPointF p = part.pointAt(i / part.length());
            const QPoint w = OnWindow(p).toPoint();
            if (readout.contains(p) || !view.shown.contains(p) || !shown.rect().contains(w))
                continue;
            const QRgb c = shown.pixel(w);
            const bool highlight = std::abs(qRed(c) - qRed(HighlightRgb)) <= 40 && std::abs(qGreen(c) - qGreen(HighlightRgb)) <= 40
                && std::abs(qBlue(c) - qBlue(HighlightRgb)) <= 40;
            if (highlight != inDash)
                ++(highlight ? dashes : gaps);
            inDash = highlight;
        }
        QVERIFY2(dashes >= 5 && gaps >= 4, qPrintable(QStringLiteral("%1 dashes, %2 gaps").arg(dashes).arg(gaps)));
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

    // Windows far from the origin, or far too small or large for a double's digits: where the
    // ticks cannot be told apart no axes are drawn, and where they are drawn each stands a
    // step from the next. The plane keeps the mapping of a "Setting" that failed after it was
    // set, and is drawn again as it is resized; turned on after, the axes are drawn at once.
    void axesAtExtremeWindows_data()
    {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<bool>("axesFirst");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("y from 1e17") << "-20" << "20" << "1e17" << true << false;
        QTest::newRow("x from 1e16") << "1e16" << "10000000000000020" << "-20" << false << false;
        QTest::newRow("x from 2^53") << "9007199254740992" << "9007199254741032" << "-20" << false << false;
        // Scales the plane takes in part: the first coefficients new, the later ones the last
        // "Setting"'s.
        QTest::newRow("y from -1e20") << "-20" << "20" << "-1e20" << true << true;
        QTest::newRow("1e-300 wide") << "0" << "1e-300" << "0" << true << true;
        QTest::newRow("2e300 wide") << "-1e300" << "1e300" << "-1e300" << false << true;
        QTest::newRow("no width") << "5" << "5" << "-20" << true << true;
    }

    void axesAtExtremeWindows()
    {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, y1);
        QFETCH(bool, axesFirst);
        QFETCH(bool, drawn);
        Setting();
        aids->AxesAction->setChecked(axesFirst);
        panel->EditX1->setText(x1);
        panel->EditX2->setText(x2);
        panel->EditY1->setText(y1);
        try {
            panel->SetY2();
        } catch (const std::exception &) {
        }
        Setting();
        aids->AxesAction->setChecked(true);
        for (QSize size : {QSize(550, 550), QSize(700, 640)}) {
            Draw2D->resize(size);
            QTRY_COMPARE(Shown(Draw2D).size(), size);
            const TAidView view = ViewNow(aids);
            const TAxesLayout layout = AxesLayout(view);
            QCOMPARE(layout.stepX != 0, drawn);
            QCOMPARE(layout.labels.empty(), !drawn);
            const QImage shown = Shown(Draw2D);
            if (!drawn) {
                QCOMPARE(Mismatch(shown, Draw2D->ShownPicture()), QString());
                continue;
            }
            QVERIFY(!Mismatch(shown, Draw2D->ShownPicture()).isEmpty());
            // Each tick a step from the next, as the window's pixels place them.
            const auto apart = [&](const std::vector<double> &values, const std::vector<double> &at, double step,
                                   double perUnit) {
                for (std::size_t i = 1; i < values.size(); ++i)
                    if (!(std::abs(std::abs(values[i] - values[i - 1]) - step) <= step * 1e-9)
                        || !(std::abs(std::abs(at[i] - at[i - 1]) - step * perUnit) <= view.pixel * 1.001))
                        return false;
                return values.size() >= 2;
            };
            QVERIFY(apart(layout.valuesX, layout.atX, layout.stepX, view.PixelsPerUnitX()));
            QVERIFY(apart(layout.valuesY, layout.atY, layout.stepY, view.PixelsPerUnitY()));
        }
    }

    // The same windows rendered with --axes: a window too far out or too fine for the plane
    // fails to set up and is told, status 1; one that sets up is drawn with its axes.
    void axesOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("window");
        QTest::addColumn<int>("status");
        QTest::newRow("y from 1e17") << QStringList{"--y1", "1e17"} << 1;
        QTest::newRow("x from 1e16") << QStringList{"--x1", "1e16", "--x2", "10000000000000020"} << 1;
        QTest::newRow("1e-300 wide") << QStringList{"--x1", "0", "--x2", "1e-300", "--y1", "0"} << 1;
        QTest::newRow("2e300 wide") << QStringList{"--x1", "-1e300", "--x2", "1e300", "--y1", "-1e300"} << 0;
    }

    void axesOnTheCommandLine()
    {
        QFETCH(QStringList, window);
        QFETCH(int, status);
        const QString png = Path(QStringLiteral("axes.png"));
        QFile::remove(png);
        QCOMPARE(Run(window + QStringList{"--axes", "--png", png}), status);
        QCOMPARE(QFileInfo::exists(png), status == 0);
        if (status != 0)
            return;
        // The axes' ink through the middle of the picture, where the origin is.
        const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int x = 0; x < picture.width(); ++x)
            ink += picture.pixelColor(x, 275) == AidStyle::Ink() || picture.pixelColor(x, 274) == AidStyle::Ink();
        QVERIFY2(ink > 400, qPrintable(QString::number(ink)));
    }

    // A "Setting" that fails takes the explanation with the plane: the window, the picture
    // taken, the SVG and the screen reader no longer show the scene before it, nor the new
    // values on its segment. A "Setting" that succeeds brings it back.
    void explanationGoesWithAFailedSetting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("keep");
        QTest::newRow("R = 1e10") << "EditR0" << "1e10" << false;
        QTest::newRow("R = 1e10, traces kept") << "EditR0" << "1e10" << true;
        QTest::newRow("x from 5 to 5") << "EditX2" << "-20" << false;
    }

    void explanationGoesWithAFailedSetting()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, keep);
        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        aids->KeepTracesAction->setChecked(keep);
        Setting();
        RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());
        const auto readout = [] { return Draw2D->OverlayHost()->findChild<TReadoutAccess *>(); };
        QVERIFY(Highlighted(Shown(Draw2D)) > 100);
        QVERIFY(readout()->isVisible());

        const QString old = panel->findChild<QLineEdit *>(field)->text();
        panel->findChild<QLineEdit *>(field)->setText(value);
        if (field == QLatin1String("EditX2"))
            panel->EditX1->setText(value);
        Setting();
        QCOMPARE(reports.size(), 1);
        QVERIFY(!ExplanationOf(ViewNow(aids)).shown);
        QCOMPARE(Highlighted(Shown(Draw2D)), 0);
        QCOMPARE(Highlighted(Draw2D->PictureTaken().convertToFormat(QImage::Format_RGB32)), 0);
        QVERIFY(!readout()->isVisible());
        const QString svg = QString::fromUtf8(DrawingSvg(aids));
        QVERIFY(!svg.contains(QChar(0x03C6)));
        QVERIFY(!svg.contains(AidStyle::Highlight().name()));

        panel->findChild<QLineEdit *>(field)->setText(old);
        panel->EditX1->setText(QStringLiteral("-20"));
        panel->EditX2->setText(QStringLiteral("20"));
        Setting();
        QCOMPARE(reports.size(), 1);
        QVERIFY(ExplanationOf(ViewNow(aids)).shown);
        QVERIFY(readout()->isVisible());
        QVERIFY(QString::fromUtf8(DrawingSvg(aids)).contains(QChar(0x03C6)));
    }

    // Without a window the explanation is worked out for the pictures written, not at every
    // frame: nothing is laid over the plane while the frames are drawn, and the files have it.
    void explanationOnlyForPicturesWritten()
    {
        aids->ExplainAction->setChecked(true);
        TRenderJob job;
        job.png = Path(QStringLiteral("e.png"));
        job.svg = Path(QStringLiteral("e.svg"));
        int frames = 0, overlaid = 0;
        job.progress = [&](qint64, bool finished) {
            if (!finished) {
                ++frames;
                overlaid += Draw2D->HasOverlay();
            }
        };
        QCOMPARE(RenderHeadless(*panel, aids, job), 0);
        QCOMPARE(frames, 1 + 121);
        QCOMPARE(overlaid, 0);
        QFile svg(job.svg);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(svg.readAll()).contains(QString(QChar(0x03C6)) + QStringLiteral(" = 360.0")));
        QVERIFY(Highlighted(QImage(job.png).convertToFormat(QImage::Format_RGB32)) > 100);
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

    // Between two frames a roll repaints only what ExplanationChanges names: every pixel in
    // which the explanation drawn for one frame differs from the one drawn for the other lies
    // in those areas. The scenes are the closed form's, some frames apart so that the arc's
    // end moves well past the ring about the contact point, and across φ = ±π and a full turn.
    void changesHoldWhatDiffers_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("halfWorld");   // the world window, −w to w
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("from");        // φ of the first frame
        QTest::addColumn<double>("to");          // and of the second

        QTest::newRow("start") << 550 << 20.0 << 3.0 << 0.0 << 0.3;
        QTest::newRow("arc grows") << 550 << 20.0 << 3.0 << 1.0 << 2.5;
        QTest::newRow("past pi") << 1080 << 20.0 << 3.0 << 3.0 << 3.4;
        QTest::newRow("past a turn") << 1080 << 20.0 << 3.0 << 6.1 << 6.6;
        QTest::newRow("backwards") << 550 << 20.0 << 3.0 << -1.0 << -1.5;
        QTest::newRow("zoomed in") << 550 << 4.0 << 3.0 << 0.5 << 0.7;
        QTest::newRow("large circle") << 2160 << 20.0 << 12.0 << 0.4 << 0.9;
    }
    void changesHoldWhatDiffers()
    {
        QFETCH(int, side);
        QFETCH(double, halfWorld);
        QFETCH(double, R);
        QFETCH(double, from);
        QFETCH(double, to);
        TAidView view;
        view.shown = QRectF(-0.5, -0.5, side, side);
        const double k = (side - 1) / (2 * halfWorld);
        view.world = TWorldMapping{k, k, (side - 1) / 2.0, (side - 1) / 2.0};
        view.explain = true;
        const double L = 9.42;
        const auto sceneAt = [&](double phi) {
            // The segment tangent at R(cos φ, sin φ), its first end on the involute.
            TAidScene s;
            s.ready = true;
            s.radius = R;
            s.turn = phi;
            s.rolled = R * phi;
            const QPointF c(R * std::cos(phi), R * std::sin(phi)), t(std::sin(phi), -std::cos(phi));
            s.pen = c + R * phi * t;
            s.lineStart = s.pen;
            s.lineEnd = s.pen - 2 * L * t;
            return s;
        };
        const auto drawn = [&](const TAidView &v, const TExplanation &e) {
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawAidsOver(painter, v, e, TLegend());
            return image;
        };
        TAidView first = view, second = view;
        first.scene = sceneAt(from);
        second.scene = sceneAt(to);
        const TExplanation was = ExplanationOf(first), is = ExplanationOf(second, was);
        QVERIFY(was.shown && is.shown);
        TGlyphMasks glyphs;
        const QList<QRectF> areas = ExplanationChanges(second, was, is, glyphs);
        QRegion marked;
        for (const QRectF &area : areas)
            marked += area.toAlignedRect();
        const QImage a = drawn(first, was), b = drawn(second, is);
        int differ = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    ++differ;
                    QVERIFY2(marked.contains(QPoint(x, y)), qPrintable(QStringLiteral("(%1, %2) differs, unmarked").arg(x).arg(y)));
                }
        QVERIFY(differ > 0);
        // And little else: not the whole arc at every frame.
        qint64 area = 0;
        for (const QRect &r : marked)
            area += qint64(r.width()) * r.height();
        QVERIFY2(double(area) < 0.25 * side * side, qPrintable(QString::number(area)));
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

    // A repaint of part of the plane draws only what shows there of the aids' shapes, and
    // what it draws there is, pixel for pixel, what drawing them whole gives: along a long
    // arc, about its two ends come full circle, at sharp turns, for the readout's box and
    // its text.
    void shapesDrawnInPart_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<QRegion>("shown");
        QPolygonF arc, circle, zigzag;
        for (int i = 0; i <= 90; ++i)
            arc << QPointF(100 + 70 * std::cos(i * 0.05), 100 + 70 * std::sin(i * 0.05));
        // Its last point its first, as the rolled arc once the segment has gone round.
        for (int i = 0; i < 64; ++i)
            circle << QPointF(100.3 + 60 * std::cos(i * 2 * std::numbers::pi / 64), 99.7 + 60 * std::sin(i * 2 * std::numbers::pi / 64));
        circle << circle.first();
        for (int i = 0; i < 12; ++i)
            zigzag << QPointF(20 + 14 * i, i % 2 ? 40 : 160);
        const QRegion ends = QRegion(160, 90, 14, 14) + QRegion(150, 110, 12, 8);
        QTest::newRow("arc, about one end") << arc << QRegion(162, 92, 12, 20);
        QTest::newRow("arc, at places along it") << arc << (QRegion(40, 120, 30, 30) + QRegion(120, 160, 20, 14) + QRegion(100, 30, 8, 8));
        QTest::newRow("full circle, where it closes") << circle << ends;
        QTest::newRow("full circle, about the close and across") << circle << (ends + QRegion(30, 90, 20, 20));
        QTest::newRow("sharp turns") << zigzag << (QRegion(40, 30, 20, 20) + QRegion(60, 150, 30, 20) + QRegion(100, 90, 10, 10));
        QTest::newRow("inside the box") << arc << (QRegion(60, 80, 40, 20) + QRegion(100, 110, 30, 12));
        QTest::newRow("the box's corner and edge") << arc << (QRegion(18, 58, 8, 8) + QRegion(90, 126, 30, 8));
        QTest::newRow("text, its last figures") << arc << (QRegion(75, 172, 9, 24) + QRegion(101, 170, 30, 30));
    }
    void shapesDrawnInPart()
    {
        QFETCH(QPolygonF, line);
        QFETCH(QRegion, shown);
        const auto drawn = [&](const QRegion &clip) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(QColor(200, 220, 240));
            QPainter painter(&image);
            if (!clip.isEmpty())
                painter.setClipRegion(clip);
            TPainterCanvas canvas(painter, QRectF(image.rect()));
            canvas.Polyline(line, AidStyle::Highlight(), 3.5);
            canvas.Box(QRectF(20.4, 60.3, 150.2, 70.6), 3, AidStyle::Backing(), AidStyle::Frame(), 1);
            QFont font;
            font.setPixelSize(15);
            canvas.Text(QPointF(10.3, 190.6), QStringLiteral("R") + QChar(0x00B7) + QChar(0x03C6) + QStringLiteral(" = 3.142, fijW"),
                        AidStyle::Ink(), font);
            return image;
        };
        const QImage whole = drawn(QRegion()), part = drawn(shown);
        int differ = 0, inked = 0;
        for (const QRect &r : shown)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    differ += whole.pixel(x, y) != part.pixel(x, y);
                    inked += whole.pixel(x, y) != qRgb(200, 220, 240);
                }
        QVERIFY(inked > 0);
        QCOMPARE(differ, 0);
    }

    // The strokes written into the pixels cover each pixel as much as the ideal shape does,
    // counted at 8 × 8 points in the pixel: a polyline is its segments' rectangles and a
    // disc at each corner, a ring the points within half its width of its circle.
    void strokesCoverTheShape_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("radius");   // > 0: a ring about the line's first point
        QPolygonF arc, closed;
        for (int i = 0; i <= 40; ++i)
            arc << QPointF(50.2 + 30 * std::cos(i * 0.1), 50.7 + 30 * std::sin(i * 0.1));
        for (int i = 0; i < 48; ++i)
            closed << QPointF(50.3 + 40 * std::cos(i * std::numbers::pi / 24), 49.6 + 40 * std::sin(i * std::numbers::pi / 24));
        closed << closed.first();
        QTest::newRow("along the rows") << QPolygonF({QPointF(10.3, 20.5), QPointF(80.6, 20.5)}) << 3.0 << 0.0;
        QTest::newRow("between rows") << QPolygonF({QPointF(10, 20), QPointF(80, 20)}) << 1.0 << 0.0;
        QTest::newRow("down a column") << QPolygonF({QPointF(30.25, 5.5), QPointF(30.25, 90.2)}) << 1.5 << 0.0;
        // Its ends' bounds on a row lie far beyond any pixel.
        QTest::newRow("a hair off a column") << QPolygonF({QPointF(60.5, 5.5), QPointF(60.5 + 1e-13, 90.2)}) << 3.0 << 0.0;
        QTest::newRow("at 30 degrees") << QPolygonF({QPointF(10.1, 10.2), QPointF(80.1, 50.6)}) << 3.0 << 0.0;
        QTest::newRow("at 45 degrees") << QPolygonF({QPointF(10.5, 10.5), QPointF(80.5, 80.5)}) << 3.0 << 0.0;
        QTest::newRow("steep, thin") << QPolygonF({QPointF(40.3, 4.1), QPointF(47.9, 93.4)}) << 1.0 << 0.0;
        QTest::newRow("short") << QPolygonF({QPointF(40.3, 40.1), QPointF(41.1, 40.6)}) << 3.0 << 0.0;
        QTest::newRow("arc") << arc << 3.0 << 0.0;
        QTest::newRow("closed") << closed << 3.0 << 0.0;
        QTest::newRow("a turn") << QPolygonF({QPointF(10, 80), QPointF(50.5, 50.3), QPointF(90, 40.2)}) << 4.0 << 0.0;
        QTest::newRow("ring") << QPolygonF({QPointF(50.4, 50.8)}) << 1.5 << 4.0;
        QTest::newRow("wide ring") << QPolygonF({QPointF(50.5, 50.5)}) << 3.0 << 30.0;
    }
    void strokesCoverTheShape()
    {
        QFETCH(QPolygonF, line);
        QFETCH(double, width);
        QFETCH(double, radius);
        const QImage ours = Stroked(QSize(100, 100), line, width, radius);

        const double half = width / 2;
        const bool closed = line.size() > 2 && line.first() == line.last();
        const auto inside = [&](QPointF p) {
            if (radius > 0)
                return std::abs(QLineF(line.first(), p).length() - radius) <= half;
            for (qsizetype i = 0; i + 1 < line.size(); ++i) {
                const QPointF a = line[i], d = line[i + 1] - a;
                const double length = std::hypot(d.x(), d.y());
                const double along = QPointF::dotProduct(p - a, d) / length;
                const double across = std::abs((p - a).x() * d.y() - (p - a).y() * d.x()) / length;
                if (across <= half && along >= 0 && along <= length)
                    return true;
                const bool corner = i + 1 < line.size() - 1 || closed;
                if (corner && QLineF(line[i + 1], p).length() <= half)
                    return true;
            }
            return false;
        };
        const double by = radius + width + 2;
        const QRect near = line.boundingRect().adjusted(-by, -by, by, by).toAlignedRect() & ours.rect();
        const TAgainstIdeal r = AgainstIdeal(ours, near, inside);
        QCOMPARE(r.stray, 0);
        QVERIFY(r.area > 2);
        QVERIFY2(std::abs(r.drawn - r.area) <= 0.01 * r.area, qPrintable(QStringLiteral("%1 against %2").arg(r.drawn).arg(r.area)));
        QVERIFY2(r.worst <= 0.1, qPrintable(QString::number(r.worst)));
    }

    // Shapes beyond reckoning draw nothing, and never outside the image.
    void strokesOfNoShape_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("radius");
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << QPolygonF({QPointF(10, 10), QPointF(nan, 40)}) << 3.0 << 0.0;
        QTest::newRow("infinite") << QPolygonF({QPointF(-inf, 10), QPointF(inf, 10)}) << 3.0 << 0.0;
        QTest::newRow("far beyond") << QPolygonF({QPointF(-1e300, 1e300), QPointF(1e300, -1e300)}) << 3.0 << 0.0;
        QTest::newRow("one point again") << QPolygonF({QPointF(20, 20), QPointF(20, 20), QPointF(20, 20)}) << 3.0 << 0.0;
        QTest::newRow("no width") << QPolygonF({QPointF(10, 10), QPointF(40, 40)}) << 0.0 << 0.0;
        QTest::newRow("width not a number") << QPolygonF({QPointF(10, 10), QPointF(40, 40)}) << nan << 0.0;
        QTest::newRow("ring about no point") << QPolygonF({QPointF(nan, 20)}) << 1.5 << 4.0;
        QTest::newRow("ring of no radius") << QPolygonF({QPointF(20, 20)}) << 1.5 << -1.0;
        QTest::newRow("ring far beyond") << QPolygonF({QPointF(1e300, 20)}) << 1.5 << 1e300;
    }
    void strokesOfNoShape()
    {
        QFETCH(QPolygonF, line);
        QFETCH(double, width);
        QFETCH(double, radius);
        const QImage image = Stroked(QSize(50, 50), line, width, radius);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    }

    // A box's fill and frame cover each pixel as much as the ideal shape does, counted at 8 × 8
    // points in the pixel: a rounded rectangle is two crossed rectangles and a disc at each
    // corner; its frame lies between the outline grown and shrunk by half the frame's width.
    void boxCoversTheShape_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("frameWidth");   // > 0: the frame alone, with no fill
        QTest::newRow("fill, on whole pixels") << QRectF(10, 10, 60, 40) << 3.0 << 0.0;
        QTest::newRow("fill, between pixels") << QRectF(10.4, 12.7, 50.3, 30.6) << 3.0 << 0.0;
        QTest::newRow("fill, round ends") << QRectF(10.5, 20.25, 70, 12) << 20.0 << 0.0;
        QTest::newRow("fill, square corners") << QRectF(20.3, 30.6, 40, 20.1) << 0.0 << 0.0;
        QTest::newRow("frame") << QRectF(10.4, 12.7, 50.3, 30.6) << 3.0 << 1.0;
        QTest::newRow("wide frame") << QRectF(20, 20, 50, 40) << 6.0 << 3.0;
        QTest::newRow("frame wider than its corners") << QRectF(15.2, 18.9, 60, 30) << 1.0 << 4.0;
    }
    void boxCoversTheShape()
    {
        QFETCH(QRectF, box);
        QFETCH(double, corner);
        QFETCH(double, frameWidth);
        QImage ours(100, 80, QImage::Format_RGB32);
        ours.fill(Qt::white);
        const bool frame = frameWidth > 0;
        FillRoundedBox(ours, QRegion(ours.rect()), box, corner, frame ? QColor(0, 0, 0, 0) : QColor(Qt::black),
                       Qt::black, frameWidth);

        const auto within = [](QPointF p, const QRectF &b, double r) {
            if (b.isEmpty())
                return false;
            r = std::clamp(r, 0.0, std::min(b.width(), b.height()) / 2);
            if (b.adjusted(r, 0, -r, 0).contains(p) || b.adjusted(0, r, 0, -r).contains(p))
                return true;
            for (const QPointF c : {QPointF(b.left() + r, b.top() + r), QPointF(b.right() - r, b.top() + r),
                                    QPointF(b.left() + r, b.bottom() - r), QPointF(b.right() - r, b.bottom() - r)})
                if (QLineF(c, p).length() <= r)
                    return true;
            return false;
        };
        const double half = frameWidth / 2, r = std::min(corner, std::min(box.width(), box.height()) / 2);
        const auto inside = [&](QPointF p) {
            if (!frame)
                return within(p, box, r);
            return within(p, box.adjusted(-half, -half, half, half), r + half)
                && !within(p, box.adjusted(half, half, -half, -half), std::max(r - half, 0.0));
        };
        const TAgainstIdeal got = AgainstIdeal(ours, ours.rect(), inside);
        QVERIFY(got.area > 50);
        QVERIFY2(std::abs(got.drawn - got.area) <= 0.01 * got.area,
                 qPrintable(QStringLiteral("%1 against %2").arg(got.drawn).arg(got.area)));
        QVERIFY2(got.worst <= 0.1, qPrintable(QString::number(got.worst)));
    }

    // A colour put over pixels at every coverage, and a translucent box's inside, blend as
    // "source over" rounded to the nearest level, in every channel over every level.
    void coverageBlendsExactly()
    {
        QImage image(256, 3, QImage::Format_RGB32);
        const auto background = [](int x, int y) { return qRgb(x, 255 - x, (x * 7 + y * 91) % 256); };
        const auto fill = [&] {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 256; ++x)
                    image.setPixel(x, y, background(x, y));
        };
        const auto expected = [](int colour, int was, int a) { return int(std::lround((colour * a + was * (255 - a)) / 255.0)); };

        fill();
        QImage coverage(256, 3, QImage::Format_Alpha8);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x)
                coverage.scanLine(y)[x] = uchar((x + 85 * y) % 256);
        const QColor ink(0, 114, 178);
        const QRect all = image.rect();
        PutCoverage(image, std::span<const QRect>(&all, 1), std::array{TCoverageAt{QPoint(0, 0), &coverage}}, ink);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x) {
                const int a = coverage.constScanLine(y)[x];
                const QRgb was = background(x, y), is = image.pixel(x, y);
                QCOMPARE(qAlpha(is), 255);
                QCOMPARE(qRed(is), expected(ink.red(), qRed(was), a));
                QCOMPARE(qGreen(is), expected(ink.green(), qGreen(was), a));
                QCOMPARE(qBlue(is), expected(ink.blue(), qBlue(was), a));
            }

        fill();
        const QColor backing = AidStyle::Backing();
        FillRoundedBox(image, QRegion(image.rect()), QRectF(-10, -10, 300, 30), 3, backing, AidStyle::Frame(), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x) {
                const QRgb was = background(x, y), is = image.pixel(x, y);
                QCOMPARE(qRed(is), expected(backing.red(), qRed(was), backing.alpha()));
                QCOMPARE(qGreen(is), expected(backing.green(), qGreen(was), backing.alpha()));
                QCOMPARE(qBlue(is), expected(backing.blue(), qBlue(was), backing.alpha()));
            }
    }

    // Text from the glyphs' masks puts as much ink where Qt's own drawing of the same glyphs
    // at the same places does, to within a quarter of a pixel; a repaint of part of it is
    // exactly that part of the whole.
    void glyphsAsQtDrawsThem_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("size");
        const QString text = QStringLiteral("R") + QChar(0x00B7) + QChar(0x03C6) + QStringLiteral(" = 3.142, fijW");
        QTest::newRow("on a whole pixel") << QPointF(10, 30) << 15;
        QTest::newRow("between pixels") << QPointF(10.3, 30.6) << 15;
        QTest::newRow("small") << QPointF(4.85, 20.4) << 9;
        QTest::newRow("large") << QPointF(6.1, 50.5) << 36;
    }
    void glyphsAsQtDrawsThem()
    {
        QFETCH(QPointF, at);
        QFETCH(int, size);
        const QString text = QStringLiteral("R") + QChar(0x00B7) + QChar(0x03C6) + QStringLiteral(" = 3.142, fijW");
        QFont font;
        font.setPixelSize(size);
        const QColor ink(40, 40, 40);
        const auto blank = [] {
            QImage image(420, 70, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        };
        QImage ours = blank();
        TGlyphMasks masks;
        QVERIFY(masks.Draw(ours, QRegion(ours.rect()), at, text, ink, font));

        QImage qt = blank();
        {
            const QRawFont raw = QRawFont::fromFont(font);
            const QList<quint32> glyphs = raw.glyphIndexesForString(text);
            QList<QPointF> positions;
            QPointF pen;
            for (const QPointF advance : raw.advancesForGlyphIndexes(glyphs)) {
                positions << pen;
                pen += advance;
            }
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            QPainter painter(&qt);
            painter.setPen(ink);
            painter.drawGlyphRun(at, run);
        }
        // Ink and its centre, glyph by glyph as the columns between them fall.
        const auto inkOf = [](const QImage &image, int from, int to, double &x, double &y) {
            double sum = 0;
            x = y = 0;
            for (int j = 0; j < image.height(); ++j)
                for (int i = from; i < to; ++i) {
                    const double v = 255 - qRed(image.pixel(i, j));
                    sum += v;
                    x += v * (i + 0.5);
                    y += v * (j + 0.5);
                }
            if (sum > 0) {
                x /= sum;
                y /= sum;
            }
            return sum;
        };
        double ox, oy, qx, qy;
        const double ourInk = inkOf(ours, 0, ours.width(), ox, oy), qtInk = inkOf(qt, 0, qt.width(), qx, qy);
        QVERIFY(qtInk > 0);
        QVERIFY2(std::abs(ourInk - qtInk) <= 0.02 * qtInk, qPrintable(QStringLiteral("%1 against %2").arg(ourInk).arg(qtInk)));
        QVERIFY2(std::abs(ox - qx) <= 0.15 && std::abs(oy - qy) <= 0.15,
                 qPrintable(QStringLiteral("(%1, %2) against (%3, %4)").arg(ox).arg(oy).arg(qx).arg(qy)));

        // Drawn again in part, into what the whole drew elsewhere.
        const QRegion part = QRegion(QRect(int(at.x()) + size, 0, size, 70)) + QRegion(QRect(0, int(at.y()) - 2, 420, 2));
        QImage parted = blank();
        QVERIFY(masks.Draw(parted, part, at, text, ink, font));
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 420; ++x)
                QCOMPARE(parted.pixel(x, y), part.contains(QPoint(x, y)) ? ours.pixel(x, y) : qRgb(255, 255, 255));

        // A character not in the font itself (a pair of surrogates) leaves the drawing to Qt.
        QImage untouched = blank();
        QVERIFY(!masks.Draw(untouched, QRegion(untouched.rect()), at, QStringLiteral("x") + QString::fromUcs4(U"\U0001F600"), ink, font));
        QCOMPARE(untouched, blank());
        // Nor does a place that is not a number or lies far beyond the image draw anything.
        for (const QPointF nowhere : {QPointF(qQNaN(), 30), QPointF(10, qInf()), QPointF(-1e300, 30), QPointF(10, 3e9)})
            QVERIFY(masks.Draw(untouched, QRegion(untouched.rect()), nowhere, text, ink, font));
        QCOMPARE(untouched, blank());
    }

    // Large glyphs at every quarter of a pixel fill more memory than the masks keep: they are
    // let go and drawn again, the same.
    void glyphMasksLetGo()
    {
        QFont font;
        font.setPixelSize(600);
        const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        TGlyphMasks masks;
        // Every glyph's mask is made, whether or not it lands in the image.
        QImage image(900, 800, QImage::Format_RGB32);
        const auto drawn = [&](double x) {
            image.fill(Qt::white);
            if (!masks.Draw(image, QRegion(image.rect()), QPointF(x, 620), text, Qt::black, font))
                return QImage();
            return image.copy();
        };
        const QImage first = drawn(10);
        QVERIFY(!first.isNull());
        QVERIFY(first != QImage(first.size(), first.format()));
        for (const double x : {10.25, 10.5, 10.75, 11.25, 11.5})
            QVERIFY(!drawn(x).isNull());
        QCOMPARE(drawn(10), first);
    }

    // The readout's numbers: rounded from the double's exact value, a typographic minus, and
    // no minus on a number shown as nought.
    void readoutNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        const QString minus(QChar(0x2212));
        QTest::newRow("pi") << 3.14159265358979 << 3 << QStringLiteral("3.142");
        QTest::newRow("negative") << -4.6205 << 3 << minus + QStringLiteral("4.620");   // 4.62049999... exactly
        QTest::newRow("half up") << 0.125 << 2 << QStringLiteral("0.12");              // a tie, to even
        QTest::newRow("degrees") << 57.29577951308232 << 1 << QStringLiteral("57.3");
        QTest::newRow("minus zero") << -0.0 << 1 << QStringLiteral("0.0");
        QTest::newRow("tiny negative") << -0.04 << 1 << QStringLiteral("0.0");
        QTest::newRow("just negative") << -0.05000001 << 1 << minus + QStringLiteral("0.1");
        QTest::newRow("nine figures") << 999999999.9 << 1 << QStringLiteral("999999999.9");
        QTest::newRow("ten figures") << 1e9 << 3 << QStringLiteral("1.000e9");
        QTest::newRow("large") << 1e20 << 3 << QStringLiteral("1.000e20");
        QTest::newRow("2^70, four figures") << -std::ldexp(1.0, 70) << 1 << minus + QStringLiteral("1.181e21");
        QTest::newRow("rounds up a power") << 9.99996e12 << 1 << QStringLiteral("1.000e13");
        QTest::newRow("largest double") << -1.7976931348623157e308 << 3 << minus + QStringLiteral("1.798e308");
    }
    void readoutNumbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(RoundedNumber(value, decimals), text);
    }

    // A font without φ, ° or − would leave gaps in the readout: each sign it lacks is written
    // in letters. The font the readout is drawn in here has them all.
    void readoutSignsTheFontLacks_data()
    {
        QTest::addColumn<QString>("lacks");   // the characters the font has not
        QTest::addColumn<QStringList>("lines");
        const QString minus(QChar(0x2212)), phi(QChar(0x03C6)), degree(QChar(0x00B0)), dot(QChar(0x00B7));
        QTest::newRow("all there") << QString()
            << QStringList{phi + " = " + minus + "57.3" + degree + " = " + minus + "1.000 rad", "R" + dot + phi + " = " + minus + "3.000",
                           "pen (x, y) = (4.621, " + minus + "1.683)"};
        QTest::newRow("no phi") << phi
            << QStringList{"phi = " + minus + "57.3" + degree + " = " + minus + "1.000 rad", "R" + dot + "phi = " + minus + "3.000",
                           "pen (x, y) = (4.621, " + minus + "1.683)"};
        QTest::newRow("no degree, no minus") << degree + minus
            << QStringList{phi + " = -57.3 deg = -1.000 rad", "R" + dot + phi + " = -3.000", "pen (x, y) = (4.621, -1.683)"};
    }
    void readoutSignsTheFontLacks()
    {
        QFETCH(QString, lacks);
        QFETCH(QStringList, lines);
        TAidScene scene;
        scene.ready = true;
        scene.radius = 3;
        scene.turn = -1;
        scene.rolled = -3;
        scene.pen = scene.exactPen = QPointF(4.6205000001, -1.683);
        const TReadoutSigns signs = SignsIn([&lacks](char32_t c) { return !lacks.contains(QChar(char16_t(c))); });
        QCOMPARE(ReadoutLines(scene, signs), lines);
        aids->ExplainAction->setChecked(true);
        Setting();
        const TExplanation shown = ExplanationOf(ViewNow(aids));
        QVERIFY(shown.shown);
        QCOMPARE(ReadoutSigns(shown.font), TReadoutSigns());
    }

    // However large the angle (a circle of R = 1e-300 turns by 1.9e301 radians) or the pen's
    // place, each of the readout's lines stays as short as a lesson's.
    void readoutStaysNarrow_data()
    {
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("rolled");
        QTest::addColumn<QPointF>("pen");
        QTest::newRow("a lesson") << 6.28 << 18.84 << QPointF(3.0, -18.84);
        QTest::newRow("R = 1e-300") << 1.88e301 << 18.84 << QPointF(-12.5, 14.1);
        QTest::newRow("far out") << -1e300 << -1e308 << QPointF(-1.7e308, 1e200);
    }
    void readoutStaysNarrow()
    {
        QFETCH(double, turn);
        QFETCH(double, rolled);
        QFETCH(QPointF, pen);
        TAidScene scene;
        scene.ready = true;
        scene.radius = 1;
        scene.turn = turn;
        scene.rolled = rolled;
        scene.pen = scene.exactPen = pen;
        for (const QString &line : ReadoutLines(scene))
            QVERIFY2(line.size() <= 64, qPrintable(line));
        QVERIFY(ReadoutSpoken(scene).size() <= 200);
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
        // The window shows the bitmap with the legend over it.
        const QImage window = Shown(Draw2D);
        QCOMPARE(Mismatch(window, Draw2D->PictureTaken()), QString());
        const QImage shown = Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32);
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
        // P = 0 (the set-up before the lesson rolled again, one scene with it) and P = 0.5;
        // P = 1 is the current scene.
        QCOMPARE(aids->KeptScenes().size(), std::size_t(2));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(svg.contains("stroke=\"" + KeptTraceColour(i).name().toLatin1() + "\""), qPrintable(KeptTraceColour(i).name()));
        QCOMPARE(svg.count("<ellipse"), 3);
        // The kept scenes' frames carry their own pen arms: P·R from the first end.
        for (std::size_t i = 0; i < 2; ++i) {
            const TRGB trace = aids->KeptScenes()[i].trace;
            QCOMPARE(aids->KeptScenes()[i].penFactor, Ps[i]);
            QCOMPARE(QColor(trace.R, trace.G, trace.B), KeptTraceColour(int(i)));
        }

        // Off: nothing changes until "Setting", which clears as always, back to dark green.
        aids->KeepTracesAction->setChecked(false);
        QCOMPARE(Mismatch(Shown(Draw2D), window), QString());
        Setting();
        RollByHand(panel, [](int) {});
        const QImage cleared = Shown(Draw2D);
        QVERIFY(TraceOnPath(cleared, TraceColour(0), 3, 3).isEmpty());
        QVERIFY(TraceOnPath(cleared, TraceColour(1), 3, 0).startsWith(QStringLiteral("only 0 pixels")));
        QVERIFY(TraceOnPath(cleared, TraceColour(2), 3, 0).startsWith(QStringLiteral("only 0 pixels")));
        QVERIFY(aids->KeptScenes().empty());
    }

    // The kept traces' palette: the plane's dark green first, every colour at least 3:1
    // against white, and the colours apart from each other, and from the circle's red, the
    // segment's green and the highlight's blue, for each kind of colour vision.
    void tracePalette()
    {
        QCOMPARE(KeptTraceColour(0), QColor(0, 100, 0));
        QVERIFY(KeptTraceColours() >= 8);
        const QColor others[] = {QColor(255, 0, 0), QColor(0, 200, 0), AidStyle::Highlight()};
        for (int i = 0; i < KeptTraceColours(); ++i) {
            const QColor c = KeptTraceColour(i);
            QVERIFY2(Contrast(c, Qt::white) >= 3, qPrintable(QStringLiteral("%1: %2:1").arg(c.name()).arg(Contrast(c, Qt::white))));
            for (const TVision &vision : {Normal, Protan, Deutan, Tritan}) {
                for (int j = i + 1; j < KeptTraceColours(); ++j)
                    QVERIFY2(SeenApart(c, KeptTraceColour(j), vision) >= 15,
                             qPrintable(c.name() + QLatin1Char(' ') + KeptTraceColour(j).name()));
                // The design's own dark green and red are what they are.
                for (const QColor &other : others)
                    QVERIFY2(i == 0 || SeenApart(c, other, vision) >= 15, qPrintable(c.name() + QLatin1Char(' ') + other.name()));
            }
        }
    }

    // However many traces are kept (--keep-traces with a -P for each), the legend stays on
    // the picture: the entries that fit, and a last line saying how many more there are.
    void legendFitsThePicture_data()
    {
        QTest::addColumn<int>("scenes");
        QTest::newRow("3") << 3;
        QTest::newRow("60") << 60;
        QTest::newRow("300") << 300;
    }
    void legendFitsThePicture()
    {
        QFETCH(int, scenes);
        Setting();
        TAidView view = ViewNow(aids);
        for (int i = 0; i < scenes; ++i)
            view.legend << TLegendEntry{KeptTraceColour(i), 3, 9.42, i / 10.0};
        const TLegend legend = LegendOf(view, QRectF());
        QVERIFY(view.shown.contains(legend.box));
        // What is drawn: each entry's text that fits, then how many more.
        struct TTexts final : TAidCanvas
        {
            QStringList texts;
            void Line(QPointF, QPointF, const QColor &, double) override {}
            void Polyline(const QPolygonF &, const QColor &, double) override {}
            void Circle(QPointF, double, const QColor &, double) override {}
            void Box(const QRectF &, double, const QColor &, const QColor &, double) override {}
            void Text(QPointF, const QString &text, const QColor &, const QFont &) override { texts << text; }
        } drawn;
        DrawLegend(drawn, view, legend);
        QVERIFY(!drawn.texts.isEmpty());
        // The scenes share R and L: the title says them once, and each entry its P.
        QCOMPARE(drawn.texts.takeFirst(), QStringLiteral("R = 3, L = 9.42"));
        const qsizetype entries = drawn.texts.size() - (drawn.texts.size() < scenes ? 1 : 0);
        for (qsizetype i = 0; i < entries; ++i)
            QCOMPARE(drawn.texts[i], LegendWords(view.legend).lines[i]);
        if (entries < scenes)
            QCOMPARE(drawn.texts.constLast(), QStringLiteral("+ %1 more").arg(scenes - entries));
        QCOMPARE(entries == scenes, scenes == 3);
    }

    // Keeping traces turned on after a roll: the trace drawn before stays dark green and the
    // next takes the palette's next colour. The legend names both, each in its colour with its
    // R, L and P, in a corner of the window and of the copy, clear of the readout; the CSV
    // holds both paths, each row with its scene, every point on its scene's closed form.
    void legendAndCsvOfKeptScenes()
    {
        aids->ExplainAction->setChecked(true);
        Setting();
        RollByHand(panel, [](int) {});
        aids->KeepTracesAction->setChecked(true);
        panel->EditP->setText(QStringLiteral("1"));
        Setting();
        RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());

        const TAidView view = ViewNow(aids);
        QCOMPARE(view.legend.size(), 2);
        QCOMPARE(view.legend[0].colour, QColor(0, 100, 0));
        QCOMPARE(view.legend[1].colour, KeptTraceColour(1));
        QCOMPARE(LegendText(view.legend[0]), QStringLiteral("R = 3, L = 9.42, P = 0"));
        QCOMPARE(LegendText(view.legend[1]), QStringLiteral("R = 3, L = 9.42, P = 1"));
        const QImage shown = Shown(Draw2D);
        const QImage bitmap = Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(TraceOnPath(bitmap, TraceColour(0), 3, 0, {TraceColour(1)}), QString());
        QCOMPARE(TraceOnPath(bitmap, TraceColour(1), 3, 3), QString());

        const QRectF readout = ReadoutBox(view);
        const TLegend legend = LegendOf(view, readout);
        QVERIFY(!legend.box.isEmpty() && !legend.box.intersects(readout));
        QVERIFY(view.shown.contains(legend.box));
        // In a corner: against two of the picture's sides.
        const double m = 8 * view.Scale() + 0.5;
        QVERIFY(std::abs(legend.box.left() - view.shown.left()) <= m || std::abs(view.shown.right() - legend.box.right()) <= m);
        QVERIFY(std::abs(legend.box.top() - view.shown.top()) <= m || std::abs(view.shown.bottom() - legend.box.bottom()) <= m);
        const QRect onWindow = legend.box.translated(OnWindow(QPointF(0, 0))).toAlignedRect();
        const QImage copy = Draw2D->PictureTaken();
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(PixelsNear(shown, onWindow, view.legend[i].colour) >= 20, qPrintable(QString::number(i)));
            QVERIFY2(PixelsNear(copy, legend.box.toAlignedRect(), view.legend[i].colour) >= 20, qPrintable(QString::number(i)));
        }
        // The SVG has it as a group of its own.
        QVERIFY(DrawingSvg(aids).contains("<g id=\"legend\">"));

        const QList<QList<QByteArray>> rows = CsvRows(PenPathCsv(aids));
        QCOMPARE(rows.value(0), (QList<QByteArray>{"scene", "R", "L", "P", "point", "x", "y"}));
        int counts[2] = {0, 0};
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QList<QByteArray> &row = rows[r];
            QCOMPARE(row.size(), 7);
            const int scene = row[0].toInt();
            QVERIFY(scene == 1 || scene == 2);
            QCOMPARE(row[1], QByteArray("3"));
            QCOMPARE(row[2], QByteArray("9.42"));
            QCOMPARE(row[3], scene == 1 ? QByteArray("0") : QByteArray("1"));
            const QPointF pen = PenAt(3, 3 * row[3].toDouble(), row[4].toInt() * (Pi / 20) / 3);
            QVERIFY2(std::abs(row[5].toDouble() - pen.x()) < 1e-9 && std::abs(row[6].toDouble() - pen.y()) < 1e-9,
                     rows[r].join(',').constData());
            QCOMPARE(row[4].toInt(), counts[scene - 1]++);
        }
        QCOMPARE(counts[0], 121);
        QCOMPARE(counts[1], 121);
    }

    // The legend says what differs between the scenes kept: what they share once, in its
    // title, and the rest on each scene's line; drawn, the title is there too.
    void legendSaysWhatDiffers_data()
    {
        QTest::addColumn<QList<QList<double>>>("scenes");   // R, L, P of each
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        const QString minus(QChar(0x2212));
        QTest::newRow("pens") << QList<QList<double>>{{3, 9.42, 0}, {3, 9.42, 0.5}, {3, 9.42, -0.5}} << "R = 3, L = 9.42"
                              << QStringList{"P = 0", "P = 0.5", "P = " + minus + "0.5"};
        QTest::newRow("radii") << QList<QList<double>>{{1, 9.42, 0}, {2, 9.42, 0}} << "L = 9.42, P = 0"
                               << QStringList{"R = 1", "R = 2"};
        QTest::newRow("two differ") << QList<QList<double>>{{1, 5, 0}, {2, 6, 0}} << "P = 0"
                                    << QStringList{"R = 1, L = 5", "R = 2, L = 6"};
        QTest::newRow("nothing shared") << QList<QList<double>>{{1, 5, 0}, {2, 6, 1}} << ""
                                        << QStringList{"R = 1, L = 5, P = 0", "R = 2, L = 6, P = 1"};
        QTest::newRow("all shared") << QList<QList<double>>{{3, 9.42, 0}, {3, 9.42, 0}} << ""
                                    << QStringList{"R = 3, L = 9.42, P = 0", "R = 3, L = 9.42, P = 0"};
        QTest::newRow("one") << QList<QList<double>>{{3, 9.42, 1}} << "" << QStringList{"R = 3, L = 9.42, P = 1"};
    }
    void legendSaysWhatDiffers()
    {
        QFETCH(QList<QList<double>>, scenes);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QList<TLegendEntry> entries;
        for (const QList<double> &v : scenes)
            entries << TLegendEntry{Qt::black, v[0], v[1], v[2]};
        const TLegendWords words = LegendWords(entries);
        QCOMPARE(words.title, title);
        QCOMPARE(words.lines, lines);
    }

    void legendTitleIsDrawn()
    {
        aids->KeepTracesAction->setChecked(true);
        for (const char *P : {"0", "0.5", "1"}) {
            panel->EditP->setText(QString::fromLatin1(P));
            Setting();
            RollByHand(panel, [](int) {});
        }
        const TAidView view = ViewNow(aids);
        const TLegend legend = LegendOf(view, ReadoutBox(view));
        QCOMPARE(legend.title, QStringLiteral("R = 3, L = 9.42"));
        QCOMPARE(legend.lines, (QStringList{"P = 0", "P = 0.5", "P = 1"}));
        QVERIFY(DrawingSvg(aids).contains("R = 3, L = 9.42"));
        if (!StandInFonts().isEmpty())
            QSKIP(qPrintable(StandInFonts()));
        // The title's ink is in the box, above the first swatch: dark pixels of the text there,
        // where the box is otherwise pale.
        const QImage shown = Shown(Draw2D);
        const QRectF titleRow(legend.box.left(), legend.box.top(), legend.box.width(), legend.swatches[0].y() - legend.box.top() - 4);
        const QRect onWindow = titleRow.translated(OnWindow(QPointF(0, 0))).toAlignedRect().adjusted(2, 2, -2, 0);
        int dark = 0;
        for (int y = onWindow.top(); y <= onWindow.bottom(); ++y)
            for (int x = onWindow.left(); x <= onWindow.right(); ++x)
                dark += std::max({qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)), qBlue(shown.pixel(x, y))}) < 160;
        QVERIFY2(dark >= 20, qPrintable(QString::number(dark)));
    }

    // A scene rolled again with traces kept is not kept twice: its roll draws over its own
    // trace in its own colour, the legend names it once, and the path's rows come once; the
    // plane shows what one roll of it shows. A scene that differs is kept beside it.
    void keptSceneIsNotKeptTwice()
    {
        aids->KeepTracesAction->setChecked(true);
        Setting();
        RollByHand(panel, [](int) {});
        const QImage once = Draw2D->Bitmap().copy();
        for (int again = 0; again < 2; ++again) {
            Setting();
            RollByHand(panel, [](int) {});
        }
        QVERIFY(reports.isEmpty());
        QCOMPARE(aids->KeptScenes().size(), std::size_t(1));
        QCOMPARE(aids->KeptSceneRepeated(), 0);
        QCOMPARE(Draw2D->Bitmap(), once);
        QCOMPARE(ViewNow(aids).legend.size(), 1);   // one entry, as for one scene kept
        const QList<QList<QByteArray>> rows = CsvRows(PenPathCsv(aids));
        QCOMPARE(rows.size(), 1 + 121);
        QVERIFY(std::all_of(rows.cbegin() + 1, rows.cend(), [](const QList<QByteArray> &row) { return row[0] == "1"; }));

        panel->EditP->setText(QStringLiteral("1"));
        Setting();
        RollByHand(panel, [](int) {});
        QCOMPARE(aids->KeptScenes().size(), std::size_t(1));
        QCOMPARE(aids->KeptSceneRepeated(), -1);
        QCOMPARE(ViewNow(aids).legend.size(), 2);
        // And the first once more: the legend still names two scenes, the CSV has two.
        panel->EditP->setText(QStringLiteral("0"));
        Setting();
        RollByHand(panel, [](int) {});
        QCOMPARE(aids->KeptScenes().size(), std::size_t(2));
        QCOMPARE(aids->KeptSceneRepeated(), 0);
        QCOMPARE(ViewNow(aids).legend.size(), 2);
        QCOMPARE(CsvRows(PenPathCsv(aids)).size(), 1 + 2 * 121);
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
        // The window shows it with the legend over it.
        QTRY_COMPARE(Mismatch(Shown(Draw2D).copy(Draw2D->PictureRect()), Draw2D->PictureTaken()), QString());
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

    // The GIF carries the aids asked for, frame by frame, and its last picture is the PNG's,
    // each pixel the palette's nearest to the PNG's colour; the GIF without them differs.
    void gifCarriesTheAids()
    {
        const QString gifPath = Path(QStringLiteral("aids.gif")), pngPath = Path(QStringLiteral("aids.png"));
        QCOMPARE(Run({QStringLiteral("--axes"), QStringLiteral("--explain"), QStringLiteral("--keep-traces"),
                      QStringLiteral("-P"), QStringLiteral("0"), QStringLiteral("-P"), QStringLiteral("1"),
                      QStringLiteral("--png"), pngPath, QStringLiteral("--gif"), gifPath}),
                 0);
        QCOMPARE(Run({QStringLiteral("--keep-traces"), QStringLiteral("-P"), QStringLiteral("0"), QStringLiteral("-P"),
                      QStringLiteral("1"), QStringLiteral("--gif"), Path(QStringLiteral("plain.gif"))}),
                 0);
        QFile plain(Path(QStringLiteral("plain.gif"))), withAids(gifPath);
        QVERIFY(plain.open(QIODevice::ReadOnly) && withAids.open(QIODevice::ReadOnly));
        QVERIFY(plain.readAll() != withAids.readAll());

        const QImage png = QImage(pngPath).convertToFormat(QImage::Format_RGB32);
        QImageReader reader(gifPath, "gif");
        QImage frame;
        int frames = 0, explained = 0;
        while (reader.read(&frame)) {
            ++frames;
            // The highlight of the explanation shows in every frame once the roll has begun.
            explained += PixelsNear(frame.convertToFormat(QImage::Format_RGB32), frame.rect(), AidStyle::Highlight()) > 20;
        }
        QVERIFY(frames > 240);
        QVERIFY2(explained >= frames - 2, qPrintable(QStringLiteral("%1 of %2").arg(explained).arg(frames)));
        const QImage last = frame.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(last.size(), png.size());
        const QList<QRgb> palette = GifColours(true, true);
        const auto distance = [](QRgb a, QRgb b) {
            const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
            return dr * dr + dg * dg + db * db;
        };
        int inexact = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const QRgb want = png.pixel(x, y) | 0xff000000, got = last.pixel(x, y) | 0xff000000;
                int nearest = INT_MAX;
                for (QRgb c : palette)
                    nearest = std::min(nearest, distance(c | 0xff000000, want));
                inexact += nearest > 0;
                QVERIFY2(palette.contains(got & 0xffffff) || palette.contains(got),
                         qPrintable(QStringLiteral("(%1, %2) not a palette colour").arg(x).arg(y)));
                QVERIFY2(distance(got, want) == nearest,
                         qPrintable(QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(got, 0, 16).arg(want, 0, 16)));
            }
        // The aids' antialiased edges: a small part of the picture.
        QVERIFY2(inexact < png.width() * png.height() / 20, qPrintable(QString::number(inexact)));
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
        // The legend's box, where the same scenes put it here, is left out of the traces'
        // pixels: its swatches are in their colours.
        // (Rendered, so that the fields start from the first scene's values, as there.)
        const TCommandLine same = ParseCommandLine({QStringLiteral("involute"), QStringLiteral("--keep-traces"),
                                                    QStringLiteral("-P"), QStringLiteral("0"), QStringLiteral("-P"),
                                                    QStringLiteral("0.5"), QStringLiteral("-P"), QStringLiteral("1"),
                                                    QStringLiteral("--csv"), Path(QStringLiteral("same.csv"))});
        panel->EditR0->setText(QStringLiteral("3"));   // as the program starts
        QCOMPARE(FillPanel(*panel, *aids, same), QString());
        QCOMPARE(RenderHeadless(*panel, aids, same.job), 0);
        const QRect legend = LegendOf(aids->ViewOfPixels(), QRectF()).box.toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY(!legend.isEmpty());
        QImage png(Path(QStringLiteral("k.png")));
        png = png.convertToFormat(QImage::Format_RGB32);
        QImageReader gif(Path(QStringLiteral("k.gif")), "gif");
        QImage lastFrame;
        for (int i = 0; i < gif.imageCount(); ++i)
            QVERIFY(gif.read(&lastFrame));
        lastFrame = lastFrame.convertToFormat(QImage::Format_RGB32);
        QVERIFY(PixelsNear(png, legend, KeptTraceColour(2)) > 20 && PixelsNear(lastFrame, legend, KeptTraceColour(2)) > 20);
        for (QImage *image : {&png, &lastFrame}) {
            QPainter blank(image);
            blank.fillRect(legend, Qt::white);
        }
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
        QVERIFY(drawing.contains("<g id=\"legend\">") && !drawing.contains("<g id=\"axes\">")
                && !drawing.contains("<g id=\"explain\">"));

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
