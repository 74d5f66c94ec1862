#pragma once

#include <QByteArray>
#include <QString>

// Writes contents to the file at path whole or not at all. Returns an empty string once the
// file is complete, or else the report of the failure, with the file's name and the
// system's reason. A failure never leaves a partial file and never touches a file that was
// already there.
QString SaveFile(const QString &path, const QByteArray &contents);

// The report of a file that could not be written, for a reason of the caller's.
QString CannotWrite(const QString &path, const QString &reason);
