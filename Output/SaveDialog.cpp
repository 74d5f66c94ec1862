#include "SaveDialog.h"

#include <QFileDialog>

#include <utility>

namespace {

TSaveNamer Namer;

} // namespace

void SetSaveNamer(TSaveNamer namer)
{
    Namer = std::move(namer);
}

QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix)
{
    if (Namer)
        return Namer(QStringLiteral("involute.") + suffix);
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("involute.") + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
