/*
 * Fills the head of the plane's menu and carries out the picture, SVG and CSV exports behind it.
 * An item first asks for a file name, and an empty answer ends it there; otherwise the function
 * taking a path makes the contents and writes them. Failures travel as texts, empty for success,
 * until Reported shows them and turns them into the returned bool. EncodedPicture instead hands
 * the reason back to its caller.
 */
#include "ExportActions.h"
#include "ControlPanel.h"
#include "GifRoll.h"
#include "SaveDialog.h"
#include "SaveFile.h"
#include "SceneFiles.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

namespace {

// The image encoded in format ("png", "bmp", ...), or empty with the reason in why.
QByteArray Encoded(const QImage &image, const QByteArray &format, QString *why)
{
    // A picture taken without the memory for it is null.
    if (image.isNull()) {
        *why = QStringLiteral("there is not enough memory for the picture");
        return QByteArray();
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (writer.write(image))
        return encoded;
    *why = writer.errorString();
    return QByteArray();
}

// Takes the failure text of a write and returns true when it is empty, so a caller can pass a
// write's result straight through.
bool Reported(const QString &failure)
{
    if (!failure.isEmpty())
        ReportFault(failure);
    return failure.isEmpty();
}

bool SaveImage(const QImage &image, const QString &path)
{
    // The format follows the name's ending; a name ending in anything else gets a PNG.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // "a.BMP" is looked up as "bmp"; "a.xyz" and plain "a" get PNG contents, while the path stays
    // as given.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QString why;
    // The whole picture is encoded in memory first, so a failed encoding is reported without
    // SaveFile being called and a file already at the path is not touched.
    const QByteArray encoded = Encoded(image, format, &why);
    return Reported(encoded.isEmpty() ? CannotWrite(path, why) : SaveFile(path, encoded));
}

// The result of save is dropped because the functions passed in have already reported their
// failure.
void AskAndSave(const QString &title, bool (*save)(const QString &))
{
    QStringList filters{QStringLiteral("PNG image (*.png)")};
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        if (format != "png")
            filters << QStringLiteral("%1 image (*.%2)").arg(QString::fromLatin1(format).toUpper(), QString::fromLatin1(format));
    const QString path = AskSaveName(Draw2D, title, filters, QStringLiteral("png"));
    if (!path.isEmpty())
        save(path);
}

} // namespace

void AttachExports(TControl_Panel &panel, TTeachingAids *aids)
{
    // The picture and the scene taken away head the menu.
    QAction *const first = Draw2D->actions().value(0, nullptr);
    // The anchor is read once, before anything is added, so the items stand in the order of these
    // calls, ahead of what the menu held.
    const auto add = [first](const char *text, const QKeySequence &key, std::function<void()> handler) {
        Draw2D->AddMenuAction(QString::fromUtf8(text), key, std::move(handler), first);
    };
    add("Copy picture", QKeySequence::Copy, [] { CopyPicture(); });
    add("Save picture\u2026", QKeySequence(Qt::CTRL | Qt::Key_S), [] { SavePictureAs(); });
    add("Save picture at 550 \u00d7 550\u2026", QKeySequence(), [] { SaveBitmapAs(); });
    // The handlers keep the aids pointer and use it when the item is chosen, so the aids must live
    // as long as the menu can be used.
    add("Export drawing as SVG\u2026", QKeySequence(), [aids] { ExportSvgAs(aids); });
    add("Export pen path as CSV\u2026", QKeySequence(), [aids] { ExportCsvAs(aids); });
    // In the browser the plane runs it once the menu has closed, as it does "Start".
    QAction *const gif = Draw2D->AddMenuAction(QStringLiteral("Export roll as GIF\u2026"), QKeySequence(),
                                               [&panel, aids] { ExportRollGifAs(panel, aids); }, first);
    // The recording is a roll of its own: not while another runs or waits paused.
    QObject::connect(&panel, &TControl_Panel::RollsChanged, gif, [&panel, gif] { gif->setEnabled(panel.RollsRunning == 0); });
    Draw2D->AddMenuSeparator(first);
}

void CopyPicture()
{
    // A null picture is reported and the clipboard keeps what it held.
    const QImage picture = Draw2D->PictureTaken();
    if (picture.isNull())
        ReportFault(QStringLiteral("The picture was not copied: there is not enough memory for it"));
    else
        QGuiApplication::clipboard()->setImage(picture);
}

bool SavePicture(const QString &path) { return SaveImage(Draw2D->PictureTaken(), path); }
bool SaveBitmap(const QString &path) { return SaveImage(Draw2D->Bitmap(), path); }
bool ExportSvg(const QString &path, const TTeachingAids *aids) { return Reported(WriteSvg(path, aids)); }
bool ExportCsv(const QString &path, const TTeachingAids *aids) { return Reported(WriteCsv(path, aids)); }

void SavePictureAs() { AskAndSave(QStringLiteral("Save picture"), &SavePicture); }
void SaveBitmapAs() { AskAndSave(QStringLiteral("Save picture at 550 \u00d7 550"), &SaveBitmap); }

// AskAndSave takes a plain function of the path alone, which cannot carry the aids, so the name is
// asked for here.
void ExportSvgAs(const TTeachingAids *aids)
{
    const QString path = AskSaveName(Draw2D, QStringLiteral("Export drawing as SVG"),
                                     {QStringLiteral("SVG drawing (*.svg)")}, QStringLiteral("svg"));
    if (!path.isEmpty())
        ExportSvg(path, aids);
}

void ExportCsvAs(const TTeachingAids *aids)
{
    const QString path = AskSaveName(Draw2D, QStringLiteral("Export pen path as CSV"),
                                     {QStringLiteral("CSV table (*.csv)")}, QStringLiteral("csv"));
    if (!path.isEmpty())
        ExportCsv(path, aids);
}

// Reports nothing itself, so that a caller such as RenderHeadless can print the reason its own
// way. A failure is written through why, which must therefore not be null.
QByteArray EncodedPicture(const QByteArray &format, QString *why)
{
    return Encoded(Draw2D->PictureTaken(), format, why);
}
