#include "ControlPanel.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Involute"));
    TControl_Panel panel;
    return app.exec();
}
