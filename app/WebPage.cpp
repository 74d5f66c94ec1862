#include "WebPage.h"
#include "AddressScene.h"
#include "ControlPanel.h"
#include "FaultReport.h"
#include "SaveDialog.h"
#include "SaveFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <emscripten.h>

#include <cstdio>

namespace {

// Files are made in the page's memory, whole, then handed to the browser as downloads.
const QString Downloads = QStringLiteral("/downloads");

void TellPage(const char *function, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    EM_ASM({
        const f = window[UTF8ToString($0)];
        if (typeof f === 'function')
            f(UTF8ToString($1));
    }, function, utf8.constData());
}

// The browser's event loop cannot be entered from inside a handler: the roll's wait handles
// what has come, then gives the page 10 ms, suspended by asyncify, for events and ticks.
void WaitInPage()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    emscripten_sleep(10);
}

void Offer(const QString &path)
{
    if (!path.startsWith(Downloads + QLatin1Char('/')))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray contents = file.readAll();
    file.close();
    file.remove();
    QFileDialog::saveFileContent(contents, QFileInfo(path).fileName());
}

void Ended()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    TellPage("involuteEnded", QString());
}

} // namespace

bool SceneFromPage(TCommandLine *line)
{
    const TAddressScene scene = SceneFromAddress(qEnvironmentVariable("INVOLUTE_ADDRESS"));
    *line = scene.line;
    for (const QString &note : scene.notes)
        TellPage("involuteNote", QStringLiteral("Ignored in the address: %1").arg(note));
    return scene.roll;
}

void FitToPage(TControl_Panel &panel, bool roll)
{
    // Qt shows every top-level window full screen on the web, at its first show and at every
    // show after (the roll shows the plane, F9 the panel); a dialog it shows as it stands.
    // As dialogs, these two stand side by side, where the design puts them.
    for (QWidget *window : {static_cast<QWidget *>(&panel), static_cast<QWidget *>(Draw2D)}) {
        window->setWindowFlag(Qt::Dialog);
        window->showNormal();
    }

    panel.WaitForEvents = WaitInPage;
    // "Setting", "Start" and the rest chosen from the plane's menu: run once it has closed,
    // as a roll started within the menu's loop could not wait.
    Draw2D->QueueMenuHandlers = true;
    // A roll's wait is suspended by asyncify, and a second one cannot be suspended on top of it.
    panel.MostRollsAtOnce = 1;
    panel.RefusedRoll = QStringLiteral("A roll is already running; in the browser a new one "
                                       "starts once it has ended");

    QDir().mkpath(Downloads);
    SetSaveNamer([](const QString &suggested) { return Downloads + QLatin1Char('/') + suggested; });
    SetFileWritten(Offer);

    // Every fault goes to the browser's console too, where a teacher or a test can read it.
    const TFaultSink box = SetFaultSink(nullptr);
    SetFaultSink([box](const QString &text) {
        std::fprintf(stderr, "Involute: %s\n", qPrintable(text));
        box(text);
    });

    // The plane's full screen is the browser's own, so that the page's own bars go too. Only
    // the user's own action asks for it: the browser refuses it to a page unasked.
    QObject::connect(Draw2D->FullScreenAction, &QAction::triggered, &panel, [](bool on) {
        EM_ASM({
            if ($0 && !document.fullscreenElement)
                document.documentElement.requestFullscreen().catch(() => {});
            else if (!$0 && document.fullscreenElement)
                document.exitFullscreen();
        }, on);
    });

    QObject::connect(panel.Button1, &QPushButton::clicked, &panel, Ended);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, Ended);

    // Queued, so that the roll runs in the application's own loop once the page has
    // shown both windows: there its wait can be suspended.
    if (roll)
        QMetaObject::invokeMethod(&panel, [&panel] {
            panel.Button2->click();
            panel.Start_Button->click();
        }, Qt::QueuedConnection);
}
