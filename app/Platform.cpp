#include "Platform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#include <io.h>
#endif
#ifdef Q_OS_WASM
#include "WebPage.h"
#endif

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
