#pragma once

#include <QString>

// Whether two names lead to one file as the system sees it: through a relative path, a
// symbolic link or a hard link. Names of files not there yet are the same when they name the
// same folder, its links resolved, and the same name in it; a link to a file not there yet
// names its target, where a write through it creates the file. "-" is standard output: the
// same file as /dev/stdout and as whatever file standard output was sent to.
bool SameFile(const QString &a, const QString &b);

// Whether a name leads to standard output: "-" or another name of the file it is.
bool IsStandardOutput(const QString &path);
