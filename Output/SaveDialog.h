#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks for the name of a file to write with Qt's own dialog, suggesting "involute." + suffix;
// a name typed without an ending gets suffix. An empty name when the dialog was cancelled.
QString AskSaveName(QWidget *parent, const QString &title, const QStringList &filters,
                    const QString &suffix);
