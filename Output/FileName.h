#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

// A file's name is the bytes the user gave, and on Linux those need not be UTF-8. Held in a
// QString, each byte that is not part of valid UTF-8 stands as a lone surrogate of its own
// (U+DC80 + the byte), which no text holds otherwise, so that the name goes back to the same
// bytes; shown in a message, such a byte reads as a replacement mark. Windows names are
// UTF-16 already, and go to the system as they are.

// The name held for the bytes of a command line's argument.
QString NameFromBytes(QByteArrayView bytes);

// The bytes the system is given for a name.
QByteArray NameBytes(const QString &name);

// The name's folder ("." for a bare name) and its last part, as bytes.
std::pair<QByteArray, QByteArray> FolderAndLeaf(const QByteArray &name);

// The target of the symbolic link of that name, as the system reads it (relative to the
// link's folder), or empty when it is no link; always empty on Windows.
QByteArray LinkTarget(const QByteArray &name);

// The name a write reaches through symbolic links, each followed as the system follows it,
// ending at a file that is there or at a link's target not there yet. On Windows the name
// as it is: the system's own calls follow its links there.
QByteArray LinksFollowed(const QByteArray &name);
