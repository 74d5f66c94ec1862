// The command line: the real program run as a child process for the answers, the bad input,
// the refusals (one file named twice, a rendering too long), the headless renderings, each
// checked against an independent reference, failed writes of the GIF and the progress shown
// on a terminal; the panel's fields filled from the options and the frame count, in this
// process.

#include "AddressScene.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "Progress.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <numbers>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

constexpr double Pi = std::numbers::pi;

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

#ifndef _WIN32
// Every regular file under folder, by its path there as bytes (names need not be UTF-8),
// with its contents.
QMap<QByteArray, QByteArray> FilesUnder(const QByteArray &folder, const QByteArray &prefix = QByteArray())
{
    QMap<QByteArray, QByteArray> files;
    DIR *listing = opendir(folder.constData());
    if (!listing)
        return files;
    while (const dirent *entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        if (lstat(path.constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            files.insert(FilesUnder(path, prefix + name + '/'));
            continue;
        }
        QByteArray contents;
        if (const int file = open(path.constData(), O_RDONLY); file >= 0) {
            char piece[65536];
            for (ssize_t n; (n = read(file, piece, sizeof piece)) > 0;)
                contents.append(piece, n);
            close(file);
        }
        files.insert(prefix + name, contents);
    }
    closedir(listing);
    return files;
}
#endif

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
        // Links are removed as links, never followed.
        const QFileInfoList entries = QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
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
        // A circle or a segment the window could only fault on, or roll off the circle.
        row("zero radius", {"-R", "0", "--png", "x.png"}, "involute: --radius '0': the circle's radius must be greater than 0");
        row("radius minus zero", {"-R", "-0"}, "involute: --radius '-0': the circle's radius must be greater than 0");
        row("radius below a double", {"--radius=1e-400", "--csv", "x.csv"},
            "involute: --radius '1e-400': the circle's radius must be greater than 0");
        row("negative radius", {"--radius=-2", "--csv", "x.csv"},
            "involute: --radius '-2': the circle's radius must be greater than 0");
        row("zero half length", {"-L", "0", "--svg", "x.svg"},
            "involute: --half-length '0': the segment's half length must be greater than 0");
        row("negative half length, a later scene", {"--keep-traces", "-L", "5", "-L", "-1", "--png", "x.png", "--rolls", "3"},
            "involute: --half-length '-1': the segment's half length must be greater than 0");
        row("speed 0", {"--speed", "0"}, "involute: --speed '0': not a whole number from 1 to 10");
        row("speed 2.5", {"--speed", "2.5"}, "involute: --speed '2.5': not a whole number from 1 to 10");
        row("rolls -1", {"--png", "x.png", "--rolls", "-1"}, "involute: --rolls '-1': not a whole number from 0 to 1000");
        row("rolls without output", {"--rolls", "2"}, "involute: --rolls: only with --png, --svg, --csv or --gif");
        row("stray argument", {"figure.png"}, "involute: unexpected argument 'figure.png'");
        row("one file twice", {"--png", "a.png", "--svg", "a.png"}, "involute: --png and --svg name the same file 'a.png'");
        row("size 99", {"--png", "x.png", "--size", "99"}, "involute: --size '99': not a whole number, or a width x height, each from 100 to 8192");
        row("size 8193", {"--gif", "x.gif", "--size", "8193"}, "involute: --size '8193': not a whole number, or a width x height, each from 100 to 8192");
        row("size 1e3", {"--png", "x.png", "--size", "1e3"}, "involute: --size '1e3': not a whole number, or a width x height, each from 100 to 8192");
        row("size for the path alone", {"--csv", "x.csv", "--size", "1080"}, "involute: --size: only with --png, --svg or --gif");
        row("size without a height", {"--png", "x.png", "--size", "800x"}, "involute: --size '800x': not a whole number, or a width x height, each from 100 to 8192");
        row("size too low", {"--png", "x.png", "--size", "800x99"}, "involute: --size '800x99': not a whole number, or a width x height, each from 100 to 8192");
        row("size of three sides", {"--png", "x.png", "--size", "8x8x8"}, "involute: --size '8x8x8': not a whole number, or a width x height, each from 100 to 8192");
        row("turns with L", {"--turns", "2", "-L", "5"}, "involute: --turns and -L: the turns set L");
        row("turns 0", {"--turns", "0"}, "involute: --turns '0': not a number above 0");
        row("turns not a number", {"--turns", "two"}, "involute: --turns 'two': not a number above 0");
        row("fit with a scale", {"--fit", "--y1", "0"}, "involute: --fit and --y1: the fit chooses the world window");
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

    // One file named for two outputs, however it is reached, is refused before any work:
    // the file that was there stays as it was, and nothing else is written.
    void oneFileTwice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *name, QStringList arguments, const char *message) {
            QTest::newRow(name) << arguments << QString::fromUtf8(message);
        };
        row("through ./", {"--png", "new.png", "--csv", "./sub/../new.png"},
            "involute: --png and --csv name the same file './sub/../new.png'");
        row("symbolic link", {"--svg", "old.png", "--gif", "link.png"},
            "involute: --svg and --gif name the same file 'link.png'");
        row("hard link", {"--png", "old.png", "--csv", "hard.png"},
            "involute: --png and --csv name the same file 'hard.png'");
        row("linked folder", {"--csv", "sub/new.csv", "--gif", "alias/new.csv"},
            "involute: --csv and --gif name the same file 'alias/new.csv'");
        row("link to no file yet", {"--png", "dangling.png", "--svg", "target.png"},
            "involute: --png and --svg name the same file 'target.png'");
        row("links to no file yet", {"--csv", "twice.png", "--gif", "sub/target.png"},
            "involute: --csv and --gif name the same file 'sub/target.png'");
    }

    void oneFileTwice()
    {
#ifdef _WIN32
        QSKIP("needs symbolic and hard links made as an ordinary user");
#else
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QDir work(dir.path());
        QVERIFY(work.mkpath(QStringLiteral("sub")));
        QFile old(Path("old.png"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(QFile::link(QStringLiteral("old.png"), Path("link.png")));
        QCOMPARE(::link(QFile::encodeName(Path("old.png")).constData(), QFile::encodeName(Path("hard.png")).constData()), 0);
        QVERIFY(QFile::link(QStringLiteral("sub"), Path("alias")));
        // Links to files not there yet, which a write through them would create.
        QVERIFY(QFile::link(QStringLiteral("target.png"), Path("dangling.png")));
        QVERIFY(QFile::link(QStringLiteral("alias/link"), Path("twice.png")));
        QVERIFY(QFile::link(QStringLiteral("target.png"), Path("sub/link")));
        const QStringList before = work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        const TRun run = Run(arguments, runtime.path(), {}, [&](QProcess &child) { child.setWorkingDirectory(dir.path()); });
        QCOMPARE(run.status, 2);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        QCOMPARE(QDir(Path("sub")).entryList(QDir::Files), QStringList());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
#endif
    }

    // A rendering is counted before it starts: the set-up's picture, then for each roll one
    // a step and its last. A roll's steps are those of π/20 that fit in 2L, and one more.
    // One of more than two million frames is refused, as bad input, at once.
    void tooManyFrames_data()
    {
        QTest::addColumn<QString>("L");
        QTest::addColumn<int>("rolls");
        QTest::addColumn<QString>("frames");
        const auto frames = [](double L, int rolls) {
            return QString::number(1 + rolls * (std::floor(2 * L / (Pi / 20)) + 2), 'f', 0);
        };
        QTest::newRow("a frame too many") << QStringLiteral("156.95") << 1000 << frames(156.95, 1000);
        QTest::newRow("L = 1e4, 16 rolls") << QStringLiteral("1e4") << 16 << frames(1e4, 16);
        QTest::newRow("L = 1e6") << QStringLiteral("1e6") << 1 << frames(1e6, 1);
        QTest::newRow("L = 1e300") << QStringLiteral("1e300") << 1 << QStringLiteral("1.27e+301");
    }

    void tooManyFrames()
    {
        QFETCH(QString, L);
        QFETCH(int, rolls);
        QFETCH(QString, frames);
        const TRun run = Run({"-L", L, "--rolls", QString::number(rolls), "--png", Path("f.png"), "--gif", Path("f.gif")},
                             runtime.path());
        QCOMPARE(run.status, 2);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("involute: the rendering would take %1 frames, more than the limit of 2000000\n").arg(frames));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // At the limit exactly, and a frame past it.
    void frameLimit_data()
    {
        QTest::addColumn<double>("L");
        QTest::addColumn<int>("rolls");
        QTest::addColumn<double>("frames");
        QTest::addColumn<bool>("refused");
        // 17 rolls of 117,646 steps: 1 + 17 · 117,647 = 2,000,000 frames.
        const double fits = 117645.5 * Pi / 40;
        QTest::newRow("at the limit") << fits << 17 << 2e6 << false;
        QTest::newRow("a step more") << fits + Pi / 40 << 17 << 2e6 + 17 << true;
        QTest::newRow("default, 1000 rolls") << 9.42 << 1000 << 1.0 + 1000 * 121 << false;
        QTest::newRow("set-up alone") << 1e300 << 0 << 1.0 << false;
    }

    void frameLimit()
    {
        QFETCH(double, L);
        QFETCH(int, rolls);
        QFETCH(double, frames);
        QFETCH(bool, refused);
        TControl_Panel panel;
        panel.EditDelka->setText(QString::number(L, 'g', 17));
        TRenderJob job;
        job.png = QStringLiteral("f.png");
        job.rolls = rolls;
        double counted = 0;
        QCOMPARE(!RefuseLongRender(panel, job, &counted).isEmpty(), refused);
        QCOMPARE(counted, frames);
    }

    // Every file the command line cannot write is told as its other messages are, with the
    // program's name first, the file's name and the system's reason.
    void unwritableFileIsTold_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("png") << QStringLiteral("--png");
        QTest::newRow("svg") << QStringLiteral("--svg");
        QTest::newRow("csv") << QStringLiteral("--csv");
        QTest::newRow("gif") << QStringLiteral("--gif");
    }

    void unwritableFileIsTold()
    {
        QFETCH(QString, option);
        const QString target = QDir(dir.path()).filePath(QStringLiteral("no such folder/figure"));
        const TRun run = Run({option, target}, runtime.path());
        QCOMPARE(run.status, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(QStringLiteral("involute: cannot write '%1': ").arg(QDir::toNativeSeparators(target))),
                 qPrintable(err));
        QVERIFY2(err.endsWith(QStringLiteral(".\n")) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
    }

    // A rendering is also bounded in time: its frames at its size, with the GIF or without.
    // Those measured to take a few minutes at most are accepted (the README has their CPU
    // time); those that would run for hours are refused, and the refusal names a size and
    // an L that fit.
    void timeLimit_data()
    {
        QTest::addColumn<QString>("L");
        QTest::addColumn<QString>("P");
        QTest::addColumn<int>("rolls");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("gif");
        QTest::addColumn<bool>("refused");
        QTest::newRow("default") << "9.42" << "0" << 1 << 550 << true << false;
        QTest::newRow("default, 1000 rolls, GIF") << "9.42" << "0" << 1000 << 550 << true << false;
        QTest::newRow("near the frame limit, 550") << "9000" << "0" << 17 << 550 << false << false;
        QTest::newRow("L = 1000, 2160, GIF") << "1000" << "0" << 1 << 2160 << true << false;
        QTest::newRow("L = 3000, 2160, GIF") << "3000" << "0" << 1 << 2160 << true << false;
        QTest::newRow("default, 8192, GIF") << "9.42" << "0" << 1 << 8192 << true << false;
        QTest::newRow("P = 3, 8192, GIF") << "9.42" << "3" << 1 << 8192 << true << false;
        QTest::newRow("L = 100, 8192") << "100" << "0" << 1 << 8192 << false << false;
        QTest::newRow("L = 1000, 8192, GIF") << "1000" << "0" << 1 << 8192 << true << true;
        QTest::newRow("L = 1000, 8192") << "1000" << "0" << 1 << 8192 << false << false;
        QTest::newRow("L = 1e4, 4096, GIF") << "1e4" << "0" << 1 << 4096 << true << true;
        QTest::newRow("L = 100, 1000 rolls, 2160") << "100" << "0" << 1000 << 2160 << false << true;
        QTest::newRow("near the frame limit, 8192") << "9000" << "0" << 17 << 8192 << false << true;
    }

    void timeLimit()
    {
        QFETCH(QString, L);
        QFETCH(QString, P);
        QFETCH(int, rolls);
        QFETCH(int, side);
        QFETCH(bool, gif);
        QFETCH(bool, refused);
        TControl_Panel panel;
        panel.EditDelka->setText(L);
        panel.EditP->setText(P);
        TRenderJob job;
        job.png = QStringLiteral("f.png");
        job.gif = gif ? QStringLiteral("f.gif") : QString();
        job.rolls = rolls;
        job.size = side;
        double frames = 0;
        const QString refusal = RefuseLongRender(panel, job, &frames);
        QCOMPARE(!refusal.isEmpty(), refused);
        if (!refused)
            return;
        QVERIFY2(refusal.startsWith(QStringLiteral("involute: the rendering would take about ")), qPrintable(refusal));
        QVERIFY(refusal.contains(QStringLiteral("more than the limit of 10 minutes")));
        QVERIFY(!refusal.contains(QLatin1Char('\n')));

        // The size and the L it names fit, and a pixel or a hundredth more does not.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("--size (\\d+)")).match(refusal);
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("-L ([0-9.e+]+)")).match(refusal);
        QVERIFY2(size.hasMatch() && length.hasMatch(), qPrintable(refusal));
        TRenderJob smaller = job;
        smaller.size = size.captured(1).toInt();
        QVERIFY(smaller.size >= 100 && smaller.size < side);
        QCOMPARE(RefuseLongRender(panel, smaller, &frames), QString());
        ++smaller.size;
        QVERIFY(!RefuseLongRender(panel, smaller, &frames).isEmpty());
        const double fits = length.captured(1).toDouble();
        QVERIFY(fits > 0 && fits < L.toDouble());
        panel.EditDelka->setText(QString::number(fits, 'f', 2));
        QCOMPARE(RefuseLongRender(panel, job, &frames), QString());
        panel.EditDelka->setText(QString::number(fits + 0.02, 'f', 2));
        QVERIFY(!RefuseLongRender(panel, job, &frames).isEmpty());
    }

    // The program itself refuses, with status 2, one line and no file, before any work: the
    // rendering would take over an hour, and Run gives up after two minutes.
    void slowRenderRefused()
    {
        const TRun run = Run({"--size", "8192", "-L", "1000", "--gif", Path("f.gif")}, runtime.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("involute: the rendering would take about ") && run.err.count('\n') == 1,
                 run.err.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The GIF is written as it is made: a write that fails part way leaves no file and the
    // old one as it was, and names the file and the system's reason.
    void gifWriteFails_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << QStringLiteral("/dev/full") << QStringLiteral("No space left on device");
        QTest::newRow("write cut short") << QStringLiteral("limit") << QStringLiteral("File too large");
        QTest::newRow("unwritable folder") << QStringLiteral("folder") << QString();
    }

    void gifWriteFails()
    {
#ifdef _WIN32
        QSKIP("needs /dev/full and a limit on the size of files");
#else
        QFETCH(QString, where);
        QFETCH(QString, reason);
        QFile old(Path("old.gif"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QString target = Path("old.gif");
        std::function<void(QProcess &)> prepare;
        QTemporaryDir locked;
        if (where == QLatin1String("/dev/full")) {
            target = where;
        } else if (where == QLatin1String("limit")) {
            // The default roll's GIF is some 76 KB; the child may write files of 2 KB.
            prepare = [](QProcess &child) {
                child.setChildProcessModifier([] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit small{2048, 2048};
                    setrlimit(RLIMIT_FSIZE, &small);
                });
            };
        } else {
            // The superuser writes into any folder whatever its mode, but never into sysfs.
            if (geteuid() == 0) {
                target = QStringLiteral("/sys/involute-test.gif");
            } else {
                QVERIFY(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
                target = locked.filePath(QStringLiteral("f.gif"));
            }
        }
        const TRun run = Run({"--gif", target}, runtime.path(), {}, prepare);
        QCOMPARE(run.status, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(QStringLiteral("involute: cannot write '%1': %2").arg(target, reason)), qPrintable(err));
        QVERIFY2(err.endsWith(QStringLiteral(".\n")) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.gif"});
        QVERIFY(!QFileInfo::exists(QStringLiteral("/sys/involute-test.gif")));
#endif
    }

    void progressLine_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("line");
        QTest::newRow("start") << qint64(0) << qint64(12735) << 1.0 << "involute: 0 of 12735 frames (0%), 1.0 s";
        QTest::newRow("half") << qint64(6368) << qint64(12735) << 12.34 << "involute: 6368 of 12735 frames (50%), 12.3 s";
        QTest::newRow("all") << qint64(12735) << qint64(12735) << 61.05 << "involute: 12735 of 12735 frames (100%), 61.0 s";
    }

    void progressLine()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, seconds);
        QFETCH(QString, line);
        QCOMPARE(ProgressLine(done, total, seconds), line);
    }

    // A rendering of some seconds shows its progress on a terminal, on one line rewritten in
    // place and wiped at the end; into a pipe it prints nothing.
    void progressOnlyOnATerminal()
    {
#ifdef _WIN32
        QSKIP("needs a pseudo-terminal");
#else
        const QStringList arguments{"-L", "1000", "--png", Path("f.png")};
        QCOMPARE(Run(arguments, runtime.path()).err, QByteArray());

        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
        const QString name = QString::fromLocal8Bit(ptsname(terminal));
        // Held open here too, so that what the child wrote stays to be read after it ends.
        const int side = ::open(QFile::encodeName(name).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(side >= 0);
        termios mode{};
        QCOMPARE(tcgetattr(side, &mode), 0);
        cfmakeraw(&mode);
        QCOMPARE(tcsetattr(side, TCSANOW, &mode), 0);
        fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
        QByteArray shown;
        const auto drain = [&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, n);
        };
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        child.setProcessEnvironment(env);
        child.setStandardErrorFile(name);
        child.start(QStringLiteral(INVOLUTE_BINARY), arguments);
        while (!child.waitForFinished(50) && child.state() != QProcess::NotRunning)
            drain();
        drain();
        ::close(side);
        ::close(terminal);
        QCOMPARE(child.exitCode(), 0);

        // Lines after a carriage return each, then the last wiped with blanks.
        const QList<QByteArray> lines = shown.split('\r');
        QVERIFY2(lines.size() >= 4, shown.constData());
        QCOMPARE(lines.first(), QByteArray());
        QCOMPARE(lines.last(), QByteArray());
        QVERIFY2(lines[lines.size() - 2].trimmed().isEmpty(), shown.constData());
        qint64 before = -1;
        for (qsizetype i = 1; i < lines.size() - 2; ++i) {
            const QString line = QString::fromUtf8(lines[i]).trimmed();
            static const QRegularExpression form(QStringLiteral("^involute: ([0-9]+) of 12735 frames \\(([0-9]+)%\\), [0-9]+\\.[0-9] s$"));
            const QRegularExpressionMatch match = form.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const qint64 done = match.captured(1).toLongLong();
            QVERIFY(done > before && done <= 12735);
            QCOMPARE(match.captured(2).toLongLong(), done * 100 / 12735);
            before = done;
        }
        QVERIFY(!shown.contains('\n'));
#endif
    }

    // The CSV holds each point where the closed form of the rolling puts it, within 1e-12 of
    // the pen's distance from the centre, over the 12,733 steps of R = 0.1, L = 1000 as over
    // a step of 2^26 radians. A scene whose roll the doubles cannot draw right (k steps of
    // the angle's last bit beyond 2^-13 of the arm: with 120 steps, an angle of 2^33 or more)
    // is refused, naming the least R that works, which does. The reference is worked out in
    // long double, the angle exact in it.
    void csvIsTheClosedForm_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("compared");   // the path held to the reference, where long double reaches
        const double S = 0.15707963267948966;
        const auto text = [](double v) { return QString::number(v, 'g', 17); };
        QTest::newRow("12,733 steps of R = 0.1") << QStringList{"-R", "0.1", "-L", "1000"} << 0 << QString() << true;
        QTest::newRow("2^26 radians a step") << QStringList{"-R", text(std::ldexp(S, -26))} << 0 << QString() << true;
        QTest::newRow("2^27 radians a step") << QStringList{"-R", text(std::ldexp(S, -27))} << 2
            << "involute: --radius: R = " + text(std::ldexp(S, -27)) + " is too small for L = 9.42 rolled once: the circle "
               "would turn 1.61e+10 radians, more than a double carries to the picture's precision; the least R for this L "
               "is 2.195e-09" << false;
        QTest::newRow("the least R named") << QStringList{"-R", "2.195e-09"} << 0 << QString() << false;
        QTest::newRow("R = 1e-300") << QStringList{"-R", "1e-300", "-L", "1"} << 2
            << "involute: --radius: R = 1e-300 is too small for L = 1 rolled once: the circle would turn 2.04e+300 radians, "
               "more than a double carries to the picture's precision; the least R for this L is 2.972e-11" << false;
        QTest::newRow("a second scene, three rolls") << QStringList{"--keep-traces", "-R", "3", "-R", "1e-9", "--rolls", "3"} << 2
            << "involute: --radius: R = 1e-09 is too small for L = 9.42 rolled 3 times: the circle would turn 5.65e+10 "
               "radians, more than a double carries to the picture's precision; the least R for this L is 2.634e-08" << false;
    }

    void csvIsTheClosedForm()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, compared);
        if (std::numeric_limits<long double>::digits < 64)
            QSKIP("the reference needs a long double wider than a double");
        const TRun run = Run(arguments + QStringList{"--csv", Path("path.csv")}, runtime.path());
        QCOMPARE(QString::fromUtf8(run.err), message.isEmpty() ? QString() : message + QLatin1Char('\n'));
        QCOMPARE(run.status, status);
        QCOMPARE(QFileInfo::exists(Path("path.csv")), status == 0);
        if (!compared)
            return;
        const long double R = arguments[1].toDouble(), S = 0.15707963267948966;
        const QList<QList<double>> rows = CsvRows(Path("path.csv"));
        QVERIFY(rows.size() > 100);
        for (const QList<double> &row : rows) {
            const long double s = row[0] * S, phi = s / R;
            const long double x = R * std::cos(phi) + s * std::sin(phi), y = R * std::sin(phi) - s * std::cos(phi);
            const double off = double(std::hypot(row[1] - x, row[2] - y) / std::hypot(R, s));
            QVERIFY2(off <= 1e-12, qPrintable(QStringLiteral("point %1 is off by %2").arg(row[0]).arg(off)));
        }
    }

    void faults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The message says what could not be done, with the values as read.
        QTest::newRow("equal bounds") << QStringList{"--x1", "5", "--x2", "5", "-P", "0.5"}
            << "involute: cannot set up the scene (x from 5 to 5, y from -20, R = 3, L = 9.42, P = 0.5): "
               "Floating point division by zero.";
        QTest::newRow("upper y overflows") << QStringList{"--x1", "-1e308", "--x2", "1e308"}
            << "involute: cannot set up the scene (x from -1e308 to 1e308, y from -20, R = 3, L = 9.42, P = 0): "
               "Floating point overflow.";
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

    // "-" names standard output: the same bytes as the file, read back from the pipe.
    void standardOutput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("csv") << "--csv";
        QTest::newRow("svg") << "--svg";
        QTest::newRow("png") << "--png";
        QTest::newRow("gif") << "--gif";
    }

    void standardOutput()
    {
        QFETCH(QString, option);
        const TRun file = Run({"-P", "1", option, Path("f.out")}, runtime.path());
        QCOMPARE(file.status, 0);
        QFile written(Path("f.out"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const TRun piped = Run({"-P", "1", option, "-"}, runtime.path());
        QCOMPARE(piped.status, 0);
        QCOMPARE(piped.err, QByteArray());
        QVERIFY(piped.out.size() > 100);
        QCOMPARE(piped.out, written.readAll());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.out"});   // no file named "-"
    }

    // Standard output is checked as any file: a write it refuses, however small, is told
    // with the system's reason, status 1; closed from the start, it is refused before any
    // work, status 2. One line on stderr, and no file made anywhere.
    void standardOutputFails_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral("involute: cannot write '-': No space left on device.");
        QTest::newRow("png, full") << QStringList{"--png", "-"} << "/dev/full" << 1 << full;
        QTest::newRow("set-up's csv, full") << QStringList{"--rolls", "0", "--csv", "-"} << "/dev/full" << 1 << full;
        QTest::newRow("svg, full") << QStringList{"--svg", "-"} << "/dev/full" << 1 << full;
        QTest::newRow("gif, full") << QStringList{"--gif", "-"} << "/dev/full" << 1 << full;
        QTest::newRow("csv, file size limit") << QStringList{"--csv", "-"} << "limit" << 1
                                               << QStringLiteral("involute: cannot write '-': File too large.");
        QTest::newRow("png, closed") << QStringList{"--png", "-"} << "closed" << 2
                                      << QStringLiteral("involute: --png -: standard output is closed");
        QTest::newRow("csv to /dev/stdout, closed") << QStringList{"--csv", "/dev/stdout"} << "closed" << 2
                                      << QStringLiteral("involute: --csv /dev/stdout: standard output is closed");
    }

    void standardOutputFails()
    {
#ifdef _WIN32
        QSKIP("needs /dev/full, a limit on the size of files and a descriptor closed in the child");
#else
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(int, status);
        QFETCH(QString, message);
        const TRun run = Run(arguments, runtime.path(), {}, [&](QProcess &child) {
            if (output == QLatin1String("/dev/full")) {
                child.setStandardOutputFile(output);
            } else if (output == QLatin1String("limit")) {
                // The CSV of the default roll is some 6 KB; the child may write 100 bytes.
                child.setStandardOutputFile(Path("out.csv"));
                child.setChildProcessModifier([] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit small{100, 100};
                    setrlimit(RLIMIT_FSIZE, &small);
                });
            } else {
                child.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
            }
        });
        QCOMPARE(run.status, status);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, output == QLatin1String("limit") ? QStringList{"out.csv"} : QStringList());
