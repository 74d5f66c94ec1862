#pragma once

// Small helpers shared by the test suites.

#include "AidsOnPlane.h"
#include "PausedMark.h"
#include "ControlPanel.h"
#include "FaultReport.h"
#include "FloatFault.h"
#include "HomTypes.h"
#include "Program.h"

#include <QCoreApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPointF>
#include <QProcess>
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

// The default world window, x and y from -20 to 20, on the plane's 550 pixels: 13.75 pixels a
// unit, the origin at (275, 275), y growing up.
inline QPointF OnDefaultPlane(QPointF world)
{
    return QPointF(275 + 13.75 * world.x(), 275 - 13.75 * world.y());
}

// The colour of one pixel of the plane's bitmap, read from its bytes.
inline TRGB At(const QImage &image, int x, int y)
{
    const uchar *p = image.constScanLine(y) + 3 * x;
    return TRGB{p[2], p[1], p[0]};
}

// Every pixel of the image in this colour, row by row.
inline std::vector<QPoint> PixelsOf(const QImage &image, TRGB colour)
{
    const QRgb wanted = qRgb(colour.R, colour.G, colour.B) & 0xffffff;
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == wanted)
                found.emplace_back(x, y);
    return found;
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
// the paint requests are delivered, so nothing else (a timer, a click) runs meanwhile: a
// widget just shown asks for its paint later, and that asks for it now.
inline QImage Shown(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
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

// The image with one rectangle painted black: a mark laid over the picture (TPausedMark) is
// left out of a comparison by blanking its place in both images.
inline QImage Blanked(const QImage &image, const QRect &rect)
{
    QImage blanked = image.convertToFormat(QImage::Format_RGB32);
    QPainter(&blanked).fillRect(rect, Qt::black);
    return blanked;
}

// How many rows the light ink of a mark laid over the picture (white letters on a dark box)
// spans within its place, away from the box's rounded ends.
inline int InkHeight(const QImage &shown, const QRect &place)
{
    int top = place.bottom() + 1, bottom = place.top() - 1;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left() + place.height() / 2; x <= place.right() - place.height() / 2; ++x)
            if (qGray(shown.pixel(x, y)) > 200) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return std::max(bottom - top + 1, 0);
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

// Presses "Start" and, at every wait of the roll, calls atWait with the wait's number, then
// ends the wait by hand: no real tick comes, so a long roll takes only as long as its
// drawing. Returns the number of waits.
inline int RollByHand(TControl_Panel *panel, const std::function<void(int)> &atWait)
{
    int waits = 0;
    TWaitsByHand byHand(*panel, [&] { atWait(++waits); });
    QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
    return waits;
}

// Why text cannot be measured as shown here, or empty: the offscreen platform on Windows
// measures with a stand-in font, wider than the one Windows shows. The real panel under
// Windows' own platform is looked at by windows/gui-test.sh.
inline QString StandInFonts()
{
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QStringLiteral("the offscreen platform on Windows measures text with a stand-in font");
#endif
    return QString();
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
        path.push_back(OnDefaultPlane(PenAt(R, d, phi)));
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

#ifdef INVOLUTE_BINARY
struct TRun
{
    int status = -1;
    QByteArray out, err;
};

// A program with these arguments and no display at all; with no runtime folder, when
// runtimeDir is empty, as a root user has none; with variables set as in more; prepare may
// change the child's surroundings first.
TRun RunProgram(const QString &program, const QStringList &arguments, const QString &runtimeDir,
                const QMap<QString, QString> &more = {}, const std::function<void(QProcess &)> &prepare = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    if (!runtimeDir.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    for (auto i = more.cbegin(); i != more.cend(); ++i)
        env.insert(i.key(), i.value());
    child.setProcessEnvironment(env);
    if (prepare)
        prepare(child);
    child.start(program, arguments);
    TRun run;
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = child.exitCode();
    // Standard output may carry a file's bytes, taken as they are; on standard error
    // Windows ends a printed line with CR LF.
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError().replace("\r\n", "\n");
    return run;
}

// This program, as RunProgram runs any.
TRun Run(const QStringList &arguments, const QString &runtimeDir, const QMap<QString, QString> &more = {},
         const std::function<void(QProcess &)> &prepare = {})
{
    return RunProgram(QStringLiteral(INVOLUTE_BINARY), arguments, runtimeDir, more, prepare);
}
#endif

// What every suite that drives the windows starts from: the application's name (fault boxes
// are titled by it), fault reports collected instead of shown, and a fresh panel, with what
// the program adds to it, whose plane window is on screen before each test.
struct TPanelFixture
{
    TControl_Panel *panel = nullptr;
    TTeachingAids *aids = nullptr;
    TPausedMark *mark = nullptr;   // over the plane while a roll is paused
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
        aids = AttachAdditions(*panel);
        mark = Draw2D->findChild<TPausedMark *>();
        return mark && QTest::qWaitForWindowExposed(Draw2D);
    }

    void ClosePanel()
    {
        delete panel;
        panel = nullptr;
        aids = nullptr;
        mark = nullptr;
    }
};
