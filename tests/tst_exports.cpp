// Taking the figure away: the plane's menu and its guarded handlers, the saved picture, the
// SVG drawing and the CSV path checked against the closed form of the pen's path and against
// what the plane shows, the animated GIF, failed writes, and stopping a roll with the real
// Esc key.

#include "ControlPanel.h"
#include "ExportActions.h"
#include "GifRoll.h"
#include "SaveDialog.h"
#include "SceneFiles.h"
#include "GifLzw.h"
#include "GifWriter.h"
#include "Headless.h"

#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gif_lib.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <numbers>
#include <random>
#ifdef Q_OS_WIN
#include <QtCore/qt_windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr double Pi = std::numbers::pi;


double ReadDouble(QByteArrayView text)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : std::nan("");
}

// The points of the first polyline in an SVG file, and the transform it is drawn with.
QList<QPointF> PolylinePoints(const QString &file, QString *transform)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("g"))
            *transform = xml.attributes().value(QLatin1String("transform")).toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("polyline")) {
            QList<QPointF> points;
            const QString all = xml.attributes().value(QLatin1String("points")).toString();
            for (const QString &pair : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(QLatin1Char(','));
                points << QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
            }
            return points;
        }
        if (!xml.isStartElement())
            xml.readNext();
    }
    return {};
}

// The first inked pixel of a, at least margin pixels inside it, with no coloured pixel of b
// within one pixel, or empty.
QString UncoveredPixel(const QImage &a, const QImage &b, int darkerThan, int margin = 0)
{
    const auto inked = [darkerThan](QRgb c) { return qGray(c) < darkerThan; };
    for (int y = margin; y < a.height() - margin; ++y)
        for (int x = margin; x < a.width() - margin; ++x) {
            if (!inked(a.pixel(x, y)))
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && qGray(b.pixel(x + dx, y + dy)) < 250;
            if (!found)
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    return QString();
}

QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Sets up a place where writing a file of the kind `what` fails in the way `where` names,
// and returns the path to write, with the reason the report must give (empty: any), or
// why this system has no such place. restore undoes what the set-up changed, and removes
// what it made.
struct TFailingWrite
{
    QString target, reason, skip;
    std::function<void()> restore = [] {};
};

TFailingWrite FailingWrite(const QString &where, const QString &what, const QString &dir, const QTemporaryDir &locked)
{
    TFailingWrite f;
#ifdef Q_OS_WIN
    if (where == QLatin1String("folder")) {
        // A folder cannot be locked by its mode; a file in place of the folder stops the write.
        QFile blocker(locked.filePath(QStringLiteral("not a folder")));
        blocker.open(QIODevice::WriteOnly);
        f.target = blocker.fileName() + QStringLiteral("/figure.") + what;
        f.restore = [name = blocker.fileName()] { QFile::remove(name); };
    } else if (where == QLatin1String("read-only")) {
        f.target = dir + QStringLiteral("/read-only.") + what;
        QFile file(f.target);
        file.open(QIODevice::WriteOnly);
        file.write("kept\n");
        file.close();
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(f.target).utf16()),
                           FILE_ATTRIBUTE_READONLY);
        f.restore = [target = f.target] {
            SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                               FILE_ATTRIBUTE_NORMAL);
            QFile::remove(target);
        };
    } else {
        f.skip = QStringLiteral("Windows has no device that is always full and no limit on a file's size");
    }
#else
    if (where == QLatin1String("folder")) {
        // The superuser writes into any folder whatever its mode, but never into sysfs.
        if (geteuid() == 0) {
            f.target = QStringLiteral("/sys/involute-test.") + what;
        } else {
            QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
            f.target = locked.filePath(QStringLiteral("figure.") + what);
        }
    } else if (where == QLatin1String("/dev/full")) {
        f.target = where;
        f.reason = QStringLiteral("No space left on device");
    } else if (where == QLatin1String("limit")) {
        // The file may grow to 100 bytes only: the write fails part way.
        f.target = dir + QStringLiteral("/old.") + what;
        f.reason = QStringLiteral("File too large");
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        f.restore = [before] { setrlimit(RLIMIT_FSIZE, &before); };
    } else {
        f.skip = QStringLiteral("a read-only file is written over by replacing it on Linux, as a folder allows");
    }
#endif
    return f;
}

// An SVG file drawn at its own size over white, as a viewer shows it; a null image when it
// cannot be drawn, with why saying so.
QImage Rendered(const QString &file, QString *why)
{
    QRectF viewBox;
    return RenderedSvg(file, &viewBox, why);
}

QByteArray Fingerprint(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return QCryptographicHash::hash(QByteArrayView(rgb.constBits(), rgb.sizeInBytes()), QCryptographicHash::Sha1);
}

// giflib's own coding of indices, each below 1 << bits, as the image block of a GIF of
// width columns: the block's data from its code size byte to its last, empty sub-block.
std::vector<std::uint8_t> GiflibCoded(const std::vector<std::uint8_t> &indices, int width, int bits)
{
    std::vector<std::uint8_t> file;
    int code = 0;
    GifFileType *gif = EGifOpen(&file, [](GifFileType *g, const GifByteType *data, int n) {
        auto *to = static_cast<std::vector<std::uint8_t> *>(g->UserData);
        to->insert(to->end(), data, data + n);
        return n;
    }, &code);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    const int height = int(indices.size()) / width;
    bool done = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
                && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; done && y < height; ++y)
        done = EGifPutLine(gif, const_cast<GifByteType *>(indices.data()) + std::size_t(y) * width, width) == GIF_OK;
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &code) != GIF_OK || !done)
        return {};
    // After the header, the screen, the palette and the image's descriptor.
    std::size_t at = 6 + 7 + 3 * (std::size_t(1) << bits) + 10;
    const std::size_t start = at++;
    while (at < file.size() && file[at] != 0)
        at += file[at] + 1;
    return std::vector<std::uint8_t>(file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(at) + 1);
}

// giflib reading a GIF held in memory, from reading's place on.
struct TGifReading { const QByteArray *bytes; int at; };
GifFileType *OpenGif(TGifReading &reading, int *code)
{
    return DGifOpen(&reading, [](GifFileType *g, GifByteType *to, int n) {
        auto *r = static_cast<TGifReading *>(g->UserData);
        n = std::min(n, int(r->bytes->size()) - r->at);
        std::memcpy(to, r->bytes->constData() + r->at, std::size_t(n));
        r->at += n;
        return n;
    }, code);
}

