#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes the file at path whole or not at all. write fills the device it is given and
// returns an empty string, or why it could not. Returns an empty string once the file is
// complete, or else the report of the failure with the file's name and the system's reason;
// a failure never leaves a partial file and never touches a file already there.
QString SaveFile(const QString &path, const std::function<QString(QIODevice &)> &write);
