#include "ControlPanel.h"

#include <QAction>
#include <QLineEdit>

void TControl_Panel::AddPlaneActions()
{
    // The plane reports its menu's failures here, where faults are reported: a fault in a
    // handler, a file that could not be written.
    connect(Draw2D, &TDraw2D::Failed, this, [](const QString &message) { ReportFault(message); });

    // The plane's menu: the roll, then the windows. Each item is made by the plane, which
    // guards its handler.
    const auto add = [this](const char *text, QKeySequence key, void (TControl_Panel::*handler)(),
                            QAction *before) {
        return Draw2D->AddMenuAction(QString::fromUtf8(text), key, [this, handler] { (this->*handler)(); }, before);
    };
    QAction *const beforeFullScreen = Draw2D->FullScreenAction;
    // The panel's two commands, for a plane that fills the screen and hides the panel.
    SettingAction = add("Setting", QKeySequence(Qt::Key_S), &TControl_Panel::SettingFromPlane, beforeFullScreen);
    StartAction = add("Start", QKeySequence(Qt::Key_Return), &TControl_Panel::StartFromPlane, beforeFullScreen);
    StartAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Esc works whichever window has the focus; the keys of a lesson in front of a class work
    // while the plane is the active window.
    StopAction = add("Stop roll", QKeySequence(Qt::Key_Escape), &TControl_Panel::StopRoll, beforeFullScreen);
    StopAction->setShortcutContext(Qt::ApplicationShortcut);
    // Space pauses a roll whichever window has the focus, a focused "Start" included: a
    // second roll is started only by a deliberate click. Held down, it pauses once.
    PauseAction = add("Pause roll", QKeySequence(Qt::Key_Space), &TControl_Panel::PauseResume, beforeFullScreen);
    PauseAction->setShortcutContext(Qt::ApplicationShortcut);
    PauseAction->setAutoRepeat(false);
    StepAction = add("Step", QKeySequence(Qt::Key_Right), &TControl_Panel::StepOnce, beforeFullScreen);
    StepBackAction = add("Step back", QKeySequence(Qt::Key_Left), &TControl_Panel::StepBack, beforeFullScreen);
    FirstFrameAction = add("First frame", QKeySequence(Qt::Key_Home), &TControl_Panel::ToFirstFrame, beforeFullScreen);
    LastFrameAction = add("Last frame", QKeySequence(Qt::Key_End), &TControl_Panel::ToLastFrame, beforeFullScreen);
    Draw2D->AddMenuSeparator(beforeFullScreen);
    ShowPanelAction = add("Show control panel", QKeySequence(Qt::Key_F9), &TControl_Panel::ShowPanel, nullptr);
    UpdateRollActions();
}

QLineEdit *TControl_Panel::Field(TField field) const
{
    switch (field) {
    case TField::X1: return EditX1;
    case TField::X2: return EditX2;
    case TField::Y1: return EditY1;
    case TField::Y2: return EditY2;
    case TField::R: return EditR0;
    case TField::L: return EditDelka;
    case TField::P: return EditP;
    }
    return nullptr;
}