#endif
    }

    // Standard output by any of its names is one file: two outputs on it are refused, status
    // 2, before anything is written.
    void standardOutputIsOneFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("/dev/stdout") << QStringList{"--gif", "-", "--png", "/dev/stdout"} << false
                                     << "involute: --png and --gif name the same file '-'";
        QTest::newRow("/proc/self/fd/1") << QStringList{"--csv", "/proc/self/fd/1", "--svg", "-"} << false
                                         << "involute: --svg and --csv name the same file '/proc/self/fd/1'";
        QTest::newRow("the file it was sent to") << QStringList{"--csv", "-", "--svg", "out.txt"} << true
                                                 << "involute: --svg and --csv name the same file '-'";
    }

    void standardOutputIsOneFile()
    {
#ifdef _WIN32
        QSKIP("needs /dev/stdout");
#else
        QFETCH(QStringList, arguments);
        QFETCH(bool, toFile);
        QFETCH(QString, message);
        const TRun run = Run(arguments, runtime.path(), {}, [&](QProcess &child) {
            child.setWorkingDirectory(dir.path());
            if (toFile)
                child.setStandardOutputFile(Path("out.txt"));
        });
        QCOMPARE(run.status, 2);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), toFile ? QStringList{"out.txt"} : QStringList());
        QCOMPARE(QFileInfo(Path("out.txt")).size(), 0);
