#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes every byte or fails with the system's reason. A write may take only part of what
// it is given without any error (a file size limit, a disk filling up), so the rest is
// written again until the system says why it cannot.
bool WriteAll(QFileDevice &file, const QByteArray &contents)
{
    qint64 done = 0;
    while (done < contents.size()) {
        const qint64 n = file.write(contents.constData() + done, contents.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString CannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFile(const QString &path, const QByteArray &contents)
{
    // Unbuffered, so that a failed write is seen at the write and not lost in a flush.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;

    // A device or a pipe (/dev/stdout, /dev/full) is written straight to: it cannot be
    // replaced by a finished copy, and renaming a copy over it would destroy it.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        if (!device.open(mode) || !WriteAll(device, contents))
            return CannotWrite(path, device.errorString());
        return QString();
    }

    // Anything else is written beside the old file and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(mode))
        return CannotWrite(path, file.errorString());
    if (!WriteAll(file, contents)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return CannotWrite(path, reason);
    }
    if (!file.commit())
        return CannotWrite(path, file.errorString());
    return QString();
}
