#include "Program.h"
#include "AidsOnPlane.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "ExploreOnPlane.h"
#include "ExportActions.h"
#include "FaultReport.h"
#include "GearsLesson.h"
#include "Headless.h"
#include "LessonFiles.h"
#include "Messages.h"
#include "NumberText.h"
#include "PausedMark.h"
#include "Platform.h"
#include "Progress.h"
#include "SaveFile.h"

#include <QAction>
#include <QApplication>

#include <cstdio>

TTeachingAids *AttachAdditions(TControl_Panel &panel)
{
    TTeachingAids *aids = AttachTeachingAids(panel);
    TExplore *explore = AttachExplore(panel);
    // Keeping traces changes nothing until the next "Setting": say so at once.
    QObject::connect(aids->KeepTracesAction, &QAction::triggered, explore, [explore](bool on) {
        explore->ShowNote(on ? QStringLiteral("Traces will be kept: each \"Setting\" now draws beside the figures before")
                             : QStringLiteral("Traces will not be kept: the next \"Setting\" clears the plane"));
    });
    AttachGearsLesson(panel);
    AttachExports(panel, aids);
    // Told once the resizing that caused it is over, not from within it.
    QObject::connect(Draw2D, &TDraw2D::PictureLimited, &panel, [](const QString &note) { ReportFault(note); },
                     Qt::QueuedConnection);
    AttachPausedMark(panel);
    return aids;
}

int RunProgram(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("involute"));
    QCoreApplication::setApplicationVersion(QStringLiteral(INVOLUTE_VERSION));
    UseParentConsole();
    HoldStandardOutput();
    InstallMessageFilter();
    TCommandLine line;
    {
        // Read before the window system is opened, so that --help, --version and bad
        // input are answered on a machine with no display, and no window opens for them.
        QCoreApplication probe(argc, argv);
        line = ParseCommandLine(ProgramArguments(argc, argv));
    }
    const bool rollAtOnce = SceneFromPlatform(&line);
    switch (line.kind) {
    case TCommandLine::TKind::Help:
    case TCommandLine::TKind::Version:
        // Written as any output is, so that a write that fails (a full disk) is told.
        if (const QString failed = SaveFile(QStringLiteral("-"), line.text.toLocal8Bit()); !failed.isEmpty()) {
            PrintFileFailure(failed);
            return 1;
        }
        return 0;
    case TCommandLine::TKind::BadInput:
        std::fprintf(stderr, "%s\n", qPrintable(ControlsMarked(line.text)));
        return 2;
    case TCommandLine::TKind::Render:
        // Only files are made: no display is needed, and none is used.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        UseSystemFontsHeadless();
        break;
    case TCommandLine::TKind::Run:
        if (!DisplayNamed()) {
            ReportNoDisplay();
            return 1;
        }
        OpeningDisplay(true);
        break;
    }

    QApplication app(argc, argv);
    OpeningDisplay(false);
    if (line.kind == TCommandLine::TKind::Render && line.lesson) {
        // The lesson's files need neither the panel nor the plane.
        TLessonFiles files;
        files.png = line.job.png;
        files.svg = line.job.svg;
        files.csv = line.job.csv;
        files.gif = line.job.gif;
        files.side = line.job.size;
        // A frame every 40 ms at the fastest speed, 400 ms at the slowest, as in the window.
        files.delay = 4 * (11 - (line.speed ? line.speed : 10));
        return RenderLesson(LessonFor(line.lessonRequest, line.lessonRadius), files);
    }
    // No display name is set: Qt would append it to every window title ("Control panel —
    // Involute"). The desktop file name ties the windows to the menu entry on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.involute.Involute"));
    TControl_Panel panel;
    TTeachingAids *aids = AttachAdditions(panel);
    const QString fault = FillPanel(panel, *aids, line);
    if (line.kind == TCommandLine::TKind::Render) {
        if (!fault.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(ControlsMarked(HeadlessFault(panel, QStringLiteral("set up the scene"), fault))));
            return 1;
        }
        double frames = 0;
        QString refused = RefuseLongRender(panel, line.job, &frames);
        if (refused.isEmpty())
            refused = RefuseTooFine(panel, line.job);
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(ControlsMarked(refused)));
            return 2;
        }
        TProgress progress(qint64(frames), StderrIsTerminal());
        line.job.progress = [&progress](qint64 done, bool finished) { progress.Tell(done, finished); };
        return RenderHeadless(panel, aids, line.job);
    }
    if (line.lesson)
        Draw2D->findChild<TGearsLesson *>()->Open(LessonFor(line.lessonRequest, line.lessonRadius));
    FitToPlatform(panel, rollAtOnce);
    if (!fault.isEmpty())
        ReportFault(fault.chopped(1));
    return app.exec();
}
