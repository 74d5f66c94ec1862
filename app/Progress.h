#pragma once

// How far a long rendering has come, on one line of the terminal.

#include <QElapsedTimer>
#include <QString>

// Whether standard error is a terminal, where someone may be watching, rather than a file or
// a pipe.
bool StderrIsTerminal();

// The line shown: the frames done of the total, and the time taken so far.
QString ProgressLine(qint64 done, qint64 total, double seconds);

// Shows the line on standard error, rewritten in place, once the work has taken a second
// and at most ten times a second; when the work is finished it is wiped, leaving the
// terminal on a clean line for what follows. Shows nothing unless shown.
class TProgress
{
public:
    TProgress(qint64 total, bool shown);
    ~TProgress() { Tell(0, true); }
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    void Tell(qint64 done, bool finished = false);

private:
    qint64 total;
    bool shown;
    QElapsedTimer clock;
    qint64 shownAt = 0;   // milliseconds, when the line was last written
    qsizetype width = 0;  // of the line written last
};
