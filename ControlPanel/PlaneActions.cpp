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

    // The plane's menu: its picture and the scene taken away, the roll, then the windows.
    const auto add = [this](const char *text, QKeySequence key, void (TControl_Panel::*handler)()) {
        auto *action = new QAction(QString::fromUtf8(text), this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        Draw2D->insertAction(Draw2D->FullScreenAction, action);
        return action;
    };
    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        Draw2D->insertAction(Draw2D->FullScreenAction, line);
    };
    add("Export drawing as SVG\u2026", QKeySequence(), &TControl_Panel::ExportSvgAs);
    add("Export pen path as CSV\u2026", QKeySequence(), &TControl_Panel::ExportCsvAs);
    separator();
    // Esc works whichever window has the focus; the keys of a lesson in front of a class work
    // while the plane is the active window.
    StopAction = add("Stop roll", QKeySequence(Qt::Key_Escape), &TControl_Panel::StopRoll);
    StopAction->setShortcutContext(Qt::ApplicationShortcut);
    PauseAction = add("Pause roll", QKeySequence(Qt::Key_Space), &TControl_Panel::PauseResume);
    StepAction = add("Step", QKeySequence(Qt::Key_Right), &TControl_Panel::StepOnce);
    separator();
    AddAidActions();
    ShowPanelAction = new QAction(QStringLiteral("Show control panel"), this);
    ShowPanelAction->setShortcut(QKeySequence(Qt::Key_F9));
    connect(ShowPanelAction, &QAction::triggered, this, &TControl_Panel::ShowPanel);
    Draw2D->addAction(ShowPanelAction);
    UpdateRollActions();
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
