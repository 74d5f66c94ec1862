#include "SameFile.h"
#include "FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QLatin1String StandardOutput("-");
constexpr int OutputNumber = 1;   // standard output's descriptor

// The system's own name of an existing file, whatever the path it is reached by: its
// volume or device, and its number there. For "-", the file standard output is.
std::optional<std::pair<quint64, quint64>> FileIdentity(const QString &path)
{
#ifdef _WIN32
    HANDLE file = INVALID_HANDLE_VALUE;
    const bool standard = path == StandardOutput;
    if (standard) {
        file = GetStdHandle(STD_OUTPUT_HANDLE);
    } else {
        const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
        file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return std::nullopt;
    // A console or a pipe has no such name, and is never another name's file.
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    if (!standard)
        CloseHandle(file);
    if (!known)
        return std::nullopt;
    return std::pair{quint64(info.dwVolumeSerialNumber), (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat status {};
    const int found = path == StandardOutput ? ::fstat(OutputNumber, &status)
                                             : ::stat(NameBytes(path).constData(), &status);
    if (found != 0)
        return std::nullopt;
    return std::pair{quint64(status.st_dev), quint64(status.st_ino)};
#endif
}

// Where a file not there yet would be made: its folder, as the system knows it whatever path
// leads to it (a bind mount's two paths lead to one), and its name there.
QByteArray WhereItWouldBe(const QString &path)
{
#ifdef _WIN32
    // A link that leads nowhere yet is followed as the write will follow it, link by link.
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return ((folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder) + QLatin1Char('/') + file.fileName())
        .toUtf8();
#else
    const QByteArray name = LinksFollowed(NameBytes(path));
    const auto [folder, leaf] = FolderAndLeaf(name);
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        return "nowhere:" + name;   // cannot be written; the same only as itself
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + '/' + leaf;
#endif
}

// The descriptor a name of the system's own folder of descriptors leads to: /dev/fd/N,
// /proc/self/fd/N, /dev/stdout and the like; or -1.
int DescriptorFolderEntry(const QString &path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return -1;
#else
    // The folder resolved: /dev/fd and /proc/self lead to /proc/<this process>/fd.
    static const QRegularExpression Folder(QStringLiteral("^/proc/(\\d+)(/task/\\d+)?/fd$"));
    const QString self = QString::number(::getpid());
    QByteArray name = NameBytes(path);
    for (int depth = 0; depth < 40; ++depth) {
        const auto [folder, leaf] = FolderAndLeaf(name);
        char real[PATH_MAX];
        if (::realpath(folder.constData(), real)) {
            const QRegularExpressionMatch match = Folder.match(QString::fromUtf8(real));
            const bool number = !leaf.isEmpty() && leaf.size() < 10
                                && std::all_of(leaf.begin(), leaf.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (match.hasMatch() && match.captured(1) == self && number)
                return leaf.toInt();
        }
        QByteArray target = LinkTarget(name);
        if (target.isEmpty())
            return -1;
        name = std::move(target);
    }
    return -1;
#endif
}

} // namespace

bool SameFile(const QString &a, const QString &b)
{
    if (a == StandardOutput && b == StandardOutput)
        return true;
    const auto first = FileIdentity(a), second = FileIdentity(b);
    if (first || second)
        return first == second;
    // Standard output with no file of its own (a console) is no named file.
    if (a == StandardOutput || b == StandardOutput)
        return false;
    return WhereItWouldBe(a) == WhereItWouldBe(b);
}

bool IsStandardOutput(const QString &path)
{
    return SameFile(path, StandardOutput);
}

int DescriptorNamed(const QString &path)
{
    if (path == StandardOutput)
        return OutputNumber;
    if (const int n = DescriptorFolderEntry(path); n >= 0)
        return n;
    const auto file = FileIdentity(path);
    return file && file == FileIdentity(StandardOutput) ? OutputNumber : -1;
}

bool IsTerminal(const QString &path)
{
#ifdef _WIN32
    if (const int n = DescriptorNamed(path); n >= 0)
        return _isatty(n) != 0;
    const QString device = QFileInfo(path).completeBaseName();
    return device.compare(QLatin1String("CON"), Qt::CaseInsensitive) == 0
           || device.compare(QLatin1String("CONOUT$"), Qt::CaseInsensitive) == 0;
#else
    if (const int n = DescriptorNamed(path); n >= 0)
        return ::isatty(n) != 0;
    // Only a character device can be a terminal; opened to ask, never written to.
    const QByteArray name = NameBytes(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const int device = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return false;
    const bool terminal = ::isatty(device) != 0;
    ::close(device);
    return terminal;
#endif
}
