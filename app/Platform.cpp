#include "Platform.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <io.h>
#else
#include <unistd.h>
#endif

bool DisplayNamed()
{
#ifdef Q_OS_WIN
    return true;
#else
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void UseParentConsole()
{
#ifdef Q_OS_WIN
    // Streams redirected to a file or a pipe already work; only those with nowhere to go
    // are pointed at the console of the program that started this one.
    const bool outNowhere = _fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0;
    const bool errNowhere = _fileno(stderr) < 0 || _get_osfhandle(_fileno(stderr)) < 0;
    if ((outNowhere || errNowhere) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (outNowhere)
            std::freopen("CONOUT$", "w", stdout);
        if (errNowhere)
            std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

bool IsTerminal(std::FILE *stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream));
#else
    return isatty(fileno(stream));
#endif
}
