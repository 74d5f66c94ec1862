#include "ControlPanel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

bool TickFlag = false;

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
    } while (RollGoesOn());
    DrawFrame(NextStart, NextEnd, 0, 200, 0, PenFactor);
}

void WaitTick()
{
    // Every control stays live while we wait; between events the thread sleeps. Only a
    // running timer ends the wait, so a roll never waits on one that was never started.
    if (!Control_Panel->Timer1->isActive())
        Control_Panel->Timer1->start();
    TickFlag = false;
    while (!TickFlag && Draw2D->isVisible())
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
