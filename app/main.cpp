#include "ControlPanel.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("involute"));
    QCoreApplication::setApplicationVersion(QStringLiteral(INVOLUTE_VERSION));
    {
        // --help and --version answer on a machine with no display: they are read with a
        // core application, before the window system is opened. Anything else waits for
        // the GUI application, which first takes out Qt's own options (-platform, ...).
        QCoreApplication probe(argc, argv);
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral(
            "A segment rolling without slipping around a circle, tracing the involute."));
        parser.addHelpOption();
        parser.addVersionOption();
        const bool answered = parser.parse(QCoreApplication::arguments())
            && (parser.isSet(QStringLiteral("version")) || parser.isSet(QStringLiteral("help"))
                || parser.isSet(QStringLiteral("help-all")));
        if (answered)
            parser.process(probe);   // prints the answer and exits
    }
    QApplication app(argc, argv);
    // No display name is set: Qt would append it to every window title ("Control panel —
    // Involute"). The desktop file name ties the windows to the menu entry on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.involute.Involute"));
    TControl_Panel panel;
    return app.exec();
}
