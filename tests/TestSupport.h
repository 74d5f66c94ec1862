#pragma once

// Small helpers shared by the test suites.

#include "ControlPanel.h"
#include "FaultReport.h"
#include "FloatFault.h"
#include "HomTypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QScreen>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#ifdef INVOLUTE_SVG_RENDERER
#include <QSvgRenderer>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// The colour of one pixel of the plane's bitmap, read from its bytes.
inline TRGB At(const QImage &image, int x, int y)
{
    const uchar *p = image.constScanLine(y) + 3 * x;
    return TRGB{p[2], p[1], p[0]};
}

// The message of the floating-point fault f raises, or "no fault".
inline QString FaultOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TFloatFault &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no fault");
}

// What a window shows, read back from the screen once its pending paints have run: under
// offscreen the window's backing store, under a real X server the server's own pixels. Only
// the paint requests are delivered, so nothing else (a timer, a click) runs meanwhile.
inline QImage Shown(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where what the window shows differs from the picture it should show at its top left, as
// "N pixels differ, the first at (x, y)", or empty when it shows exactly the picture.
inline QString Mismatch(const QImage &shown, const QImage &picture)
{
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    if (shown.width() < expected.width() || shown.height() < expected.height())
        return QStringLiteral("the window shows only %1 x %2").arg(shown.width()).arg(shown.height());
    long differ = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if ((s[x] & 0xffffff) != (e[x] & 0xffffff) && differ++ == 0)
                first = QPoint(x, y);
    }
    if (differ == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(differ).arg(first.x()).arg(first.y());
}

// The bitmap as a view enlarged by a whole number shows it: each pixel an n × n square.
inline QImage Enlarged(const QImage &bitmap, int n)
{
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    QImage view(source.width() * n, source.height() * n, QImage::Format_RGB32);
    for (int y = 0; y < view.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(y / n));
        QRgb *to = reinterpret_cast<QRgb *>(view.scanLine(y));
        for (int x = 0; x < view.width(); ++x)
            to[x] = from[x / n];
    }
    return view;
}

// Where the part of what a window shows inside rect differs from the picture by more than
// tolerance levels in a channel, as "N pixels differ, the first at (x, y)", or empty.
inline QString Mismatch(const QImage &shown, const QRect &rect, const QImage &picture, int tolerance)
{
    if (!shown.rect().contains(rect) || picture.size() != rect.size())
        return QStringLiteral("the window shows only %1 x %2").arg(shown.width()).arg(shown.height());
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    QPoint first;
    for (int y = 0; y < rect.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(shown.constScanLine(rect.top() + y)) + rect.left();
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            const int d = std::max({std::abs(qRed(s[x]) - qRed(e[x])), std::abs(qGreen(s[x]) - qGreen(e[x])),
                                    std::abs(qBlue(s[x]) - qBlue(e[x]))});
            if (d > tolerance && differ++ == 0)
                first = rect.topLeft() + QPoint(x, y);
        }
    }
    if (differ == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(differ).arg(first.x()).arg(first.y());
}

// Where a window showing the bitmap scaled into view differs from it: enlarged by a whole
// number, each pixel exactly a square; shrunk, as a painter smooths a picture, within three
// levels, since repainting a part may round a blend apart from painting the whole. Around
// the view, the window is white.
inline QString ViewMismatch(const QImage &shown, const QRect &view, const QImage &bitmap)
{
    const int factor = view.width() / bitmap.width();
    QImage expected;
    if (factor >= 1) {
        expected = Enlarged(bitmap, factor);
    } else {
        expected = QImage(view.size(), QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(expected.rect(), bitmap);
    }
    const QString m = Mismatch(shown, view, expected, factor >= 1 ? 0 : 3);
    if (!m.isEmpty())
        return m;
    QImage white(shown.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(view.topLeft(), shown.copy(view));
    const QString around = Mismatch(shown, white);
    return around.isEmpty() ? around : QStringLiteral("around the view, ") + around;
}

// Presses "Start" and, at every wait of the roll, calls atWait with the wait's number, then
// ends the wait by hand: no real tick comes, so a long roll takes only as long as its
// drawing. Returns the number of waits.
inline int RollByHand(TControl_Panel *panel, const std::function<void(int)> &atWait)
{
    panel->Timer1->setInterval(24 * 3600 * 1000);
    int waits = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        atWait(++waits);
        TickFlag = true;
    });
    ticker.start();
    QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
    return waits;
}

// The SVG file drawn by Qt's SVG renderer at its own size over white, and its view box; a
// null image where the renderer is not built (the Windows build has no Qt SVG) or the file
// is not valid SVG, with why saying which.
inline QImage RenderedSvg(const QString &file, QRectF *viewBox, QString *why)
{
#ifdef INVOLUTE_SVG_RENDERER
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        *why = QStringLiteral("not valid SVG");
        return QImage();
    }
    *viewBox = renderer.viewBoxF();
    QImage drawn(renderer.defaultSize(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    return drawn;
#else
    Q_UNUSED(file);
    Q_UNUSED(viewBox);
    *why = QStringLiteral("Qt SVG is not part of this build, so SVG files are not drawn back");
    return QImage();
#endif
}

// Where rolling without slipping puts the pen: on a circle of radius R about the origin, a
// tangent turned by φ since it lay on x = R touches it at R·n, n = (cos φ, sin φ), with
// direction u = (−sin φ, cos φ); the pen, d out from the tangent's first end, stands at
// (R + d)·n − R·φ·u. With d = 0 this is the involute of the circle.
inline QPointF PenAt(double R, double d, double phi)
{
    const double c = std::cos(phi), s = std::sin(phi);
    return QPointF((R + d) * c + R * phi * s, (R + d) * s - R * phi * c);
}

// The pen's path from φ = 0 to turn, in pixels of the default window (13.75 pixels a unit,
// the origin at (275, 275)), a point every thousandth of a radian.
inline std::vector<QPointF> PenPathPixels(double R, double d, double turn)
{
    std::vector<QPointF> path;
    for (double phi = 0; phi <= turn; phi += 0.001) {
        const QPointF p = PenAt(R, d, phi);
        path.emplace_back(275 + 13.75 * p.x(), 275 - 13.75 * p.y());
    }
    return path;
}

inline double DistanceTo(QPointF p, const std::vector<QPointF> &points)
{
    double best = 1e9;
    for (QPointF q : points)
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return best;
}

// What every suite that drives the windows starts from: the application's name (fault boxes
// are titled by it), fault reports collected instead of shown, and a fresh panel whose plane
// window is on screen before each test.
struct TPanelFixture
{
    TControl_Panel *panel = nullptr;
    QStringList reports;

    void StartSuite()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Involute"));
        SetFaultSink([this](const QString &text) { reports << text; });
    }

    // A new panel, and whether its plane came on screen.
    bool OpenPanel()
    {
        reports.clear();
        panel = new TControl_Panel;
        return QTest::qWaitForWindowExposed(Draw2D);
    }

    void ClosePanel()
    {
        delete panel;
        panel = nullptr;
    }
};
