#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Where the user last saved in this run, empty before the first save; it is not kept
// between runs.
QString LastSaveFolder;

QString FirstSaveFolder(const QString &suffix)
{
    const bool picture = suffix == QLatin1String("png") || suffix == QLatin1String("gif");
    const QString folder = QStandardPaths::writableLocation(picture ? QStandardPaths::PicturesLocation
                                                                    : QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

QString SaveFolder(const QString &suffix)
{
    return LastSaveFolder.isEmpty() ? FirstSaveFolder(suffix) : LastSaveFolder;
}

QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix)
{
    QFileDialog dialog(parent, title, SaveFolder(suffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("involute.") + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    LastSaveFolder = QFileInfo(path).absolutePath();
    return path;
}