// A GIF's pictures as giflib decodes them, each image block drawn over the picture before
// where it is not transparent: told each picture, its delay, the block's rectangle and the
// bounds of the pixels it changed. Returns giflib's fault, or empty.
using TGifPicture = std::function<void(const QImage &picture, int delay, QRect block, QRect changed)>;
QString GiflibDecoded(const QByteArray &bytes, const TGifPicture &told)
{
    TGifReading reading{&bytes, 0};
    int code = 0;
    GifFileType *gif = OpenGif(reading, &code);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        const QString fault = QString::fromLatin1(GifErrorString(gif ? gif->Error : code));
        if (gif)
            DGifCloseFile(gif, &code);
        return fault;
    }
    QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc &d = image.ImageDesc;
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        QRect changed;
        for (int y = 0; y < d.Height; ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(canvas.scanLine(d.Top + y)) + d.Left;
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor)
                    continue;
                const GifColorType c = map->Colors[index];
                const QRgb colour = qRgb(c.Red, c.Green, c.Blue);
                if (row[x] != colour)
                    changed |= QRect(d.Left + x, d.Top + y, 1, 1);
                row[x] = colour;
            }
        }
        told(canvas, control.DelayTime, QRect(d.Left, d.Top, d.Width, d.Height), changed);
    }
    DGifCloseFile(gif, &code);
    return QString();
}

// The colours of a GIF's global palette that its pictures draw with: all but the
// transparent index of its first picture.
QList<QRgb> GifPalette(const QByteArray &bytes)
{
    TGifReading reading{&bytes, 0};
    int code = 0;
    GifFileType *gif = OpenGif(reading, &code);
    QList<QRgb> colours;
    if (!gif)
        return colours;
    GraphicsControlBlock control{};
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap && gif->ImageCount > 0) {
        DGifSavedExtensionToGCB(gif, 0, &control);
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i)
            if (i != control.TransparentColor) {
                const GifColorType c = gif->SColorMap->Colors[i];
                colours << qRgb(c.Red, c.Green, c.Blue);
            }
    }
    DGifCloseFile(gif, &code);
    return colours;
}

// Where a GIF's picture is not the picture taken as a GIF of that palette can show it: each
// pixel in its own colour where the palette has it, else in the palette's nearest colour.
// Empty, or "N pixels differ, the first at (x, y)".
QString NotAsGifShows(const QImage &gifPicture, const QImage &taken, const QList<QRgb> &palette)
{
    if (gifPicture.size() != taken.size() || palette.isEmpty())
        return QStringLiteral("sizes %1 x %2 and %3 x %4, %5 colours")
            .arg(gifPicture.width()).arg(gifPicture.height()).arg(taken.width()).arg(taken.height()).arg(palette.size());
    const auto distance = [](QRgb a, QRgb b) {
        const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
        return r * r + g * g + bl * bl;
    };
    const QImage a = gifPicture.convertToFormat(QImage::Format_RGB32), b = taken.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb shown = a.pixel(x, y) & 0xffffff, wanted = b.pixel(x, y) & 0xffffff;
            int nearest = distance(palette[0], wanted);
            for (QRgb c : palette)
                nearest = std::min(nearest, distance(c, wanted));
            if ((!palette.contains(shown | 0xff000000u) || distance(shown, wanted) != nearest) && differ++ == 0)
                first = QPoint(x, y);
        }
    if (differ == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(differ).arg(first.x()).arg(first.y());
}

} // namespace

class TestExports : public QObject, public TPanelFixture
{
    Q_OBJECT

    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }
    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }

    // The figure the scene rows name: P, then one or two whole default rolls.
    void RollScene(double P, int rolls)
    {
        panel->EditP->setText(QString::number(P));
        Setting();
        for (int i = 0; i < rolls; ++i)
            RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());
    }

    // The plane's menu item with this text.
    static QAction *MenuItem(const QString &text)
    {
        for (QAction *action : Draw2D->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Answers the next file dialog with name, or cancels it when name is empty.
    void AnswerDialog(const QString &expectedTitle, const QString &name)
    {
        QTimer::singleShot(0, this, [=] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), expectedTitle);
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            static_cast<QDialog *>(dialog)->accept();   // as the Save button does
        });
    }

private slots:
    void initTestCase()
    {
        StartSuite();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        QVERIFY(OpenPanel());
    }

    void cleanup()
    {
        ClosePanel();
        for (const QString &name : FilesIn(dir.path()))
            QFile::remove(Path(name));
    }

    // The save dialogs open first in the user's Pictures folder for a picture and Documents
    // for SVG and CSV, then where the user last saved in this run, and leave nothing behind
    // for the next run. The first of this suite's tests to open a dialog.
    void saveDialogFolders()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows names the user's folders itself, whatever HOME says");
