#include "Messages.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

bool openingDisplay = false;   // the platform is being started for the windows

// Notes Qt prints about the machine rather than the program: a root user has no runtime
// folder, a headless platform lacks window-manager hints. The program's own faults and Qt's
// reports of real trouble do not start like this.
bool PlatformNoise(QtMsgType type, const QString &text)
{
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
        return false;
    return text.startsWith(QLatin1String("QStandardPaths: "))
           || text.startsWith(QLatin1String("This plugin does not support"));
}

void Filter(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (openingDisplay && (type == QtFatalMsg || text.contains(QLatin1String("could not connect to display")))) {
        if (type != QtFatalMsg)
            return;   // the fatal message that follows is the one answered
        ReportNoDisplay();
        std::_Exit(1);
    }
    if (PlatformNoise(type, text))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void ReportNoDisplay()
{
    std::fputs("involute: no display found, and the windows need one. Without a display, --png, "
               "--gif, --svg and --csv render the figure to files.\n", stderr);
}

void InstallMessageFilter()
{
    qInstallMessageHandler(Filter);
}

void OpeningDisplay(bool opening)
{
    openingDisplay = opening;
}
