#pragma once

#include <QString>

// What a name leads to, as the system sees it. Names are held as FileName.h describes.

// Whether two names lead to one file: through a relative path, a symbolic link, a hard link
// or a folder mounted twice. Names of files not there yet are the same when they name the
// same folder, its links resolved, and the same name in it; a link to a file not there yet
// names its target, where a write through it creates the file. "-" is standard output: the
// same file as /dev/stdout and as whatever file standard output was sent to.
bool SameFile(const QString &a, const QString &b);

// Whether a name leads to standard output: "-" or another name of the file it is.
bool IsStandardOutput(const QString &path);

// The program's own open descriptor a name leads to, or -1: 1 for "-" and for any other
// name of the file standard output is; on Linux, N for /dev/fd/N and /proc/self/fd/N. Such
// a file is written through the descriptor, where whoever opened it expects the bytes (after
// what is there already, with >>), never replaced by a new file of the name it had.
int DescriptorNamed(const QString &path);

// Whether a name leads to a terminal, where a picture's bytes would only garble the screen.
bool IsTerminal(const QString &path);
