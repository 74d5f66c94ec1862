// The command line: the real program run as a child process for the answers, the bad input
// and the headless renderings, each checked against an independent reference; the panel's
// fields filled from the options, in this process.

#include "CommandLine.h"
#include "ControlPanel.h"

#include "TestSupport.h"

#include <QtTest>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>

#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

struct TRun
{
    int status = -1;
    QByteArray out, err;
};

// The program with these arguments and no display at all; with no runtime folder, when
// runtimeDir is empty, as a root user has none; with variables set as in more.
TRun Run(const QStringList &arguments, const QString &runtimeDir, const QMap<QString, QString> &more = {})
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
    child.start(QStringLiteral(INVOLUTE_BINARY), arguments);
    TRun run;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = child.exitCode();
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError();
    return run;
}

QList<QList<double>> CsvRows(const QString &file)
{
    QFile f(file);
    QList<QList<double>> rows;
    if (!f.open(QIODevice::ReadOnly) || f.readLine() != "point,x,y\n")
        return rows;
    while (!f.atEnd()) {
        QList<double> row;
        for (const QByteArray &cell : f.readLine().trimmed().split(','))
            row << cell.toDouble();
        rows << row;
    }
    return rows;
}

QList<QPoint> PixelsOf(const QImage &image, QRgb colour)
{
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                found << QPoint(x, y);
    return found;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir, runtime;
    QString Path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid() && runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(Path(name));
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *name, QStringList arguments, const char *message) {
            QTest::newRow(name) << arguments << QString::fromUtf8(message);
        };
        row("unknown option", {"--foo"}, "involute: Unknown option 'foo'.");
        row("missing number", {"--x1"}, "involute: Missing value after '--x1'.");
        row("missing file", {"--csv"}, "involute: Missing value after '--csv'.");
        row("malformed radius", {"-R", "2x"}, "involute: --radius: '2x' is not a valid number");
        row("comma in L", {"--half-length=9,42"}, "involute: --half-length: '9,42' is not a valid number");
        row("pen beyond a double", {"-P", "1e400"}, "involute: --pen '1e400': Floating point overflow");
        row("speed 0", {"--speed", "0"}, "involute: --speed '0': not a whole number from 1 to 10");
        row("speed 2.5", {"--speed", "2.5"}, "involute: --speed '2.5': not a whole number from 1 to 10");
        row("rolls -1", {"--png", "x.png", "--rolls", "-1"}, "involute: --rolls '-1': not a whole number from 0 to 1000");
        row("rolls without output", {"--rolls", "2"}, "involute: --rolls: only with --png, --svg, --csv or --gif");
        row("stray argument", {"figure.png"}, "involute: unexpected argument 'figure.png'");
    }

    // One line naming the option and the text, status 2, and no window: with no display at
    // all, opening one would have failed otherwise.
    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const TRun run = Run(arguments, runtime.path());
        QCOMPARE(run.status, 2);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void faults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero radius") << QStringList{"-R", "0"} << "Floating point division by zero.";
        QTest::newRow("equal bounds") << QStringList{"--x1", "5", "--x2", "5"} << "Floating point division by zero.";
        QTest::newRow("upper y overflows") << QStringList{"--x1", "-1e308", "--x2", "1e308"} << "Floating point overflow.";
    }

    // A fault: its message, status 1, and no file written, an old one left as it was.
    void faults()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFile old(Path(QStringLiteral("old.png")));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        const TRun run = Run(arguments + QStringList{"--png", Path("old.png"), "--svg", Path("new.svg"),
                                                    "--csv", Path("new.csv"), "--gif", Path("new.gif")},
                             runtime.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.png"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // Without a display the windows cannot open: the program says so, names what works
    // without one, and exits with 1, whether no display is named or the one named is not there.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("none named") << QString();
        QTest::newRow("named, absent") << QStringLiteral(":97");
    }

    void noDisplay()
    {
        QFETCH(QString, display);
        QMap<QString, QString> more;
        if (!display.isEmpty())
            more.insert(QStringLiteral("DISPLAY"), display);
        const TRun run = Run({"-R", "2"}, runtime.path(), more);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.endsWith("involute: no display found, and the windows need one. Without a display, --png, "
                                  "--gif, --svg and --csv render the figure to files.\n"),
                 run.err.constData());
    }

    // A headless run prints nothing of its own when all goes well, even as a user with no
    // runtime folder (root), for which Qt would warn; a fault is still printed.
    void quietHeadless()
    {
        TRun run = Run({"--png", Path("q.png"), "--csv", Path("q.csv")}, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        run = Run({"--png", Path("q.png"), "-R", "0"}, QString());
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains("Floating point division by zero."));
    }

    // --speed reads as everyone reads it: 10 is the fastest pace, 1 the slowest. The set-up
    // alone makes a one-picture GIF shown for one frame's time.
    void speedIsPace_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("slowest") << "1" << 400;
        QTest::newRow("middle") << "4" << 280;
        QTest::newRow("fastest") << "10" << 40;
    }

    void speedIsPace()
    {
        QFETCH(QString, speed);
        QFETCH(int, milliseconds);
        const TRun run = Run({"--gif", Path("s.gif"), "--rolls", "0", "--speed", speed}, runtime.path());
        QCOMPARE(run.status, 0);
        QImageReader gif(Path("s.gif"), "gif");
        QImage frame;
        QVERIFY(gif.read(&frame));
        QCOMPARE(gif.nextImageDelay(), milliseconds);
    }

    // The default figure, every output at once, at the eighth pace (120 ms a frame).
    void renderAll()
    {
        const TRun run = Run({"--png", Path("f.png"), "--svg", Path("f.svg"), "--csv", Path("f.csv"),
                              "--gif", Path("f.gif"), "--speed", "8"},
                             runtime.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());

        // The picture's trace lies on the involute and covers it from end to end.
        const QImage png(Path("f.png"));
        QCOMPARE(png.size(), QSize(550, 550));
        const std::vector<QPointF> path = PenPathPixels(3, 0, 2 * Pi);
        const QList<QPoint> trace = PixelsOf(png, qRgb(0, 100, 0));
        QVERIFY(trace.size() > 200);
        std::vector<QPointF> traced;
        for (QPoint p : trace) {
            QVERIFY(DistanceTo(p, path) <= 1.5);
            traced.emplace_back(p);
        }
        for (std::size_t i = 0; i < path.size(); i += 10)
            QVERIFY(DistanceTo(path[i], traced) <= 1.5);

        // The animation: the set-up's picture, one a wait of the 120 steps, and the final
        // one, held for two seconds, which is the PNG.
        QImageReader gif(Path("f.gif"), "gif");
        QCOMPARE(gif.imageCount(), 122);
        QCOMPARE(gif.loopCount(), -1);   // for ever
        QImage frame;
        for (int i = 0; i < 122; ++i) {
            QVERIFY(gif.read(&frame));
            QCOMPARE(gif.nextImageDelay(), i == 121 ? 2000 : 120);
        }
        QCOMPARE(frame.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));

        // The path, point k turned by kπ/60, and the drawing over it.
        const QList<QList<double>> rows = CsvRows(Path("f.csv"));
        QCOMPARE(rows.size(), 121);
        for (int k = 0; k < rows.size(); ++k)
            QVERIFY(QLineF(QPointF(rows[k][1], rows[k][2]), PenAt(3, 0, k * Pi / 60)).length() <= 1e-9 * 22);
        QRectF viewBox;
        QString why;
        const QImage svg = RenderedSvg(Path("f.svg"), &viewBox, &why);
        if (svg.isNull() && why.startsWith(QLatin1String("Qt SVG")))
            QSKIP(qPrintable(why));
        QVERIFY2(!svg.isNull(), qPrintable(why));
        QCOMPARE(svg.size(), QSize(550, 550));
    }

    // Every field from the options: the window x from -10 to 10 with y from -10 (27.5 pixels
    // a unit), R = 2, L = 1 (13 steps of π/20), P = 0.5.
    void renderFromFields()
    {
        const TRun run = Run({"--x1", "-10", "--x2=10", "--y1", "-10", "-R", "2", "-L", "1", "-P", "0.5",
                              "--png", Path("f.png"), "--csv", Path("f.csv")},
                             runtime.path());
        QCOMPARE(run.status, 0);
        const QList<QList<double>> rows = CsvRows(Path("f.csv"));
        QCOMPARE(rows.size(), 14);
        for (int k = 0; k < rows.size(); ++k)
            QVERIFY(QLineF(QPointF(rows[k][1], rows[k][2]), PenAt(2, 1, k * Pi / 40)).length() <= 1e-9 * 4);
        const QList<QPoint> red = PixelsOf(QImage(Path("f.png")), qRgb(255, 0, 0));
        QVERIFY(red.size() > 200);
        for (QPoint p : red)
            QVERIFY(std::abs(std::hypot(p.x() - 275.0, p.y() - 275.0) - 55) <= 2);
    }

    void renderRolls_data()
    {
        QTest::addColumn<int>("rolls");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }

    void renderRolls()
    {
        QFETCH(int, rolls);
        const TRun run = Run({"--rolls", QString::number(rolls), "--csv", Path("f.csv"), "--gif", Path("f.gif")},
                             runtime.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(CsvRows(Path("f.csv")).size(), 120 * rolls + 1);
        // The set-up, then each roll's waits and its final picture.
        QCOMPARE(QImageReader(Path("f.gif"), "gif").imageCount(), 1 + 121 * rolls);
    }

    void fieldsFilled_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("x1") << QStringList{"--x1", "-7.5"} << "EditX1" << "-7.5";
        QTest::newRow("x2") << QStringList{"--x2=3"} << "EditX2" << "3";
        QTest::newRow("y1") << QStringList{"--y1", " -1e1"} << "EditY1" << " -1e1";
        QTest::newRow("-R") << QStringList{"-R", "4"} << "EditR0" << "4";
        QTest::newRow("--radius") << QStringList{"--radius", "0.5"} << "EditR0" << "0.5";
        QTest::newRow("-L") << QStringList{"-L", "40"} << "EditDelka" << "40";
        QTest::newRow("--half-length") << QStringList{"--half-length", "1e2"} << "EditDelka" << "1e2";
        QTest::newRow("-P") << QStringList{"-P", "-1.5"} << "EditP" << "-1.5";
        QTest::newRow("--pen") << QStringList{"--pen", "2"} << "EditP" << "2";
    }

    // Without an output the windows open with the values in the fields, as typed.
    void fieldsFilled()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, field);
        QFETCH(QString, text);
        const TCommandLine line = ParseCommandLine(QStringList{"involute"} + arguments + QStringList{"--speed", "7"});
        QCOMPARE(line.kind, TCommandLine::TKind::Run);
        TControl_Panel panel;
        QCOMPARE(FillPanel(panel, line), QString());
        QCOMPARE(panel.findChild<QLineEdit *>(field)->text(), text);
        QCOMPARE(panel.TrackBar1->value(), 4);   // speed 7 of 10 is the slider's fourth notch
        // A scale field given: the upper y follows, as when leaving the field.
        const double width = ReadNumber(panel.EditX2->text()) - ReadNumber(panel.EditX1->text());
        QCOMPARE(panel.EditY2->text(), field.startsWith(QLatin1String("EditX")) || field == QLatin1String("EditY1")
                                           ? FormatFixed2(ReadNumber(panel.EditY1->text()) + width)
                                           : QStringLiteral("20"));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
