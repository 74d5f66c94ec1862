#include "ControlPanel.h"

#include <QLineEdit>
#include <QPushButton>

// The panel's two commands from the plane's keys, for a plane that fills the screen and
// hides the panel.

void TControl_Panel::SettingFromPlane()
{
    ClickFromPlane(Button2, &TControl_Panel::CircleDraw);
}

void TControl_Panel::StartFromPlane()
{
    // From the plane a second roll is never started by accident.
    if (RollsRunning == 0)
        ClickFromPlane(Start_Button, &TControl_Panel::Roll);
}

void TControl_Panel::ClickFromPlane(QPushButton *button, void (TControl_Panel::*command)())
{
    // A click on the button would first leave a scale field being edited, and the upper y
    // would follow it; its fault is told after the command, once.
    QString held;
    QWidget *editing = focusWidget();
    if (editing == EditX1 || editing == EditX2 || editing == EditY1) {
        button->setFocus(Qt::OtherFocusReason);
        try {
            SetY2();
        } catch (const std::exception &e) {
            held = QString::fromUtf8(e.what());
        }
    }
    const int before = FaultsReported();
    Guarded([&] { (this->*command)(); });
    if (!held.isEmpty() && !(FaultsReported() > before && LastFaultReported() == held))
        ReportFault(held);
}
