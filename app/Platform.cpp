#include "Platform.h"
#include "FileName.h"

#include <QCoreApplication>

#include <QString>
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WASM
#include "WebPage.h"
#endif

namespace {

bool OutputClosed = false;   // standard output had no file when the program started

} // namespace

QStringList ProgramArguments(int argc, char *argv[])
{
#if defined(Q_OS_WIN)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments();
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << NameFromBytes(argv[i]);
    return arguments;
#endif
}

bool DisplayNamed()
{
#if defined(Q_OS_WIN) || defined(Q_OS_WASM)
    return true;
#else
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void UseSystemFontsHeadless()
{
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR") && qEnvironmentVariableIsSet("WINDIR"))
        qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts")).toLocal8Bit());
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

void HoldStandardOutput()
{
#ifdef Q_OS_WIN
    // No descriptor is reused behind the program's back here; a stream with nowhere to go is
    // one the parent console could not take either.
    OutputClosed = _fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0;
#else
    OutputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1;
    if (!OutputClosed)
        return;
    // The read end of a pipe whose write end is closed: a write to it fails with EBADF, as
    // one to the closed descriptor would, and its number is taken for good.
    int ends[2];
    if (pipe(ends) != 0)
        return;
    if (ends[0] != STDOUT_FILENO) {
        dup2(ends[0], STDOUT_FILENO);
        close(ends[0]);
    }
    if (ends[1] != STDOUT_FILENO)
        close(ends[1]);
#endif
}

bool StdoutClosed() { return OutputClosed; }

bool SceneFromPlatform(TCommandLine *line)
{
#ifdef Q_OS_WASM
    return SceneFromPage(line);
#else
    Q_UNUSED(line);
    return false;
#endif
}

void FitToPlatform(TControl_Panel &panel, bool roll)
{
#ifdef Q_OS_WASM
    FitToPage(panel, roll);
#else
    Q_UNUSED(panel);
    Q_UNUSED(roll);
#endif
}
