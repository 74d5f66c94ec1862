#include "ControlPanel.h"
#include "Exports.h"
#include "SaveDialog.h"

#include <QAction>

namespace {

bool Reported(const QString &failure)
{
    if (!failure.isEmpty())
        ReportFault(failure);
    return failure.isEmpty();
}

} // namespace

void TControl_Panel::AddPlaneActions()
{
    // The plane reports its own failed writes here, where faults are reported.
    connect(Draw2D, &TDraw2D::Failed, this, [](const QString &message) { ReportFault(message); });

    Draw2D->addAction(QStringLiteral("Export drawing as SVG\u2026"), this, &TControl_Panel::ExportSvgAs);
    Draw2D->addAction(QStringLiteral("Export pen path as CSV\u2026"), this, &TControl_Panel::ExportCsvAs);
    auto *separator = new QAction(Draw2D);
    separator->setSeparator(true);
    Draw2D->addAction(separator);

    // Esc works whichever window has the focus; it is enabled only while a roll runs.
    StopAction = Draw2D->addAction(QStringLiteral("Stop roll"), this, &TControl_Panel::StopRoll);
    StopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    StopAction->setShortcutContext(Qt::ApplicationShortcut);
    StopAction->setEnabled(false);
}

void TControl_Panel::ExportSvgAs()
{
    const QString path = AskSaveName(Draw2D, QStringLiteral("Export drawing as SVG"),
                                     {QStringLiteral("SVG drawing (*.svg)")}, QStringLiteral("svg"));
    if (!path.isEmpty())
        ExportSvg(path);
}

void TControl_Panel::ExportCsvAs()
{
    const QString path = AskSaveName(Draw2D, QStringLiteral("Export pen path as CSV"),
                                     {QStringLiteral("CSV table (*.csv)")}, QStringLiteral("csv"));
    if (!path.isEmpty())
        ExportCsv(path);
}

bool TControl_Panel::ExportSvg(const QString &path) { return Reported(WriteSvg(path)); }
bool TControl_Panel::ExportCsv(const QString &path) { return Reported(WriteCsv(path)); }
