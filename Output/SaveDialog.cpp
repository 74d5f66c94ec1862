#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace {

TSaveNamer Namer;   // answers instead of the dialog, where there is one

// Where the user last saved in this run, empty before the first save; it is not kept
// between runs.
QString LastSaveFolder;

// Qt's dialog writes its last folder, history and layout into the user's settings for the
// next run, and this program keeps nothing between runs: they go to a folder of this run,
// removed at its end. Windows keeps them in the registry, which cannot be sent elsewhere.
std::unique_ptr<QTemporaryDir> DialogSettings;

void KeepDialogSettingsForThisRun()
{
    if (DialogSettings)
        return;
    DialogSettings = std::make_unique<QTemporaryDir>();
    if (!DialogSettings->isValid())
        return;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, DialogSettings->path());
}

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

void SetSaveNamer(TSaveNamer namer)
{
    Namer = std::move(namer);
}

QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix)
{
    if (Namer)
        return Namer(QStringLiteral("involute.") + suffix);
    KeepDialogSettingsForThisRun();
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
