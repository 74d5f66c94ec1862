#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString Failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

// The device's own reason when it has one: it names what the system said.
QString Reason(const QFileDevice &file, const QString &writerReason)
{
    return file.error() != QFileDevice::NoError || writerReason.isEmpty() ? file.errorString() : writerReason;
}

} // namespace

QString SaveFile(const QString &path, const std::function<QString(QIODevice &)> &write)
{
    // A device or a pipe (/dev/stdout, /dev/full) is written straight to: it cannot be
    // replaced by a finished copy, and renaming a copy over it would destroy it.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly))
            return Failure(path, device.errorString());
        const QString failed = write(device);
        device.flush();
        if (!failed.isEmpty() || device.error() != QFileDevice::NoError)
            return Failure(path, Reason(device, failed));
        return QString();
    }

    // Anything else is written beside the old file and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(path, file.errorString());
    const QString failed = write(file);
    if (!failed.isEmpty() || file.error() != QFileDevice::NoError) {
        const QString reason = Reason(file, failed);
        file.cancelWriting();
        return Failure(path, reason);
    }
    if (!file.commit())
        return Failure(path, file.errorString());
    return QString();
}
