#include "Aids.h"
#include "ControlPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <utility>

bool TickFlag = false;

namespace {

bool StopRequested = false;   // ends every running roll after the step in progress

} // namespace

void TControl_Panel::CircleDraw()
{
    Draw2D->SetPenMode(TPenMode::Copy);
    // Keeping traces side by side, the plane is not cleared: what it holds stays, and the new
    // scene is drawn around it. Otherwise what the plane holds goes with it, so that a fault
    // below leaves nothing to export that the plane does not show.
    if (KeepingTraces()) {
        Draw2D->SettlePicture();
        KeepFigure();
    } else {
        Draw2D->ClearPlane(255, 255, 255);
        ClearFigure();
    }
    Draw2D->WinX1 = ReadField(EditX1);
    Draw2D->WinX2 = ReadField(EditX2);
    Draw2D->WinY1 = ReadField(EditY1);
    Draw2D->WinY2 = UpperY();
    Draw2D->SetWorldWindow(Draw2D->WinX1, Draw2D->WinX2, Draw2D->WinY1, Draw2D->WinY2);
    Radius = ReadField(EditR0);
    AbscLength = ReadField(EditDelka);
    PenFactor = ReadField(EditP);
    // From here on every figure is drawn with the not-xor pen, so drawing it again erases it.
    Draw2D->SetPenMode(TPenMode::NotXor);
    Draw2D->PenRGB = TRGB{255, 0, 0};
    Centre = THomPoint{0, 0, 1};
    Draw2D->SetPenWidth(2);
    Draw2D->PenCircle(Centre, Radius, Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B);
    RecordCircle(TCircleDrawn{Centre, Radius, Draw2D->PenRGB});
    SetUpScene();
    DrawFrame(LineStart, LineEnd, 0, 200, 0, PenFactor);
    RecordStandingFrame();
    if (!Timer1->isActive() && !Paused)
        Timer1->start();
}

void TControl_Panel::Roll()
{
    // Refused, and told once until the rolls have dropped below the most again, however
    // often "Start" is pressed meanwhile.
    if (RollsRunning >= MostRollsAtOnce) {
        if (!std::exchange(ToldTooMany, true))
            ReportFault(QStringLiteral("Too many rolls at once"));
        return;
    }
    // However the roll ends: its last step, a fault, or the program ending.
    struct Running
    {
        TControl_Panel *panel;
        ~Running() { panel->RollEnded(); }
    } running{this};
    if (++RollsRunning == 1)
        StopRequested = false;
    UpdateRollActions();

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
    RecordStandingFrame();
}

void TControl_Panel::StopRoll()
{
    if (RollsRunning > 0)
        StopRequested = true;
}

void TControl_Panel::RollEnded()
{
    // A pause or a stop ends with the last roll it held, so that the next one runs whole
    // and at its pace.
    if (--RollsRunning < MostRollsAtOnce)
        ToldTooMany = false;
    if (RollsRunning == 0) {
        StopRequested = false;
        if (Paused)
            PauseResume();
    }
    UpdateRollActions();
}

void TControl_Panel::UpdateRollActions()
{
    PauseAction->setEnabled(RollsRunning > 0);
    PauseAction->setText(Paused ? QStringLiteral("Resume roll") : QStringLiteral("Pause roll"));
    StepAction->setEnabled(Paused);
    StopAction->setEnabled(RollsRunning > 0);
    StartAction->setEnabled(RollsRunning == 0);
}

void TControl_Panel::PauseResume()
{
    Paused = !Paused;
    StepsAsked = 0;
    if (Paused) {
        // Nothing to wake the thread for until the user acts.
        Timer1->stop();
    } else {
        // A full interval at the slider's pace before the next frame.
        Timer1->setInterval(TrackBar1->value() * 40);
        TickFlag = false;
        Timer1->start();
    }
    UpdateRollActions();
}

void TControl_Panel::StepOnce()
{
    if (Paused)
        ++StepsAsked;
}

void WaitTick()
{
    // Every control stays live while we wait; between events the thread sleeps. Only a
    // running timer ends the wait, so a roll never waits on one that was never started;
    // a paused roll waits with its timer stopped.
    TControl_Panel *panel = Control_Panel;
    if (!panel->Timer1->isActive() && !panel->Paused)
        panel->Timer1->start();
    TickFlag = false;
    for (;;) {
        // "Exit" and closing the plane hide it: the program is ending. A stop ends the
        // wait at once.
        if (!Draw2D->isVisible() || StopRequested)
            return;
        if (TickFlag && !panel->Paused)
            return;
        if (panel->StepsAsked > 0) {
            --panel->StepsAsked;
            return;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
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
