#pragma once

#include <QString>

// Whether two names lead to one file as the system sees it: through a relative path, a
// symbolic link or a hard link. Names of files not there yet are the same when they name the
// same folder, its links resolved, and the same name in it.
bool SameFile(const QString &a, const QString &b);
