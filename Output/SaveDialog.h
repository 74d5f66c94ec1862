#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks for the name of a file to write with Qt's own dialog, suggesting "involute." + suffix;
// a name typed without an ending gets suffix. An empty name when the dialog was cancelled.
QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix);

// The folder the next dialog for a file ending in suffix opens in: where the user last saved
// in this run, or before that the user's Pictures folder for pictures (png, gif) and the
// Documents folder for the rest, or the home folder where that folder is missing.
QString SaveFolder(const QString &suffix);
