#include "SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QLatin1String StandardOutput("-");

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
    const int found = path == StandardOutput ? ::fstat(STDOUT_FILENO, &status)
                                             : ::stat(QFile::encodeName(path).constData(), &status);
    if (found != 0)
        return std::nullopt;
    return std::pair{quint64(status.st_dev), quint64(status.st_ino)};
#endif
}

QString WhereItWouldBe(const QString &path)
{
    // A link that leads nowhere yet is followed as the write will follow it, link by link.
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder) + QLatin1Char('/') + file.fileName();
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
