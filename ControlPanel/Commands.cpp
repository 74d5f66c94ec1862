#include "ControlPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

bool TickFlag = false;

namespace {

int RollDepth = 0;            // rolls running, one inside another when "Start" is pressed again
bool StopRequested = false;   // ends every running roll after the step in progress

// Counts a roll in and out, however it ends, and keeps "Stop roll" enabled while one runs.
struct TRunningRoll
{
    explicit TRunningRoll(TControl_Panel *panel) : panel(panel)
    {
        if (RollDepth++ == 0)
            StopRequested = false;
        panel->StopAction->setEnabled(true);
    }
    ~TRunningRoll()
    {
        if (--RollDepth == 0) {
            StopRequested = false;
            panel->StopAction->setEnabled(false);
        }
    }
    TControl_Panel *panel;
};

} // namespace

void TControl_Panel::CircleDraw()
{
    Draw2D->SetPenMode(TPenMode::Copy);
    Draw2D->ClearPlane(255, 255, 255);
    Draw2D->WinX1 = ReadNumber(EditX1->text());
    Draw2D->WinX2 = ReadNumber(EditX2->text());
    Draw2D->WinY1 = ReadNumber(EditY1->text());
    Draw2D->WinY2 = ReadNumber(EditY2->text());
    Draw2D->SetWorldWindow(Draw2D->WinX1, Draw2D->WinX2, Draw2D->WinY1, Draw2D->WinY2);
    Radius = ReadNumber(EditR0->text());
    AbscLength = ReadNumber(EditDelka->text());
    PenFactor = ReadNumber(EditP->text());
    // From here on every figure is drawn with the not-xor pen, so drawing it again erases it.
    Draw2D->SetPenMode(TPenMode::NotXor);
    Draw2D->PenRGB = TRGB{255, 0, 0};
    Centre = THomPoint{0, 0, 1};
    Draw2D->SetPenWidth(2);
    Draw2D->PenCircle(Centre, Radius, Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B);
    SetUpScene();
    DrawFrame(LineStart, LineEnd, 0, 200, 0, PenFactor);
    if (!Timer1->isActive())
        Timer1->start();
}

void TControl_Panel::Roll()
{
    const TRunningRoll running(this);
    Draw2D->show();
    StartRoll();
    do {
        DrawFrame(LineStart, LineEnd, 0, 200, 0, PenFactor);
        StepScene(Draw2D->StepMatrix);
        WaitTick();
        // Only "Exit" and closing the plane hide it: the program is ending.
        if (!Draw2D->isVisible())
            return;
        DrawFrame(LineStart, LineEnd, 0, 200, 0, PenFactor);
        CommitStep();
    } while (RollGoesOn() && !StopRequested);
    DrawFrame(NextStart, NextEnd, 0, 200, 0, PenFactor);
    RecordStandingFrame(NextStart, NextEnd);
}

void TControl_Panel::StopRoll()
{
    if (RollDepth > 0)
        StopRequested = true;
}

void WaitTick()
{
    // Every control stays live while we wait; between events the thread sleeps. Only a
    // running timer ends the wait, so a roll never waits on one that was never started.
    if (!Control_Panel->Timer1->isActive())
        Control_Panel->Timer1->start();
    TickFlag = false;
    while (!TickFlag && !StopRequested && Draw2D->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TControl_Panel::Timer1Timer()
{
    // Setting the interval restarts the timer, so it is set only when the slider has moved:
    // the ticks keep their rhythm.
    const int interval = TrackBar1->value() * 40;
    if (Timer1->interval() != interval)
        Timer1->setInterval(interval);
    TickFlag = true;
}
