#include "SaveFile.h"
#include "FileName.h"
#include "SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>
#include <utility>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype Piece = 1 << 16;   // bytes handed to the system at a time
constexpr int OutputNumber = 1;        // standard output's descriptor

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
// then (a full disk, /dev/full) would go unseen. Any other descriptor is written through as
// it is, where whoever opened it left it.
bool OpenDescriptor(QFile &file, int number, QIODevice::OpenMode mode)
{
    if (number != OutputNumber)
        return file.open(number, mode);
    std::fflush(stdout);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    return file.open(_fileno(stdout), mode);
#else
    return file.open(fileno(stdout), mode);
#endif
}

// Whether the name leads to something there already that is no file or folder: a device
// or a pipe, which is written straight to.
bool IsDevice(const QString &path)
{
#ifdef _WIN32
    const QFileInfo target(path);
    return target.exists() && !target.isFile() && !target.isDir();
#else
    struct stat status {};
    return ::stat(NameBytes(path).constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
#endif
}

std::unique_ptr<QFileDevice> OpenDevice(const QString &path, QIODevice::OpenMode mode, QString *why)
{
#ifdef _WIN32
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode))
        *why = file->errorString();
    return file;
#else
    auto file = std::make_unique<QFile>();
    const int device = ::open(NameBytes(path).constData(), O_WRONLY | O_CLOEXEC);
    if (device < 0 || !file->open(device, mode, QFileDevice::AutoCloseHandle)) {
        *why = qt_error_string(errno);
        if (device >= 0)
            ::close(device);
    }
    return file;
#endif
}

// The copy that takes the file's place when complete, opened beside it: on Linux under a
// name of its own in the same folder, with the old file's permissions, since the name
// given may be bytes that Qt's own QSaveFile cannot name; on Windows that one. A link is
// followed, so that the file it leads to is replaced and the link stays. Null, with why,
// when it cannot be made.
std::unique_ptr<QFileDevice> OpenCopy(const QString &path, QIODevice::OpenMode mode, QByteArray *copy,
                                      QByteArray *target, QString *why)
{
#ifdef _WIN32
    Q_UNUSED(copy);
    Q_UNUSED(target);
    auto file = std::make_unique<QSaveFile>(path);
    if (file->open(mode))
        return file;
    *why = file->errorString();
    return nullptr;
#else
    *target = LinksFollowed(NameBytes(path));
    struct stat old {};
    const bool there = ::stat(target->constData(), &old) == 0;
    if (there && S_ISDIR(old.st_mode)) {
        *why = qt_error_string(EISDIR);
        return nullptr;
    }
    const QByteArray folder = FolderAndLeaf(*target).first;
    int number = -1;
    for (int attempt = 0; attempt < 100 && number < 0; ++attempt) {
        *copy = folder + "/.involute-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        number = ::open(copy->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (number < 0 && errno != EEXIST)
            break;
    }
    if (number < 0) {
        *why = qt_error_string(errno);
        copy->clear();
        return nullptr;
    }
    if (there)
        ::fchmod(number, old.st_mode & 07777);
    auto file = std::make_unique<QFile>();
    if (!file->open(number, mode, QFileDevice::AutoCloseHandle)) {
        *why = file->errorString();
        ::close(number);
        ::unlink(copy->constData());
        copy->clear();
        return nullptr;
    }
    return file;
#endif
}

// The complete copy put in the file's place, once it is on the disk; false, with why, when
// it cannot be.
bool CommitCopy(QFileDevice &file, QByteArray *copy, const QByteArray &target, QString *why)
{
#ifdef _WIN32
    Q_UNUSED(copy);
    Q_UNUSED(target);
    if (static_cast<QSaveFile &>(file).commit())
        return true;
    *why = file.errorString();
    return false;
#else
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        *why = qt_error_string(errno);
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *why = file.errorString();
        return false;
    }
    if (::rename(copy->constData(), target.constData()) != 0) {
        *why = qt_error_string(errno);
        return false;
    }
    copy->clear();
    return true;
#endif
}

// A copy never committed is removed: QSaveFile does it itself.
void DropCopy(QByteArray *copy)
{
#ifndef _WIN32
    if (!copy->isEmpty())
        ::unlink(copy->constData());
    copy->clear();
#else
    Q_UNUSED(copy);
#endif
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

    // A device or a pipe (/dev/full, a descriptor given) is written straight to: it cannot be
    // replaced by a finished copy, and renaming a copy over it would destroy it, or leave
    // the bytes where no one looks for them. Anything else is written beside the old file
    // and renamed over it only when complete.
    QString why;
    if (const int number = DescriptorNamed(path); number >= 0) {
        auto out = std::make_unique<QFile>();
        if (!OpenDescriptor(*out, number, mode))
            why = out->errorString();
        file = std::move(out);
    } else if (IsDevice(path)) {
        file = OpenDevice(path, mode, &why);
    } else {
        replacing = true;
        file = OpenCopy(path, mode, &copy, &target, &why);
    }
    if (!why.isEmpty() || !file)
        Fail(why);
}

TSaveStream::~TSaveStream()
{
    file.reset();
    DropCopy(&copy);
}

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
        QString why;
        if (!CommitCopy(*file, &copy, target, &why))
            failure = CannotWrite(path, why);
    } else {
        file->close();
        if (file->error() != QFileDevice::NoError)
            failure = CannotWrite(path, file->errorString());
    }
    if (failure.isEmpty() && Written)
        Written(path);
    return failure;
}
