#include "ControlPanel.h"
#include "PlaneColours.h"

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
    // However the set-up ends, whoever follows the plane is told: a fault part way leaves it
    // cleared, with no scene, and mapped as far as the new window was taken.
    struct TSettingEnds
    {
        TControl_Panel *panel;
        ~TSettingEnds() { emit panel->SettingEnded(); }
    } settingEnds{this};
    // Every field is read before anything is touched: a field that holds no number leaves
    // the plane, the scene and the kept traces exactly as they were.
    const double x1 = ReadField(EditX1);
    const double x2 = ReadField(EditX2);
    const double y1 = ReadField(EditY1);
    const double y2 = UpperY();
    const double radius = ReadField(EditR0);
    const double length = ReadField(EditDelka);
    const double pen = ReadField(EditP);
    // A roll under way cannot go back past the scene it began with.
    LetGoRollStart();
    Draw2D->SetPenMode(TPenMode::Copy);
    // Keeping what is drawn, the plane is not cleared: what it holds stays, and the new scene
    // is drawn around it. Otherwise what the plane holds goes with it, so that a fault below
    // leaves nothing to export that the plane does not show.
    if (KeepDrawn) {
        Draw2D->SettlePicture();
        emit FigureKeeping();
        StartFigureAfresh();
    } else {
        Draw2D->ClearPlane(PlaneBackground.R, PlaneBackground.G, PlaneBackground.B);
        ClearFigure();
        emit FigureCleared();
    }
    Draw2D->WinX1 = x1;
    Draw2D->WinX2 = x2;
    Draw2D->WinY1 = y1;
    Draw2D->WinY2 = y2;
    Draw2D->SetWorldWindow(Draw2D->WinX1, Draw2D->WinX2, Draw2D->WinY1, Draw2D->WinY2);
    Radius = radius;
    AbscLength = length;
    PenFactor = pen;
    // From here on every figure is drawn with the not-xor pen, so drawing it again erases it.
    Draw2D->SetPenMode(TPenMode::NotXor);
    Draw2D->PenRGB = CircleColour;
    Centre = THomPoint{0, 0, 1};
    Draw2D->SetPenWidth(2);
    Draw2D->PenCircle(Centre, Radius, Draw2D->PenRGB.R, Draw2D->PenRGB.G, Draw2D->PenRGB.B);
    RecordCircle(TCircleDrawn{Centre, Radius, Draw2D->PenRGB});
    SetUpScene();
    emit SceneSetUp();
    DrawFrame(LineStart, LineEnd, FrameColour.R, FrameColour.G, FrameColour.B, PenFactor);
    RecordStandingFrame();
    SceneSetUpDone();
    if (!Timer1->isActive() && !Paused)
        Timer1->start();
}

void TControl_Panel::Roll()
{
    // Refused, and told once until the rolls have dropped below the most again, however
    // often "Start" is pressed meanwhile.
    if (RollsRunning >= MostRollsAtOnce) {
        if (!std::exchange(ToldTooMany, true))
            ReportFault(RefusedRoll);
        return;
    }
    // However the roll ends: its last step, a fault, or the program ending.
    struct Running
    {
        TControl_Panel *panel;
        ~Running() { panel->RollEnded(); }
    } running{this};
    if (++RollsRunning == 1) {
        StopRequested = false;
        ToldInBurst.clear();
    }
    const int roll = RollsRunning;

    Draw2D->show();
    StartRoll();
    KeepRollStart(roll);
    UpdateRollActions();
    do {
        DrawRollFrame();
        WaitTick();
        // Only "Exit" and closing the plane hide it: the program is ending.
        if (!Draw2D->isVisible())
            return;
        TakeRollStep();
        if (RollStart.roll == roll)
            ++RollStart.frame;
    } while (RollGoesOn() && !StopRequested);
    DrawFrame(NextStart, NextEnd, FrameColour.R, FrameColour.G, FrameColour.B, PenFactor);
    RecordStandingFrame();
}

void TControl_Panel::RollReported()
{
    // Rolls nested in one another meet a fault one after the other, each as it gets the
    // thread back: the same fault is told once for them all, not in a box for each.
    try {
        Roll();
    } catch (const std::exception &e) {
        const QString fault = QString::fromUtf8(e.what());
        if (fault != std::exchange(ToldInBurst, fault))
            ReportFault(fault);
    }
}

void TControl_Panel::StopRoll()
{
    if (RollsRunning > 0)
        StopRequested = true;
}

void TControl_Panel::RollEnded()
{
    // A pause or a stop ends with the last roll it held, so that the next one runs whole
    // and at its pace. A roll nested in another leaves nothing the other can go back to.
    if (RollStart.roll == RollsRunning)
        LetGoRollStart();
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
    const bool goesBack = Paused && CanGoBack();
    StepBackAction->setEnabled(goesBack);
    FirstFrameAction->setEnabled(goesBack);
    LastFrameAction->setEnabled(goesBack);
    StopAction->setEnabled(RollsRunning > 0);
    StartAction->setEnabled(RollsRunning == 0);
    emit RollsChanged();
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
        if (panel->WaitForEvents)
            panel->WaitForEvents();
        else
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

TWaitsByHand::TWaitsByHand(TControl_Panel &panel, std::function<void()> atWait)
    : Panel(panel), Interval(panel.Timer1->interval())
{
    // The timer keeps running, so that a wait never starts it, but never ticks.
    panel.Timer1->setInterval(24 * 3600 * 1000);
    Ticker.setInterval(0);
    QObject::connect(&Ticker, &QTimer::timeout, [atWait = std::move(atWait)] {
        atWait();
        TickFlag = true;
    });
    Ticker.start();
}

TWaitsByHand::~TWaitsByHand()
{
    Ticker.stop();
    Panel.Timer1->setInterval(Interval);
}
