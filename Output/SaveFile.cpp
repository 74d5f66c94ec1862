#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <utility>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr qsizetype Piece = 1 << 16;   // bytes handed to the system at a time

TFileWritten Written;   // told of each file once it is whole

// Writes every byte or fails with the system's reason. A write may take only part of what
// it is given without any error (a file size limit, a disk filling up), so the rest is
// written again until the system says why it cannot.
bool WriteAll(QFileDevice &file, QByteArrayView contents)
{
    qint64 done = 0;
    while (done < contents.size()) {
        const qint64 n = file.write(contents.data() + done, contents.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Standard output, for the name "-", opened to take bytes as they are: Windows would
// otherwise turn each LF into CR LF. It is written through its descriptor, not its stream:
// the stream's buffer would keep a small file until the program ends, and a write that fails
// then (a full disk, /dev/full) would go unseen.
bool OpenStandardOutput(QFile &file, QIODevice::OpenMode mode)
{
    std::fflush(stdout);
#ifdef _WIN32
    const int number = _fileno(stdout);
    _setmode(number, _O_BINARY);
#else
    const int number = fileno(stdout);
#endif
    return file.open(number, mode);
}

} // namespace

void SetFileWritten(TFileWritten told)
{
    Written = std::move(told);
}

QString CannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFile(const QString &path, const QByteArray &contents)
{
    TSaveStream file(path);
    file.Write(contents);
    return file.Commit();
}

TSaveStream::TSaveStream(const QString &path)
    : path(path)
{
    // Unbuffered, so that a failed write is seen at the write and not lost in a flush.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;

    // A device or a pipe (/dev/stdout, /dev/full) is written straight to: it cannot be
    // replaced by a finished copy, and renaming a copy over it would destroy it. Anything
    // else is written beside the old file and renamed over it only when complete.
    if (path == QLatin1String("-")) {
        auto out = std::make_unique<QFile>();
        if (!OpenStandardOutput(*out, mode))
            Fail(out->errorString());
        file = std::move(out);
        return;
    }
    const QFileInfo target(path);
    replacing = !(target.exists() && !target.isFile() && !target.isDir());
    if (replacing)
        file = std::make_unique<QSaveFile>(path);
    else
        file = std::make_unique<QFile>(path);
    if (!file->open(mode))
        Fail(file->errorString());
}

// A copy never committed is removed by QSaveFile's own destructor.
TSaveStream::~TSaveStream() = default;

void TSaveStream::Fail(const QString &reason)
{
    if (failure.isEmpty())
        failure = CannotWrite(path, reason);
    pending.clear();
}

bool TSaveStream::Flush()
{
    if (!failure.isEmpty())
        return false;
    if (!WriteAll(*file, pending)) {
        Fail(file->errorString());
        return false;
    }
    pending.clear();
    return true;
}

bool TSaveStream::Write(QByteArrayView bytes)
{
    if (!failure.isEmpty())
        return false;
    if (pending.size() + bytes.size() < Piece) {
        pending.append(bytes);
        return true;
    }
    if (!pending.isEmpty() && !Flush())
        return false;
    if (bytes.size() >= Piece) {
        if (!WriteAll(*file, bytes)) {
            Fail(file->errorString());
            return false;
        }
        return true;
    }
    pending.append(bytes);
    return true;
}

QString TSaveStream::Commit()
{
    if (!pending.isEmpty())
        Flush();
    if (!failure.isEmpty())
        return failure;
    if (replacing) {
        if (!static_cast<QSaveFile &>(*file).commit())
            failure = CannotWrite(path, file->errorString());
    } else {
        file->close();
        if (file->error() != QFileDevice::NoError)
            failure = CannotWrite(path, file->errorString());
    }
    if (failure.isEmpty() && Written)
        Written(path);
    return failure;
}