#endif
    }

    // Where a name leads, the file is written or refused as a careful Unix tool would: a name
    // of standard output is written through it, after what is there (>>) or between what the
    // shell writes; a descriptor given is written through, even on a file since deleted; a
    // name's bytes are kept; one folder by two paths is one folder; a picture goes to no
    // terminal by any name; the help to a full disk is a failure. Each row is a shell's
    // command line, $0 the program, in an empty folder: the status, stderr, and then every
    // file in the folder with its contents, %csv and %png standing for the set-up's CSV and
    // picture as written to a plain file.
    void outputNames_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("needs");   // "terminal": a controlling one; "bind": mount --bind
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArrayList>("files");   // name, contents, name, contents...
        const auto row = [](const char *name, const char *script, const char *needs, int status, const char *message,
                            QByteArrayList files) {
            QTest::newRow(name) << QString::fromUtf8(script) << QString::fromUtf8(needs) << status
                                << QString::fromUtf8(message) << files;
        };
        row("/dev/stdout appended", "echo OLD > f; \"$0\" --csv /dev/stdout --rolls 0 >> f", "", 0, "",
            {"f", "OLD\n%csv"});
        row("/dev/fd/1 between lines", "{ echo header; \"$0\" --csv /dev/fd/1 --rolls 0; echo footer; } > f", "", 0, "",
            {"f", "header\n%csvfooter\n"});
        row("/proc/self/fd/1 appended", "echo OLD > f; \"$0\" --png /proc/self/fd/1 --rolls 0 >> f", "", 0, "",
            {"f", "OLD\n%png"});
        row("standard output's file by name", "echo OLD > f; \"$0\" --csv f --rolls 0 >> f", "", 0, "",
            {"f", "OLD\n%csv"});
        row("descriptor on a deleted file",
            "exec 4> gone.csv; rm gone.csv; \"$0\" --csv /dev/fd/4 --rolls 0 && cat /dev/fd/4 > kept", "", 0, "",
            {"kept", "%csv"});
        row("name not UTF-8", "printf old > \"$(printf '\\357\\277\\275').png\"; \"$0\" --png \"$(printf '\\377').png\" --rolls 0",
            "", 0, "", {"\xff.png", "%png", "\xef\xbf\xbd.png", "old"});
        row("two paths of one folder",
            "mkdir d1 d2; unshare -m sh -c 'mount --bind d1 d2 && exec \"$0\" --png d1/x.out --csv d2/x.out' \"$0\"",
            "bind", 2, "involute: --png and --csv name the same file 'd2/x.out'\n", {});
        row("/dev/tty", "\"$0\" --png /dev/tty", "terminal", 2,
            "involute: --png /dev/tty: a PNG is binary and is not written to a terminal; name a file instead\n", {});
        row("terminal by its own name", "\"$0\" --gif \"$TERMINAL\" > f", "terminal", 2,
            "involute: --gif %terminal: a GIF is binary and is not written to a terminal; name a file instead\n",
            {"f", ""});
        row("help to a full disk", "\"$0\" --help > /dev/full", "", 1,
            "involute: cannot write '-': No space left on device.\n", {});
        row("version to a full disk", "\"$0\" --version > /dev/full", "", 1,
            "involute: cannot write '-': No space left on device.\n", {});
    }

    void outputNames()
    {
#ifdef _WIN32
        QSKIP("needs a POSIX shell, /dev/fd, names that are bytes and /dev/full");
#else
        QFETCH(QString, script);
        QFETCH(QString, needs);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QByteArrayList, files);
        if (needs == QLatin1String("bind")
            && (geteuid() != 0 || RunProgram(QStringLiteral("unshare"), {"-m", "true"}, runtime.path()).status != 0))
            QSKIP("binding a folder to a second path needs the superuser and unshare");

        // Names that are not UTF-8 are beyond QDir, which cleanup() uses.
        const QByteArray folder = QFile::encodeName(dir.path());
        const auto removeFiles = qScopeGuard([&] {
            for (const QByteArray &name : FilesUnder(folder).keys())
                unlink((folder + '/' + name).constData());
        });

        // The set-up's CSV and picture as written to a plain file, for reference.
        QTemporaryDir reference;
        QCOMPARE(Run({"--rolls", "0", "--csv", reference.filePath("f.csv"), "--png", reference.filePath("f.png")},
                     runtime.path()).status, 0);
        const QMap<QByteArray, QByteArray> written = FilesUnder(QFile::encodeName(reference.path()));
        QVERIFY(written.value("f.csv").startsWith("point,x,y\n") && written.value("f.png").startsWith("\x89PNG"));

        // A pseudo-terminal, made the child's controlling terminal: /dev/tty leads to it.
        int terminal = -1;
        QByteArray device;
        if (needs == QLatin1String("terminal")) {
            terminal = posix_openpt(O_RDWR | O_NOCTTY);
            QVERIFY(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
            device = ptsname(terminal);
        }
        const TRun run = RunProgram(QStringLiteral("/bin/sh"), {"-c", script, INVOLUTE_BINARY}, runtime.path(),
                                    {{QStringLiteral("TERMINAL"), QString::fromLocal8Bit(device)}}, [&](QProcess &child) {
            child.setWorkingDirectory(dir.path());
            if (terminal >= 0)
                child.setChildProcessModifier([name = device.constData()] {
                    setsid();
                    const int controlling = open(name, O_RDWR);
                    ioctl(controlling, TIOCSCTTY, 0);
                });
        });
        if (terminal >= 0)
            ::close(terminal);
        QCOMPARE(QString::fromUtf8(run.err), QString(message).replace(QLatin1String("%terminal"), QString::fromLocal8Bit(device)));
        QCOMPARE(run.status, status);

        QMap<QByteArray, QByteArray> expected;
        for (qsizetype i = 0; i + 1 < files.size(); i += 2)
            expected.insert(files[i], QByteArray(files[i + 1]).replace("%csv", written.value("f.csv"))
                                          .replace("%png", written.value("f.png")));
        const QMap<QByteArray, QByteArray> found = FilesUnder(folder);
        QCOMPARE(found.keys().join(" | "), expected.keys().join(" | "));
        for (const QByteArray &name : expected.keys())
            QVERIFY2(found.value(name) == expected.value(name), name.constData());
#endif
    }

    // A value or a file's name with control characters in it is quoted on one line, each
    // shown as a replacement mark.
    void oneLineOnStderr_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString mark(QChar::ReplacementCharacter);
        QTest::newRow("bad value") << QStringList{"-R", "1\n2"} << 2
                                   << "involute: --radius: '1" + mark + "2' is not a valid number";
        QTest::newRow("unknown option") << QStringList{"--a\nb"} << 2 << "involute: Unknown option 'a" + mark + "b'.";
        QTest::newRow("file not written") << QStringList{"--csv", "/nowhere\r\nat all/f.csv"} << 1
            << "involute: cannot write '/nowhere" + mark + mark + "at all/f.csv': No such file or directory.";
        QTest::newRow("field in a fault") << QStringList{"--x1", "5\t", "--x2", "5", "-P", "0.5", "--csv", "f.csv"} << 1
            << "involute: cannot set up the scene (x from 5" + mark
                   + " to 5, y from -20, R = 3, L = 9.42, P = 0.5): Floating point division by zero.";
    }

    void oneLineOnStderr()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const TRun run = Run(arguments, runtime.path(), {}, [&](QProcess &child) { child.setWorkingDirectory(dir.path()); });
        QCOMPARE(run.status, status);
