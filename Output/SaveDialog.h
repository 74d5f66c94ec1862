#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks for the name of a file to write with Qt's own dialog, suggesting "involute." + suffix;
// a name typed without an ending gets suffix. An empty name when the dialog was cancelled.
QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix);

// Where the user is not asked for a name at all (the browser saves downloads where it
// likes), the platform puts here what answers instead, from the suggested name. None by
// default: the dialog asks.
using TSaveNamer = std::function<QString(const QString &suggested)>;
void SetSaveNamer(TSaveNamer namer);

// The folder the next dialog for a file ending in suffix opens in: where the user last saved
// in this run, or before that the user's Pictures folder for pictures (png, gif) and the
// Documents folder for the rest, or the home folder where that folder is missing.
QString SaveFolder(const QString &suffix);