#endif
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        for (const char *folder : {"Pictures", "Documents", "lesson", "other"})
            QVERIFY(QDir(home.path()).mkpath(QLatin1String(folder)));
        const QDir at(home.path());

        QString openedIn;
        const auto answer = [&](const QString &name) {
            QTimer::singleShot(0, this, [&, name] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                openedIn = dialog->directory().absolutePath();
                dialog->selectFile(name);
                static_cast<QDialog *>(dialog)->accept();
            });
        };
        Setting();
        answer(at.filePath(QStringLiteral("lesson/figure.png")));
        SavePictureAs();
        QCOMPARE(openedIn, at.filePath(QStringLiteral("Pictures")));
        QVERIFY(QFile::exists(at.filePath(QStringLiteral("lesson/figure.png"))));

        answer(at.filePath(QStringLiteral("other/drawing.svg")));
        ExportSvgAs(aids);
        QCOMPARE(openedIn, at.filePath(QStringLiteral("lesson")));
        answer(at.filePath(QStringLiteral("other/path.csv")));
        ExportCsvAs();
        QCOMPARE(openedIn, at.filePath(QStringLiteral("other")));
        QVERIFY(reports.isEmpty());

        // Nothing written anywhere but the files asked for.
        QStringList written;
        QDirIterator all(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext())
            written << at.relativeFilePath(all.next());
        written.sort();
        QCOMPARE(written, (QStringList{"lesson/figure.png", "other/drawing.svg", "other/path.csv"}));
    }

    void planeMenu()
    {
        QCOMPARE(Draw2D->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList texts;
        for (const QAction *action : Draw2D->actions())
            texts << (action->isSeparator() ? QStringLiteral("--") : action->text() + QLatin1Char(' ') + action->shortcut().toString());
        QCOMPARE(texts, (QStringList{QStringLiteral("Copy picture Ctrl+C"), QStringLiteral("Save picture\u2026 Ctrl+S"),
                                     QStringLiteral("Save picture at 550 \u00d7 550\u2026 "),
                                     QStringLiteral("Export drawing as SVG\u2026 "), QStringLiteral("Export pen path as CSV\u2026 "),
                                     QStringLiteral("Export roll as GIF\u2026 "),
                                     QStringLiteral("--"), QStringLiteral("Setting S"), QStringLiteral("Start Return"),
                                     QStringLiteral("Stop roll Esc"), QStringLiteral("Pause roll Space"),
                                     QStringLiteral("Step Right"), QStringLiteral("Step back Left"),
                                     QStringLiteral("First frame Home"), QStringLiteral("Last frame End"),
                                     QStringLiteral("--"), QStringLiteral("Axes and grid G"),
                                     QStringLiteral("Explain the rolling M"), QStringLiteral("Keep traces K"),
                                     QStringLiteral("--"), QStringLiteral("Values strip V"), QStringLiteral("Next value Tab"),
                                     QStringLiteral("Previous value Shift+Tab"), QStringLiteral("Value up (Shift: finer) Up"),
                                     QStringLiteral("Value down (Shift: finer) Down"), QStringLiteral("Fit the figure F"),
                                     QStringLiteral("--"), QStringLiteral("Gears lesson W"), QStringLiteral("String or gears T"),
                                     QStringLiteral("--"), QStringLiteral("Full screen F11"),
                                     QStringLiteral("Thicker lines Ctrl++"), QStringLiteral("Thinner lines Ctrl+-"),
                                     QStringLiteral("Usual line widths Ctrl+0"), QStringLiteral("Show control panel F9")}));
        QCOMPARE(panel->StopAction->shortcutContext(), Qt::ApplicationShortcut);
        QVERIFY(!panel->StopAction->isEnabled());
        QCOMPARE(panel->StartAction->shortcuts(), (QList<QKeySequence>{Qt::Key_Return, Qt::Key_Enter}));
    }

    // Ctrl+S and Ctrl+C on the plane take the picture as the window shows it, at its size;
    // "Save picture at 550 × 550…" the bitmap. At 550 they are the same picture.
    void savedPictureIsWhatIsShown_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("550") << QSize(550, 550);
        QTest::newRow("1080") << QSize(1080, 1080);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void savedPictureIsWhatIsShown()
    {
        QFETCH(QSize, window);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        RollScene(1, 1);
        const QRect place = Draw2D->PictureRect();
        const QImage shown = Shown(Draw2D).copy(place);
        QCOMPARE(shown.size(), QSize(window.height(), window.height()));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        AnswerDialog(QStringLiteral("Save picture"), Path(QStringLiteral("figure")));
        QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(reports.isEmpty());
        // The dialog added the default ending, and the file holds exactly what is shown.
        const QImage saved(Path(QStringLiteral("figure.png")), "png");
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);

        // Another format, chosen by the name's ending.
        QVERIFY(SavePicture(Path(QStringLiteral("figure.bmp"))));
        QImageReader bmp(Path(QStringLiteral("figure.bmp")));
        QCOMPARE(bmp.format(), QByteArray("bmp"));
        QCOMPARE(bmp.read().convertToFormat(QImage::Format_RGB32), shown);

        // The bitmap, from the menu.
        AnswerDialog(QStringLiteral("Save picture at 550 \u00d7 550"), Path(QStringLiteral("bitmap")));
        SaveBitmapAs();
        QVERIFY(reports.isEmpty());
        const QImage bitmap(Path(QStringLiteral("bitmap.png")), "png");
        QCOMPARE(bitmap.size(), QSize(550, 550));
        QCOMPARE(bitmap.convertToFormat(QImage::Format_RGB32), Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(bitmap == saved, window == QSize(550, 550));
    }

    // Through the menu, as a user exports a plane never set up, or one whose "Setting" failed
    // on L = 0 once the circle was drawn: no fault, and the files hold what the plane shows.
    void exportsOfAnUnfinishedScene_data()
    {
        QTest::addColumn<QString>("halfLength");   // no "Setting" at all when empty
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("never set up") << QString() << QStringList();
        QTest::newRow("L = 0") << QStringLiteral("0") << QStringList{QStringLiteral("Invalid floating point operation.")};
    }

    void exportsOfAnUnfinishedScene()
    {
        QFETCH(QString, halfLength);
        QFETCH(QStringList, faults);
        if (!halfLength.isEmpty()) {
            panel->EditDelka->setText(halfLength);
            Setting();
        }
        QCOMPARE(reports, faults);
        reports.clear();
        const std::pair<const char *, const char *> items[] = {{"Export drawing as SVG", "drawing.svg"},
                                                               {"Export pen path as CSV", "path.csv"}};
        for (auto [title, name] : items) {
            QAction *item = nullptr;
            for (QAction *action : Draw2D->actions())
                if (action->text() == QString::fromUtf8(title) + QChar(0x2026))
                    item = action;
            QVERIFY(item);
            AnswerDialog(QString::fromUtf8(title), Path(QString::fromUtf8(name)));
            try {
                item->trigger();
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("'%1' escaped the menu's handler").arg(QString::fromUtf8(e.what()))));
            }
        }
        QCOMPARE(reports, QStringList());

        const QImage shown = Shown(Draw2D);
        QCOMPARE(Mismatch(shown, Draw2D->Bitmap()), QString());
        QString why;
        const QImage drawn = Rendered(Path(QStringLiteral("drawing.svg")), &why);
        const bool drawable = !why.startsWith(QLatin1String("Qt SVG"));   // not on Windows
        QVERIFY2(!drawable || !drawn.isNull(), qPrintable(why));
        if (!drawable) {
        } else if (halfLength.isEmpty()) {
            QCOMPARE(Mismatch(drawn, shown), QString());   // both white
        } else {
            // The circle alone, on both.
            QVERIFY(std::any_of(shown.constBits(), shown.constBits() + shown.sizeInBytes(), [](uchar c) { return c < 128; }));
            QCOMPARE(UncoveredPixel(shown, drawn, 250), QString());
            QCOMPARE(UncoveredPixel(drawn, shown, 160), QString());
        }
        QFile csv(Path(QStringLiteral("path.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("point,x,y\n"));
    }

    // Whatever a handler of the plane's menu raises is reported as a button's fault is, and
    // the program goes on: an item added as every item is, reached by its key.
    void menuHandlersAreGuarded()
    {
        int ran = 0;
        QAction *item = Draw2D->AddMenuAction(QStringLiteral("Divide"), QKeySequence(Qt::Key_F2), [&] {
            ++ran;
            FDiv(1, 0);
            ++ran;
        });
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_F2);
        QTest::keyClick(Draw2D, Qt::Key_F2);
        QCOMPARE(ran, 2);
        QCOMPARE(reports, QStringList(2, QStringLiteral("Floating point division by zero.")));
        delete item;
    }

    // "Setting" with equal bounds clears the plane, then faults: what the exports describe is
    // cleared with it, so they hold the white plane and no point, as the saved picture does.
    void faultingSettingClearsTheExports()
    {
        RollScene(0, 1);
        panel->EditX2->setText(QStringLiteral("-20"));
        Setting();
        QCOMPARE(reports, QStringList{QStringLiteral("Floating point division by zero.")});
        reports.clear();
        QVERIFY(SavePicture(Path(QStringLiteral("plane.png"))));
        QVERIFY(ExportSvg(Path(QStringLiteral("drawing.svg")), aids));
        QVERIFY(ExportCsv(Path(QStringLiteral("path.csv"))));

        QImage white(550, 550, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QImage saved(Path(QStringLiteral("plane.png")));
        QCOMPARE(Mismatch(saved.convertToFormat(QImage::Format_RGB32), white), QString());
        QCOMPARE(Mismatch(Shown(Draw2D), white), QString());
        QString why;
        const QImage drawn = Rendered(Path(QStringLiteral("drawing.svg")), &why);
        if (!why.startsWith(QLatin1String("Qt SVG")))   // Windows has no renderer to check with
            QCOMPARE(Mismatch(drawn, white), QString());
        QFile csv(Path(QStringLiteral("path.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("point,x,y\n"));
    }

    void cancelledDialogsDoNothing()
    {
        Setting();
        AnswerDialog(QStringLiteral("Save picture"), QString());
        SavePictureAs();
        AnswerDialog(QStringLiteral("Export drawing as SVG"), QString());
        ExportSvgAs(aids);
        AnswerDialog(QStringLiteral("Export pen path as CSV"), QString());
        ExportCsvAs();
        const QImage before = Draw2D->Bitmap().copy();
        AnswerDialog(QStringLiteral("Export roll as GIF"), QString());
        ExportRollGifAs(*panel, aids);
        QVERIFY(reports.isEmpty());
        QCOMPARE(FilesIn(dir.path()), QStringList());
        QCOMPARE(Draw2D->Bitmap(), before);   // nothing rolled
    }

    void scenes_data()
    {
        QTest::addColumn<double>("P");
        QTest::addColumn<int>("rolls");
        QTest::newRow("involute") << 0.0 << 1;
        QTest::newRow("P=1") << 1.0 << 1;
        QTest::newRow("second roll") << 0.0 << 2;
    }

    // Point k of the path is the pen after k steps of π/20 along a circle of radius 3: turned
    // by kπ/60. A second roll carries on along the same curve.
    void csvPathIsTheClosedForm_data() { scenes_data(); }
    void csvPathIsTheClosedForm()
    {
        QFETCH(double, P);
        QFETCH(int, rolls);
        RollScene(P, rolls);
        AnswerDialog(QStringLiteral("Export pen path as CSV"), Path(QStringLiteral("path")));
        ExportCsvAs();
        QVERIFY(reports.isEmpty());

        QFile file(Path(QStringLiteral("path.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("point,x,y"));
        QCOMPARE(lines.last(), QByteArray());   // the last row ends its line
        const int points = int(lines.size()) - 2;
        QCOMPARE(points, 120 * rolls + 1);
        QCOMPARE(PenPath().size(), std::size_t(points));

        const double R = 3, d = P * R, size = R + d + R * 2 * Pi * rolls;
        for (int k = 0; k < points; ++k) {
            const QList<QByteArray> cells = lines[k + 1].split(',');
            QCOMPARE(cells.size(), 3);
            QCOMPARE(cells[0].toInt(), k);
            const QPointF p(ReadDouble(cells[1]), ReadDouble(cells[2]));
            // The very doubles computed ...
            QCOMPARE(p.x(), PenPath()[k].x);
            QCOMPARE(p.y(), PenPath()[k].y);
            // ... on the curve.
            QVERIFY2(QLineF(p, PenAt(R, d, k * Pi / 60)).length() <= 1e-9 * size, qPrintable(QString::number(k)));
        }
    }

    void svgDrawingLiesOverThePicture_data()
    {
        QTest::addColumn<double>("P");
        QTest::addColumn<int>("rolls");
        QTest::addColumn<int>("side");
        QTest::newRow("involute") << 0.0 << 1 << 550;
        QTest::newRow("P=1") << 1.0 << 1 << 550;
        QTest::newRow("second roll") << 0.0 << 2 << 550;
        QTest::newRow("involute, 1080") << 0.0 << 1 << 1080;
        QTest::newRow("P=1, 1080") << 1.0 << 1 << 1080;
        QTest::newRow("P=1, 300") << 1.0 << 1 << 300;
    }

    // Exported at the size shown, the drawing lies over the picture shown.
    void svgDrawingLiesOverThePicture()
    {
        QFETCH(double, P);
        QFETCH(int, rolls);
        QFETCH(int, side);
        Draw2D->resize(side, side);
        QTRY_COMPARE(Draw2D->PictureRect().size(), QSize(side, side));
        RollScene(P, rolls);
        AnswerDialog(QStringLiteral("Export drawing as SVG"), Path(QStringLiteral("drawing")));
        ExportSvgAs(aids);
        QVERIFY(reports.isEmpty());
        const QString file = Path(QStringLiteral("drawing.svg"));

        // The path's points are the plane's own pixel coordinates: no group moves them.
        QString transform;
        const QList<QPointF> points = PolylinePoints(file, &transform);
        QCOMPARE(transform, QString());
        QCOMPARE(points.size(), 120 * rolls + 1);
        const double scale = side / 550.0;
        for (int k = 0; k < points.size(); ++k)
            QVERIFY2(QLineF(points[k], OnDefaultPlane(PenAt(3, 3 * P, k * Pi / 60)) * scale).length() <= 0.01 * scale,
                     qPrintable(QString::number(k)));

        // Rendered at the picture's size, it covers what the plane shows and shows nothing
        // else, but for the trace's pieces that leave the plane: the plane drops them whole,
        // while the drawing keeps its path in one piece up to the edge. None is longer than 30
        // pixels at 550.
        QRectF viewBox;
        QString why;
        const QImage drawn = RenderedSvg(file, &viewBox, &why);
        if (drawn.isNull() && why.startsWith(QLatin1String("Qt SVG")))
            QSKIP(qPrintable(why));
        QVERIFY2(!drawn.isNull(), qPrintable(why));
        QCOMPARE(viewBox, QRectF(-0.5, -0.5, side, side));
        QCOMPARE(drawn.size(), QSize(side, side));
        const QImage shown = Shown(Draw2D).copy(Draw2D->PictureRect());
        QCOMPARE(Mismatch(shown, Draw2D->ShownPicture()), QString());
        QCOMPARE(UncoveredPixel(shown, drawn, 250), QString());
        QCOMPARE(UncoveredPixel(drawn, shown, 160, int(30 * scale)), QString());
    }

    void gifScenes_data()
    {
        QTest::addColumn<double>("P");
        QTest::addColumn<QString>("halfLength");
        QTest::addColumn<QString>("x1");
        QTest::addColumn<int>("rolls");
        QTest::addColumn<int>("side");     // the picture's side; 550 is the bitmap itself
        QTest::addColumn<int>("thicker");  // the frame at which the lines get thicker, or -1
        QTest::newRow("involute") << 0.0 << QStringLiteral("9.42") << QStringLiteral("-20") << 1 << 550 << -1;
        QTest::newRow("P=1, two rolls") << 1.0 << QStringLiteral("5") << QStringLiteral("-20") << 2 << 550 << -1;
        QTest::newRow("P=-1") << -1.0 << QStringLiteral("3") << QStringLiteral("-20") << 1 << 550 << -1;
        QTest::newRow("beyond the plane") << 0.0 << QStringLiteral("40") << QStringLiteral("10") << 1 << 550 << -1;
        QTest::newRow("involute, 1080") << 0.0 << QStringLiteral("9.42") << QStringLiteral("-20") << 1 << 1080 << -1;
        QTest::newRow("P=1, 300, thicker") << 1.0 << QStringLiteral("5") << QStringLiteral("-20") << 2 << 300 << 30;
        QTest::newRow("involute, thicker") << 0.0 << QStringLiteral("9.42") << QStringLiteral("-20") << 1 << 550 << 50;
        QTest::newRow("P=1, 2160") << 1.0 << QStringLiteral("3") << QStringLiteral("-20") << 1 << 2160 << -1;
    }

    // The GIF made from the areas the plane says it wrote is, byte for byte, the one made by
    // comparing whole pictures, and each of its pictures is the picture as it stood, at any
    // size, and when the lines grow thicker part way (the whole picture drawn afresh).
    void gifFromTheChangedAreas_data() { gifScenes_data(); }
    void gifFromTheChangedAreas()
    {
        QFETCH(double, P);
        QFETCH(QString, halfLength);
        QFETCH(QString, x1);
        QFETCH(int, rolls);
        QFETCH(int, side);
        QFETCH(int, thicker);
        const auto usual = qScopeGuard([] {
            Draw2D->SetWidthStep(0);
            Draw2D->SetPictureSide(0);
        });
        Draw2D->SetPictureSide(side);
        panel->EditP->setText(QString::number(P));
        panel->EditDelka->setText(halfLength);
        panel->EditX1->setText(x1);
        panel->SetY2();
        Setting();

        QByteArray whole, changedOnly;
        const QSize size(side, side);
        TGifWriter reference(size, PlaneColours(), [&](QByteArrayView b) { whole.append(b); return true; });
        TGifWriter fast(size, PlaneColours(), [&](QByteArrayView b) { changedOnly.append(b); return true; });
        std::vector<QRect> changed;
        QList<QByteArray> pictures;
        QList<int> delays;
        const auto add = [&](int delay) {
            if (pictures.size() == thicker)
                Draw2D->SetWidthStep(1);
            Draw2D->TakeChanges(changed);
            const QImage &picture = Draw2D->ShownPicture();
            QCOMPARE(picture.size(), size);
            reference.AddFrame(picture, delay);
            fast.AddFrame(picture, delay, changed);
            pictures << Fingerprint(picture);
            delays << delay;
        };
        add(4);
        for (int i = 0; i < rolls; ++i) {
            RollByHand(panel, [&](int) { add(4); });
            add(200);
        }
        QVERIFY(reference.Finish());
        QVERIFY(fast.Finish());
        QVERIFY(reports.isEmpty());
        QVERIFY(pictures.size() > 20);
        QCOMPARE(changedOnly.size(), whole.size());
        QVERIFY(changedOnly == whole);

        QBuffer file(&changedOnly);
        QImageReader reader(&file, "gif");
        QCOMPARE(reader.imageCount(), pictures.size());
        for (int i = 0; i < pictures.size(); ++i) {
            QImage picture;
            QVERIFY(reader.read(&picture));
            QVERIFY2(Fingerprint(picture) == pictures[i], qPrintable(QString::number(i)));
        }

        // giflib sees the same pictures, one image block each with its delay, and each block
        // no larger than what changed: the bounds of its changed pixels.
        int i = 0;
        const QString fault = GiflibDecoded(changedOnly, [&](const QImage &picture, int delay, QRect block, QRect changed) {
            if (i < pictures.size()) {
                QVERIFY2(Fingerprint(picture) == pictures[i], qPrintable(QString::number(i)));
                QCOMPARE(delay, delays[i]);
                if (i == 0)
                    QCOMPARE(block, QRect(QPoint(0, 0), size));
                else if (pictures[i] == pictures[i - 1])
                    QCOMPARE(block.size(), QSize(1, 1));
                else
                    QCOMPARE(block, changed);
            }
            ++i;
        });
        QCOMPARE(fault, QString());
        QCOMPARE(i, pictures.size());
    }

    // "Export roll as GIF…" does what "Setting" then "Start" would do and records every frame
    // as the command line's --gif records the same scene: the same file, byte for byte, at
    // the plane's picture size, with the aids shown; its last picture is what "Copy picture"
    // takes and the window shows afterwards. With a trace kept from a scene rolled before, its
    // pictures are the command line's from that second scene's "Setting" on.
    void gifFromTheMenu_data()
    {
        QTest::addColumn<QString>("P");
        QTest::addColumn<int>("speed");     // 1..10 as on the command line
        QTest::addColumn<bool>("aidsOn");   // axes and the rolling explained
        QTest::addColumn<bool>("kept");     // a scene with R = 2 rolled first, its trace kept
        QTest::addColumn<QSize>("window");
        QTest::newRow("plain") << QStringLiteral("0") << 10 << false << false << QSize(550, 550);
        QTest::newRow("P = 1, speed 7") << QStringLiteral("1") << 7 << false << false << QSize(550, 550);
        QTest::newRow("aids on") << QStringLiteral("0.5") << 10 << true << false << QSize(550, 550);
        QTest::newRow("kept trace") << QStringLiteral("0") << 10 << false << true << QSize(550, 550);
        QTest::newRow("kept trace, aids on") << QStringLiteral("-1") << 10 << true << true << QSize(550, 550);
        QTest::newRow("P = 1, window 1300 x 1080") << QStringLiteral("1") << 10 << false << false << QSize(1300, 1080);
    }

    void gifFromTheMenu()
    {
        QFETCH(QString, P);
        QFETCH(int, speed);
        QFETCH(bool, aidsOn);
        QFETCH(bool, kept);
        QFETCH(QSize, window);
        Draw2D->resize(window);
        QTRY_COMPARE(Shown(Draw2D).size(), window);
        const int side = std::min(window.width(), window.height());
        panel->EditP->setText(P);
        panel->TrackBar1->setValue(11 - speed);
        aids->AxesAction->setChecked(aidsOn);
        aids->ExplainAction->setChecked(aidsOn);
        aids->KeepTracesAction->setChecked(kept);
        QStringList arguments{QStringLiteral("-P"), P, QStringLiteral("--speed"), QString::number(speed),
                              QStringLiteral("--size"), QString::number(side)};
        if (aidsOn)
            arguments << QStringLiteral("--axes") << QStringLiteral("--explain");
        if (kept) {
            panel->EditR0->setText(QStringLiteral("2"));
            Setting();
            RollByHand(panel, [](int) {});
            panel->EditR0->setText(QStringLiteral("3"));
            arguments << QStringLiteral("--keep-traces") << QStringLiteral("-R") << QStringLiteral("2")
                      << QStringLiteral("-R") << QStringLiteral("3");
        }

        const QString menuGif = Path(QStringLiteral("menu.gif")), lineGif = Path(QStringLiteral("line.gif"));
        QVERIFY(ExportRollGif(menuGif, *panel, aids));
        QCOMPARE(reports, QStringList());
        QTemporaryDir runtime;
        QCOMPARE(Run(arguments + QStringList{QStringLiteral("--gif"), lineGif}, runtime.path()).status, 0);

        QFile menuFile(menuGif), lineFile(lineGif);
        QVERIFY(menuFile.open(QIODevice::ReadOnly) && lineFile.open(QIODevice::ReadOnly));
        const QByteArray menuBytes = menuFile.readAll(), lineBytes = lineFile.readAll();
        if (!kept) {
            QCOMPARE(menuBytes.size(), lineBytes.size());
            QVERIFY(menuBytes == lineBytes);
        }

        QList<QByteArray> menuPictures, linePictures;
        QList<int> menuDelays, lineDelays;
        QImage last;
        QCOMPARE(GiflibDecoded(menuBytes, [&](const QImage &picture, int delay, QRect, QRect) {
                     menuPictures << Fingerprint(picture);
                     menuDelays << delay;
                     last = picture;
                 }), QString());
        QCOMPARE(GiflibDecoded(lineBytes, [&](const QImage &picture, int delay, QRect, QRect) {
                     linePictures << Fingerprint(picture);
                     lineDelays << delay;
                 }), QString());
        QVERIFY(menuPictures.size() > 100);
        QCOMPARE(last.size(), QSize(side, side));
        // The command line's pictures from the scene the menu rolled on, with their delays.
        QVERIFY(linePictures.size() >= menuPictures.size());
        QCOMPARE(linePictures.size() > menuPictures.size(), kept);
        QVERIFY(linePictures.mid(linePictures.size() - menuPictures.size()) == menuPictures);
        QCOMPARE(lineDelays.mid(lineDelays.size() - menuDelays.size()), menuDelays);
        // The slider's pace, and the last picture held for two seconds.
        QCOMPARE(menuDelays.takeLast(), 200);
        QCOMPARE(menuDelays, QList<int>(menuDelays.size(), (11 - speed) * 4));

        // The plane shows the rolled figure, and "Copy picture" takes it. The last picture is
        // that: exactly, without aids; with them (their text's smooth edges, a kept trace's
        // legend), a GIF's palette shows each of their other colours as its nearest.
        QCOMPARE(Draw2D->PictureRect().size(), QSize(side, side));
        CopyPicture();
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->PictureRect(), copied, 0), QString());
        if (aidsOn || kept)
            QCOMPARE(NotAsGifShows(last, copied, GifPalette(menuBytes)), QString());
        else
            QCOMPARE(Mismatch(last, copied), QString());
    }

    // A scene that faults reports it as the menu's faults are reported, and writes no file:
    // an old file of that name stays as it was. So does a roll that would take too long,
    // refused before anything is drawn.
    void gifFromTheMenuRefused_data()
    {
        QTest::addColumn<QString>("field");   // x2, R or L
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");  // or its start, for a refusal
        QTest::addColumn<bool>("drawn");      // whether "Setting" ran
        QTest::newRow("R = 0") << QStringLiteral("R") << QStringLiteral("0")
                               << QStringLiteral("The GIF was not written: cannot roll: Floating point division by zero.") << true;
        QTest::newRow("equal bounds") << QStringLiteral("x2") << QStringLiteral("-20")
                                      << QStringLiteral("The GIF was not written: cannot set up the scene: Floating point division by zero.")
                                      << true;
        QTest::newRow("L = 1e6") << QStringLiteral("L") << QStringLiteral("1e6")
                                 << QStringLiteral("The GIF would take about ") << false;
    }

    void gifFromTheMenuRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, report);
        QFETCH(bool, drawn);
        RollScene(1, 1);
        const QImage before = Draw2D->Bitmap().copy();
        (field == QLatin1String("R") ? panel->EditR0 : field == QLatin1String("L") ? panel->EditDelka : panel->EditX2)->setText(text);
        const QString old = Path(QStringLiteral("old.gif"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old contents\n") > 0);
        file.close();

        QAction *item = MenuItem(QStringLiteral("Export roll as GIF\u2026"));
        QVERIFY(item);
        // Named as the browser names its downloads, without a dialog asking to replace the file.
        SetSaveNamer([old](const QString &suggested) { return suggested == QLatin1String("involute.gif") ? old : QString(); });
        const auto dialogsBack = qScopeGuard([] { SetSaveNamer(nullptr); });
        item->trigger();
        QTRY_COMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(report), qPrintable(reports[0]));
        QCOMPARE(Draw2D->Bitmap() != before, drawn);
        if (!drawn) {
            // The minutes it would take, the limit, and an L that fits, to the hundredth.
            static const QRegularExpression refusal(QStringLiteral(
                "^The GIF would take about (\\d+) minutes to make, more than the limit of 10 minutes; "
                "L = ([0-9.]+)( or a plane of \\d+ pixels)? would fit\\.$"));
            const QRegularExpressionMatch told = refusal.match(reports[0]);
            QVERIFY2(told.hasMatch(), qPrintable(reports[0]));
            QVERIFY(told.captured(1).toInt() > 10);
            panel->EditDelka->setText(told.captured(2));
            QCOMPARE(RefuseSlowGif(*panel, 550), QString());
            panel->EditDelka->setText(QString::number(told.captured(2).toDouble() + 0.01, 'f', 2));
            QVERIFY(!RefuseSlowGif(*panel, 550).isEmpty());
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old contents\n"));
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("old.gif")});
        QVERIFY(item->isEnabled());
    }

    // A paused roll taken back, Left from frame 40 to 25, exports what a roll paused at frame
    // 25 exports: the same picture, drawing and path, byte for byte, with the aids shown. The
    // window shows "Paused" over the picture; the saved picture has none of it.
    void exportsOfARollTakenBack()
    {
        aids->AxesAction->setChecked(true);
        aids->ExplainAction->setChecked(true);
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QImage shown;
        const auto exported = [&](int pauseAt, int back, const QString &name) {
            Setting();
            bool done = false;
            RollByHand(panel, [&](int) {
                if (done || int(std::lround(Rolled / (Pi / 20))) != pauseAt)
                    return;
                done = true;
                QTest::keyClick(Draw2D, Qt::Key_Space);
                for (int i = 0; i < back; ++i)
                    QTest::keyClick(Draw2D, Qt::Key_Left);
                shown = Shown(Draw2D);
                QVERIFY(SavePicture(Path(name + QStringLiteral(".png"))));
                QVERIFY(ExportSvg(Path(name + QStringLiteral(".svg")), aids));
                QVERIFY(ExportCsv(Path(name + QStringLiteral(".csv")), aids));
                QTest::keyClick(Draw2D, Qt::Key_Escape);
            });
            QList<QByteArray> files;
            for (const char *ending : {".png", ".svg", ".csv"}) {
                QFile file(Path(name + QLatin1String(ending)));
                files << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            return files;
        };
        const QList<QByteArray> back = exported(40, 15, QStringLiteral("back"));
        const QImage shownBack = shown;
        const QList<QByteArray> at = exported(25, 0, QStringLiteral("at"));
        QCOMPARE(back.size(), 3);
        QCOMPARE(back[0], at[0]);
        QCOMPARE(back[1], at[1]);
        QCOMPARE(back[2], at[2]);
        QCOMPARE(back[2].count('\n'), 1 + 26);   // the header, then the pen of frames 0 to 25
        const QImage saved = QImage::fromData(back[0]);
        QVERIFY(!Mismatch(shownBack, saved).isEmpty());
        QCOMPARE(Mismatch(Blanked(shownBack, mark->geometry()), Blanked(saved, mark->geometry())), QString());
        QVERIFY(reports.isEmpty());
    }

    // The item is disabled while a roll runs or waits paused, and only then; taken by hand
    // meanwhile, it records nothing.
    void gifFromTheMenuNotWhileRolling()
    {
        panel->EditDelka->setText(QStringLiteral("1000"));
        Setting();
        QAction *item = MenuItem(QStringLiteral("Export roll as GIF\u2026"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QList<bool> enabled;
        bool written = true;
        RollByHand(panel, [&](int wait) {
            enabled << item->isEnabled();
            if (wait == 2)
                QTest::keyClick(Draw2D, Qt::Key_Space);
            if (wait == 4)
                written = ExportRollGif(Path(QStringLiteral("during.gif")), *panel, aids);
            if (wait == 6) {
                QVERIFY(panel->Paused);
                QTest::keyClick(Draw2D, Qt::Key_Escape);
            }
        });
        QCOMPARE(enabled, QList<bool>(6, false));
        QVERIFY(!written);
        QVERIFY(item->isEnabled());
        QVERIFY(!panel->Paused);
        QCOMPARE(FilesIn(dir.path()), QStringList());
        QVERIFY(reports.isEmpty());
    }

    // The coder's bytes are giflib's for the same indices, whatever their run lengths and
    // however the runs are handed over: runs across a full table and its fresh start, a run
    // longer than any in the table, runs of one index and of several in turn, strings of
    // every width.
    void lzwAsGiflib_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("longestRun");   // between pieces of noise; 0: no runs
        QTest::addColumn<int>("runIndex");     // the runs' index; -1: each run a random one
        QTest::addColumn<int>("pixels");
        QTest::newRow("2 bits, noise") << 2 << 100 << 0 << 0 << 30000;
        QTest::newRow("8 bits, noise") << 8 << 400 << 0 << 0 << 60000;
        QTest::newRow("4 bits, short gaps") << 4 << 550 << 40 << 0 << 550 * 200;
        QTest::newRow("4 bits, long gaps") << 4 << 1000 << 5000 << 0 << 1000 * 1000;
        QTest::newRow("4 bits, long runs of 1") << 4 << 1000 << 5000 << 1 << 1000 * 1000;
        QTest::newRow("3 bits, one change") << 3 << 2000 << 10000000 << 0 << 2000 * 1000;
        QTest::newRow("8 bits, runs of 255") << 8 << 1000 << 3000 << 255 << 1000 * 500;
        QTest::newRow("2 bits, short runs of any") << 2 << 550 << 12 << -1 << 550 * 300;
        QTest::newRow("4 bits, long runs of any") << 4 << 1000 << 3000 << -1 << 1000 * 1000;
        QTest::newRow("8 bits, runs of any") << 8 << 700 << 400 << -1 << 700 * 700;
        QTest::newRow("one pixel") << 4 << 1 << 0 << 0 << 1;
    }

    void lzwAsGiflib()
    {
        QFETCH(int, bits);
        QFETCH(int, width);
        QFETCH(int, longestRun);
        QFETCH(int, runIndex);
        QFETCH(int, pixels);
        std::mt19937 random(std::uint32_t(bits * 7919 + longestRun + runIndex));
        std::vector<std::uint8_t> indices;
        std::vector<std::size_t> runs;   // where each run starts, and its length
        while (int(indices.size()) < pixels) {
            std::uint8_t of = std::uint8_t(runIndex);
            if (longestRun > 0) {
                if (runIndex < 0)
                    of = std::uint8_t(random() % (1u << bits));
                const std::size_t run = std::min<std::size_t>(random() % longestRun + 1, pixels - indices.size());
                runs.insert(runs.end(), {indices.size(), run});
                indices.insert(indices.end(), run, of);
            }
            const int others = longestRun > 0 ? int(random() % 30) + 1 : pixels;
            for (int i = 0; i < others && int(indices.size()) < pixels; ++i) {
                std::uint8_t index = std::uint8_t(random() % (1u << bits));
                // The first after a run is another index, so that the runs are as long as meant.
                if (longestRun > 0 && i == 0 && index == of)
                    index = std::uint8_t(index ^ 1);
                indices.push_back(index);
            }
        }
        const std::vector<std::uint8_t> expected = GiflibCoded(indices, width, bits);
        QVERIFY(!expected.empty());

        std::vector<std::uint8_t> coded;
        TGifLzw lzw;
        lzw.Begin(bits, &coded);
        std::size_t at = 0;
        for (std::size_t r = 0; r < runs.size(); r += 2) {
            lzw.Put(indices.data() + at, runs[r] - at);
            // Handed over in pieces, as a frame's rows hand them.
            std::size_t left = runs[r + 1];
            while (left > 0) {
                const std::size_t piece = std::min<std::size_t>(left, random() % 700 + 1);
                lzw.PutRun(indices[runs[r]], piece);
                left -= piece;
            }
            at = runs[r] + runs[r + 1];
        }
        lzw.Put(indices.data() + at, indices.size() - at);
        lzw.End();
        QCOMPARE(coded.size(), expected.size());
        QVERIFY(coded == expected);
        // The runs were coded without a lookup for each of their pixels.
        if (longestRun > 1000)
            QVERIFY(lzw.PixelsLookedUp() < indices.size() / 10);
    }

    void failedWrites_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("where");
        for (const char *what : {"png", "svg", "csv", "gif"}) {
            const QString w = QLatin1String(what);
            QTest::newRow(qPrintable(w + QStringLiteral(", unwritable folder"))) << w << QStringLiteral("folder");
            QTest::newRow(qPrintable(w + QStringLiteral(", full disk"))) << w << QStringLiteral("/dev/full");
            QTest::newRow(qPrintable(w + QStringLiteral(", write cut short"))) << w << QStringLiteral("limit");
            QTest::newRow(qPrintable(w + QStringLiteral(", read-only file"))) << w << QStringLiteral("read-only");
        }
    }

    void failedWrites()
    {
        QFETCH(QString, what);
        QFETCH(QString, where);
        RollScene(0, 1);

        QTemporaryDir locked;
        TFailingWrite failing = FailingWrite(where, what, dir.path(), locked);
        if (!failing.skip.isEmpty())
            QSKIP(qPrintable(failing.skip));
        const QString target = failing.target;
        const QString reason = failing.reason;
        QFile old(Path(QStringLiteral("old.") + what));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents\n") > 0);
        old.close();

        bool written = true;
        if (what == QLatin1String("png"))
            written = SavePicture(target);
        else if (what == QLatin1String("svg"))
            written = ExportSvg(target, aids);
        else if (what == QLatin1String("gif"))
            written = ExportRollGif(target, *panel, aids);
        else
            written = ExportCsv(target);
        failing.restore();

        QVERIFY(!written);
        QCOMPARE(reports.size(), 1);
        // The report names the file as the system writes its paths.
        QVERIFY2(reports[0].startsWith(QStringLiteral("Cannot write '%1': ").arg(QDir::toNativeSeparators(target))),
                 qPrintable(reports[0]));
        QVERIFY(reports[0].endsWith(QLatin1Char('.')));
        if (!reason.isEmpty())
            QVERIFY2(reports[0].contains(reason), qPrintable(reports[0]));
        // The old file is as it was, nothing was left beside it, and the device is still one.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents\n"));
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("old.") + what});
        QCOMPARE(FilesIn(locked.path()), QStringList());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/sys/involute-test.") + what));
    }

    // Esc, as a user presses it, in the field that has the focus: the roll returns at once,
    // with the step in progress taken and the final frame drawn where the segment stands.
    void escStopsARoll()
    {
        panel->EditDelka->setText(QStringLiteral("1000"));
        Setting();
        panel->EditX1->setFocus();
        bool enabled = false;
        int waits = RollByHand(panel, [&](int wait) {
            enabled = panel->StopAction->isEnabled();
            if (wait == 5)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QVERIFY(enabled);
        QCOMPARE(waits, 5);
        QVERIFY(!panel->StopAction->isEnabled());
        QVERIFY(reports.isEmpty());
        const double turned = 5 * Pi / 60;
        QVERIFY(QLineF(QPointF(LineStart.x, LineStart.y), PenAt(3, 0, turned)).length() < 1e-9 * 3);
        QVERIFY(QLineF(QPointF(NextStart.x, NextStart.y), PenAt(3, 0, turned)).length() < 1e-9 * 3);
        QCOMPARE(PenPath().size(), std::size_t(6));

        // The final frame stands there: the segment's pixels, 8 units along it, and its first end.
        const QPointF along = OnDefaultPlane(QPointF(LineStart.x - 8 * std::sin(turned), LineStart.y + 8 * std::cos(turned)));
        const QImage shown = Shown(Draw2D);
        QCOMPARE(Mismatch(shown, Draw2D->Bitmap()), QString());
        bool green = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                green |= shown.pixel(int(std::lround(along.x())) + dx, int(std::lround(along.y())) + dy) == qRgb(0, 200, 0);
        QVERIFY(green);

        // "Start" carries on from there, along the same curve.
        waits = RollByHand(panel, [&](int wait) {
            if (wait == 3)
                QTest::keyClick(Draw2D, Qt::Key_Escape);
        });
        QCOMPARE(waits, 3);
        QCOMPARE(PenPath().size(), std::size_t(9));
        for (std::size_t k = 0; k < PenPath().size(); ++k)
            QVERIFY(QLineF(QPointF(PenPath()[k].x, PenPath()[k].y), PenAt(3, 0, k * Pi / 60)).length() < 1e-9 * 3);
    }

    // A "Start" pressed during a roll runs a roll inside it; Esc ends both.
    void escStopsNestedRolls()
    {
        panel->EditDelka->setText(QStringLiteral("1000"));
        Setting();
        bool nested = false;
        const int waits = RollByHand(panel, [&](int wait) {
            if (wait == 3)
                QTimer::singleShot(0, panel, [&] {
                    nested = true;
                    QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
                    nested = false;
                });
            if (wait == 8) {
                QVERIFY(nested);
                QTest::keyClick(panel->EditP, Qt::Key_Escape);
            }
        });
        QCOMPARE(waits, 8);
        QVERIFY(!nested);
        QVERIFY(!panel->StopAction->isEnabled());
        QVERIFY(reports.isEmpty());
        QCOMPARE(Mismatch(Shown(Draw2D), Draw2D->Bitmap()), QString());
    }

    // A paused roll stops too, and the pause ends with it.
    void escStopsAPausedRoll()
    {
        panel->EditDelka->setText(QStringLiteral("1000"));
        Setting();
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        // The ticker keeps firing while the roll waits paused: fires 3 to 9 are all wait 3.
        const int fires = RollByHand(panel, [&](int fire) {
            if (fire == 3)
                QTest::keyClick(Draw2D, Qt::Key_Space);
            if (fire == 9) {
                QVERIFY(panel->Paused);
                QTest::keyClick(Draw2D, Qt::Key_Escape);
            }
        });
        QCOMPARE(fires, 9);
        QCOMPARE(PenPath().size(), std::size_t(4));   // three steps taken
        QVERIFY(!panel->Paused);
        QVERIFY(!panel->StopAction->isEnabled() && !panel->PauseAction->isEnabled());
        QVERIFY(reports.isEmpty());
    }

    // With no roll running Esc does nothing, and the next roll is a whole one.
    void escWithoutARoll()
    {
        panel->EditDelka->setText(QStringLiteral("0.5"));   // seven steps
        Setting();
        const QImage before = Draw2D->Bitmap().copy();
        QTest::keyClick(panel->EditX1, Qt::Key_Escape);
        QTest::keyClick(Draw2D, Qt::Key_Escape);
        QCOMPARE(Draw2D->Bitmap(), before);
        QCOMPARE(RollByHand(panel, [](int) {}), 7);
        QVERIFY(reports.isEmpty());
    }
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
