/*
 * Keeps one progress line on standard error: Tell times each call by the clock, has ProgressLine
 * build the text, and remembers the widest line so that later writes and the final wipe cover it.
 */
#include "Progress.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool IsTerminal(std::FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

} // namespace

bool StderrIsTerminal() { return IsTerminal(stderr); }

QString ProgressLine(qint64 done, qint64 total, double seconds)
{
    // Multiplied before dividing, so the whole percent rounds down: 199 of 200 gives 99. A total
    // of 0 gives 100.
    const qint64 percent = total > 0 ? done * 100 / total : 100;
    return QStringLiteral("involute: %1 of %2 frames (%3%), %4 s")
        .arg(done).arg(total).arg(percent).arg(seconds, 0, 'f', 1);
}

TProgress::TProgress(qint64 total, bool shown)
    : total(total), shown(shown)
{
    clock.start();
}

void TProgress::Tell(qint64 done, bool finished)
{
    if (!shown)
        return;
    if (finished) {
        // A width of 0 means no line was written, so there is nothing to wipe.
        if (width > 0)
            std::fprintf(stderr, "\r%*s\r", int(width), "");
        std::fflush(stderr);
        width = 0;
        // Silences later calls, including the one the destructor makes.
        shown = false;
        return;
    }
    const qint64 now = clock.elapsed();
    if (now < 1000 || (width > 0 && now - shownAt < 100))
        return;
    shownAt = now;
    const QString line = ProgressLine(done, total, double(now) / 1000);
    // Padded over whatever the line before left longer.
    std::fprintf(stderr, "\r%-*s", int(width), qPrintable(line));
    std::fflush(stderr);
    width = std::max(width, line.size());
}