#ifdef Q_OS_WIN
        // Windows writes the console's code page, which shows a character it lacks as '?';
        // a name with control characters in it is not a valid one there, for a reason in
        // the system's own words, and its separators are backslashes.
        QString expected = QDir::toNativeSeparators(message).replace(QChar::ReplacementCharacter, QLatin1Char('?'));
        const QString err = QString::fromLocal8Bit(run.err);
        if (QTest::currentDataTag() == QLatin1String("file not written")) {
            expected.truncate(expected.indexOf(QLatin1String("': ")) + 3);
            QVERIFY2(err.startsWith(expected), qPrintable(err));
            QVERIFY2(err.endsWith(QLatin1String(".\n")) && !err.endsWith(QLatin1String("..\n")) && err.count(QLatin1Char('\n')) == 1,
                     qPrintable(err));
            return;
        }
        QCOMPARE(err, expected + QLatin1Char('\n'));
#else
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
#endif
    }

    // A picture's bytes are not sent to a terminal: status 2 and one line, nothing written.
    void binaryNotToATerminal_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("png") << "--png" << "-" << "involute: --png -: a PNG is binary and is not written to a terminal; "
                                                 "send standard output to a file or a pipe";
        QTest::newRow("gif") << "--gif" << "-" << "involute: --gif -: a GIF is binary and is not written to a terminal; "
                                                 "send standard output to a file or a pipe";
        QTest::newRow("png, /dev/stdout") << "--png" << "/dev/stdout"
            << "involute: --png /dev/stdout: a PNG is binary and is not written to a terminal; "
               "send standard output to a file or a pipe";
        QTest::newRow("gif, /proc/self/fd/1") << "--gif" << "/proc/self/fd/1"
            << "involute: --gif /proc/self/fd/1: a GIF is binary and is not written to a terminal; "
               "send standard output to a file or a pipe";
    }

    void binaryNotToATerminal()
    {
#ifdef _WIN32
        QSKIP("needs a pseudo-terminal");
#else
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
        const QString device = QString::fromLocal8Bit(ptsname(terminal));
        const TRun run = Run({option, name}, runtime.path(), {},
                             [&](QProcess &child) { child.setStandardOutputFile(device); });
        ::close(terminal);
        QCOMPARE(run.status, 2);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
#endif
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
#ifdef _WIN32
        QSKIP("Windows always has its desktop to open the windows on");
#endif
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
        run = Run({"--png", Path("q.png"), "--x1", "5", "--x2", "5", "-P", "0.5"}, QString());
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
        const std::vector<QPoint> trace = PixelsOf(png, TRGB{0, 100, 0});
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

    // --size 550 gives the files without it, byte for byte; --size 1080 the figure drawn at
    // 1080 × 1080, its trace two pixels wide on the involute, the GIF's last picture the PNG,
    // the drawing 1080 pixels wide.
    void renderAtSize_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("traceWidth");
        QTest::newRow("550") << 550 << 1;
        QTest::newRow("1080") << 1080 << 2;
        QTest::newRow("100") << 100 << 1;
    }

    void renderAtSize()
    {
        QFETCH(int, side);
        QFETCH(int, traceWidth);
        const TRun run = Run({"--png", Path("s.png"), "--svg", Path("s.svg"), "--gif", Path("s.gif"),
                              "--size", QString::number(side)},
                             runtime.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        const QImage png(Path("s.png"));
        QCOMPARE(png.size(), QSize(side, side));
        QCOMPARE(TraceAgainstPath(png, PenPathAt(side, 3, 0, 2 * Pi), traceWidth), QString());
        QImageReader gif(Path("s.gif"), "gif");
        QCOMPARE(gif.imageCount(), 122);
        QImage frame;
        for (int i = 0; i < 122; ++i)
            QVERIFY(gif.read(&frame));
        QCOMPARE(frame.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
        QFile drawing(Path("s.svg"));
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        QXmlStreamReader svg(&drawing);
        QVERIFY(svg.readNextStartElement());
        QCOMPARE(svg.name(), QLatin1String("svg"));
        QCOMPARE(svg.attributes().value(QLatin1String("width")).toInt(), side);
        QCOMPARE(svg.attributes().value(QLatin1String("height")).toInt(), side);

        if (side != 550)
            return;
        const TRun plain = Run({"--png", Path("f.png"), "--svg", Path("f.svg"), "--gif", Path("f.gif")}, runtime.path());
        QCOMPARE(plain.status, 0);
        for (const char *ending : {"png", "svg", "gif"}) {
            QFile sized(Path(QStringLiteral("s.") + QLatin1String(ending))), unsized(Path(QStringLiteral("f.") + QLatin1String(ending)));
            QVERIFY(sized.open(QIODevice::ReadOnly) && unsized.open(QIODevice::ReadOnly));
            QVERIFY2(sized.readAll() == unsized.readAll(), ending);
        }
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
        const std::vector<QPoint> red = PixelsOf(QImage(Path("f.png")), TRGB{255, 0, 0});
        QVERIFY(red.size() > 200);
        for (QPoint p : red)
            QVERIFY(std::abs(std::hypot(p.x() - 275.0, p.y() - 275.0) - 55) <= 2);
    }

    // A picture of another shape: the plane's mapping with one scale across and down, the
    // upper y following the shape; the trace where the closed form puts it.
    void renderWide()
    {
        const TRun run = Run({"--png", Path("w.png"), "--size", "800x450", "--x1", "-30", "--x2", "30", "--y1", "-22"},
                             runtime.path());
        QCOMPARE(run.status, 0);
        const QImage png(Path("w.png"));
        QCOMPARE(png.size(), QSize(800, 450));
        // x from -30 to 30 on 800 pixels; y from -22 up to -22 + 60 * 450 / 800 = 11.75.
        const double unit = 800 / 60.0;
        std::vector<QPointF> path;
        for (double phi = 0; phi <= 2 * Pi; phi += 0.001) {
            const QPointF p = PenAt(3, 0, phi);
            path.emplace_back((p.x() + 30) * unit, (11.75 - p.y()) * unit);
        }
        QCOMPARE(TraceAgainstPath(png, path, 1), QString());
    }

    // --turns sets L to π·R·n, for each scene's own R; --fit frames the figure the roll draws.
    void turnsAndFit()
    {
        const TCommandLine line = ParseCommandLine({"involute", "--turns", "1.5", "-R", "2", "--fit"});
        QCOMPARE(line.kind, TCommandLine::TKind::Run);
        TControl_Panel panel;
        QCOMPARE(FillPanel(panel, *AttachAdditions(panel), line), QString());
        QVERIFY(std::abs(ReadNumber(panel.EditDelka->text()) - 1.5 * Pi * 2) < 1e-15 * 10);
        const double x1 = ReadNumber(panel.EditX1->text()), x2 = ReadNumber(panel.EditX2->text());
        const double y1 = ReadNumber(panel.EditY1->text());
        QCOMPARE(panel.EditY2->text(), FormatFixed2(y1 + x2 - x1));
        // The involute of 1.5 turns reaches out to √(R² + (2πR·1.5)²) from the centre; the
        // window holds it and is not twice as wide.
        const double reach = std::hypot(2.0, 2 * Pi * 2 * 1.5);
        QVERIFY(x1 < -reach * 0.5 && x2 > reach * 0.5 && x2 - x1 < 4 * reach);

        const TRun kept = Run({"--keep-traces", "--turns", "1", "-R", "1", "-R", "2", "--fit", "--csv", Path("t.csv")},
                              runtime.path());
        QCOMPARE(kept.status, 0);
        // Each scene's pen ends a whole turn round: back on the positive x axis, 2πR below it.
        QFile csv(Path("t.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
        const QList<QByteArray> last = lines.constLast().split(',');
        const double x = last.at(last.size() - 2).toDouble(), y = last.constLast().toDouble();
        QVERIFY2(std::abs(y + 2 * Pi * 2) < Pi / 20 + 1e-9 && std::abs(x - 2) < 0.01, lines.constLast().constData());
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
        QCOMPARE(FillPanel(panel, *AttachAdditions(panel), line), QString());
        QCOMPARE(panel.findChild<QLineEdit *>(field)->text(), text);
        QCOMPARE(panel.TrackBar1->value(), 4);   // speed 7 of 10 is the slider's fourth notch
        // A scale field given: the upper y follows, as when leaving the field.
        const double width = ReadNumber(panel.EditX2->text()) - ReadNumber(panel.EditX1->text());
        QCOMPARE(panel.EditY2->text(), field.startsWith(QLatin1String("EditX")) || field == QLatin1String("EditY1")
                                           ? FormatFixed2(ReadNumber(panel.EditY1->text()) + width)
                                           : QStringLiteral("20"));
    }

    // A web page's address fills the panel as the options of the same names do; what it
    // cannot take is left out with a note, and the rest still counts.
    void addressScene_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("fields");   // name=text of each field filled, in order
        QTest::addColumn<QStringList>("noted");    // the parts ignored
        QTest::addColumn<bool>("roll");
        QTest::addColumn<bool>("axes");
        QTest::newRow("empty") << "" << QStringList{} << QStringList{} << false << false;
        QTest::newRow("teacher's link") << "?R=2&L=6&P=0.5&axes&explain&roll"
            << QStringList{"EditR0=2", "EditDelka=6", "EditP=0.5"} << QStringList{} << true << true;
        QTest::newRow("no question mark") << "P=1" << QStringList{"EditP=1"} << QStringList{} << false << false;
        QTest::newRow("long names") << "?radius=4&half-length=1e2&pen=-1.5"
            << QStringList{"EditR0=4", "EditDelka=1e2", "EditP=-1.5"} << QStringList{} << false << false;
        QTest::newRow("scale") << "?x1=-7.5&x2=3&y1=-2"
            << QStringList{"EditX1=-7.5", "EditX2=3", "EditY1=-2"} << QStringList{} << false << false;
        QTest::newRow("escaped") << "?P=%2D1.5e%2B0" << QStringList{"EditP=-1.5e+0"} << QStringList{} << false << false;
        QTest::newRow("malformed kept out") << "?R=abc&P=1"
            << QStringList{"EditP=1"} << QStringList{"R=abc"} << false << false;
        QTest::newRow("unknown name") << "?zoom=2&axes" << QStringList{} << QStringList{"zoom=2"} << false << true;
        QTest::newRow("files not written") << "?png=x.png&gif=y.gif&roll"
            << QStringList{} << QStringList{"png=x.png", "gif=y.gif"} << true << false;
        QTest::newRow("speed out of range") << "?speed=11&L=5"
            << QStringList{"EditDelka=5"} << QStringList{"speed=11"} << false << false;
        QTest::newRow("switch off") << "?axes=no&roll=0" << QStringList{} << QStringList{"axes=no", "roll=0"} << false << false;
        QTest::newRow("switch on") << "?axes=1&roll=yes" << QStringList{} << QStringList{} << true << true;
        QTest::newRow("last value counts") << "?R=2&R=5" << QStringList{"EditR0=5"} << QStringList{} << false << false;
        QTest::newRow("overflow") << "?L=1e999" << QStringList{} << QStringList{"L=1e999"} << false << false;
        QTest::newRow("turns with L") << "?turns=2&L=5" << QStringList{"EditDelka=5"} << QStringList{"turns=2"} << false << false;
        QTest::newRow("fit with a scale") << "?fit&x1=-5" << QStringList{"EditX1=-5"} << QStringList{"fit"} << false << false;
        QTest::newRow("turns not a number") << "?turns=two" << QStringList{} << QStringList{"turns=two"} << false << false;
    }

    // A value is quoted as it was given, a "%1" in it included; in the page's notes, its
    // control characters are marked as on the command line.
    void valuesQuoted_data()
    {
        QTest::addColumn<QString>("address");       // a page's address, or empty: the command line
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");       // the line on stderr, or the first note
        const QString mark(QChar::ReplacementCharacter);
        QTest::newRow("speed %1") << QString() << QStringList{"--speed", "%1"}
                                  << "involute: --speed '%1': not a whole number from 1 to 10";
        QTest::newRow("rolls %2%3") << QString() << QStringList{"--png", "x.png", "--rolls", "%2%3"}
                                    << "involute: --rolls '%2%3': not a whole number from 0 to 1000";
        QTest::newRow("size %4") << QString() << QStringList{"--png", "x.png", "--size", "%4"}
                                 << "involute: --size '%4': not a whole number, or a width x height, each from 100 to 8192";
        QTest::newRow("radius %1") << QString() << QStringList{"-R", "%1"} << "involute: --radius: '%1' is not a valid number";
        QTest::newRow("address, speed %1") << "?speed=%251" << QStringList{}
                                           << "speed=%1: --speed '%1': not a whole number from 1 to 10";
        QTest::newRow("address, newline") << "?P=1%0A2" << QStringList{}
                                          << "P=1" + mark + "2: --pen: '1" + mark + "2' is not a valid number";
        QTest::newRow("address, NUL in a name") << "?zo%00om=2" << QStringList{} << "zo" + mark + "om=2: not a name the page knows";
        QTest::newRow("address, return in a switch") << "?axes=%0D" << QStringList{}
                                                     << "axes=" + mark + ": '" + mark + "' is not on, 1 or yes";
    }

    void valuesQuoted()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        if (address.isEmpty()) {
            const TCommandLine line = ParseCommandLine(QStringList{"involute"} + arguments);
            QCOMPARE(line.kind, TCommandLine::TKind::BadInput);
            QCOMPARE(line.text, message);
            return;
        }
        const TAddressScene scene = SceneFromAddress(address);
        QVERIFY(!scene.notes.isEmpty());
        QCOMPARE(scene.notes.constFirst(), message);
    }

    void addressScene()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, noted);
        QFETCH(bool, roll);
        QFETCH(bool, axes);
        const TAddressScene scene = SceneFromAddress(query);
        QCOMPARE(scene.line.kind, TCommandLine::TKind::Run);
        TControl_Panel panel;
        QStringList filled;
        for (const auto &[field, text] : scene.line.fields)
            filled << panel.Field(field)->objectName() + QLatin1Char('=') + text;
        QCOMPARE(filled, fields);
        QCOMPARE(scene.notes.size(), noted.size());
        for (qsizetype i = 0; i < noted.size(); ++i)
            QVERIFY2(scene.notes[i].startsWith(noted[i] + QLatin1Char(':')), qPrintable(scene.notes[i]));
        QCOMPARE(scene.roll, roll);
        QCOMPARE(scene.line.axes, axes);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
