#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

class QFileDevice;

// Writes contents to the file at path whole or not at all. Returns an empty string once the
// file is complete, or else the report of the failure, with the file's name and the
// system's reason. A failure never leaves a partial file and never touches a file that was
// already there.
QString SaveFile(const QString &path, const QByteArray &contents);

// Told the name of every file once it is complete in its place: where files go to the user
// as the browser's downloads, the platform hands it on from there. None by default.
using TFileWritten = std::function<void(const QString &path)>;
void SetFileWritten(TFileWritten told);

// The report of a file that could not be written, for a reason of the caller's.
QString CannotWrite(const QString &path, const QString &reason);

// The same checked write for a file made a piece at a time, too large to hold whole in
// memory. The pieces go to a copy beside the old file, which takes the old one's place only
// at Commit(); a stream dropped without Commit(), or one whose write failed, leaves no file
// and the old one as it was. A device or a pipe is written straight to; standard output,
// named "-" or by any other name of its file, and a descriptor the program was given
// (/dev/fd/3), are written through their open descriptors (see DescriptorNamed). Names are
// the bytes the user gave (FileName.h).
class TSaveStream
{
public:
    explicit TSaveStream(const QString &path);
    ~TSaveStream();
    TSaveStream(const TSaveStream &) = delete;
    TSaveStream &operator=(const TSaveStream &) = delete;

    // Appends bytes; false once the file could not be opened or a write has failed, after
    // which nothing more is written.
    bool Write(QByteArrayView bytes);
    // Empty once the file is complete in its place, or else the report of the first failure.
    QString Commit();
    // The report of the first failure so far, or empty.
    QString Failure() const { return failure; }

private:
    bool Flush();
    void Fail(const QString &reason);

    QString path;
    std::unique_ptr<QFileDevice> file;
    bool replacing = false;   // a copy to be renamed over the old file, rather than a device
    QByteArray copy, target;  // the copy's name and the one it takes, where the system is told bytes
    QByteArray pending;       // written to the system in pieces of a useful size
    QString failure;
};
