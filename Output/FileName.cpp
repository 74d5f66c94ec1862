/*
 * Converts file names between raw bytes and QString without loss, and splits and resolves them as
 * bytes. NameFromBytes decodes the stretches that Utf8Length accepts and maps each other byte to a
 * lone surrogate; NameBytes reverses this off Windows. LinksFollowed repeats LinkTarget, which
 * uses FolderAndLeaf to place a relative target.
 */
#include "FileName.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char16_t LoneByte = 0xdc00;   // + a byte of 0x80 or more: that byte as it was

// The length of the well-formed UTF-8 sequence at p, or 0.
qsizetype Utf8Length(const uchar *p, qsizetype left)
{
    // Reads a byte before looking at left, so left must be at least 1.
    const uchar c = p[0];
    qsizetype n;
    char32_t least;
    if (c < 0x80)
        return 1;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        least = 0x80;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        least = 0x800;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for n of 2, 3 or 4. C3 A9 gives
    // 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t code = c & (0x7f >> n);
    for (qsizetype i = 1; i < n; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3f);
    }
    // Overlong forms, surrogates and code points past Unicode's are not UTF-8.
    if (code < least || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
        return 0;
    return n;
}

} // namespace

QString NameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype n = Utf8Length(p + i, bytes.size() - i);
        if (n == 0) {
            name.append(QChar(char16_t(LoneByte + p[i])));
            // Only one byte is passed over, since the next may start a valid sequence: E2 41
            // becomes U+DCE2, then 'A'.
            ++i;
            continue;
        }
        name.append(QString::fromUtf8(reinterpret_cast<const char *>(p + i), n));
        i += n;
    }
    return name;
}

QByteArray NameBytes(const QString &name)
{
#ifdef _WIN32
    return QFile::encodeName(name);
#else
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;   // where the text not yet encoded starts
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // After a high surrogate the same value is half of a real character, as in D83D DC80
        // (U+1F480), and must stay with its pair.
        const bool lone = c >= LoneByte + 0x80 && c <= LoneByte + 0xff
                          && !(i > 0 && name[i - 1].isHighSurrogate());
        if (!lone)
            continue;
        bytes.append(name.mid(run, i - run).toUtf8());
        bytes.append(char(c - LoneByte));
        run = i + 1;
    }
    bytes.append(name.mid(run).toUtf8());
    return bytes;
#endif
}

std::pair<QByteArray, QByteArray> FolderAndLeaf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), name};
    // For "/a", left(0) would give an empty folder, so the root is named outright.
    return {slash == 0 ? QByteArrayLiteral("/") : name.left(slash), name.mid(slash + 1)};
}

QByteArray LinkTarget(const QByteArray &name)
{
#ifdef _WIN32
    Q_UNUSED(name);
    return QByteArray();
#else
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return QByteArray();
    // readlink cuts a long target silently; with the spare byte, a completely filled buffer means
    // the target may be cut, and it is refused below.
    QByteArray target(qsizetype(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(name.constData(), target.data(), std::size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return QByteArray();
    target.truncate(n);
    // A relative target is read from the link's own folder.
    return target.startsWith('/') ? target : FolderAndLeaf(name).first + '/' + target;
#endif
}

QByteArray LinksFollowed(const QByteArray &name)
{
    QByteArray path = name;
    // As many links as the system itself follows before it gives up.
    for (int depth = 0; depth < 40; ++depth) {
        QByteArray target = LinkTarget(path);
        // A failed lstat also gives empty, so a target that does not exist yet ends the chain
        // under its own name.
        if (target.isEmpty())
            break;
        path = std::move(target);
    }
    return path;
}
