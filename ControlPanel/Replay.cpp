#include "ControlPanel.h"

#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>

void TControl_Panel::KeepRollStart(int roll)
{
    RollStart.roll = 0;
    RollStart.frame = 0;
    // Counted as the roll will count them, from the start StartRoll has just made.
    const double frames = StepsInRoll(AbscLength);
    if (!(frames <= double(MostFramesReplayed)))
        return;
    Draw2D->KeepPlane(RollStart.plane);
    RollStart.scene = KeepScene();
    RollStart.last = qint64(frames) - 1;
    RollStart.roll = roll;
}

void TControl_Panel::LetGoRollStart()
{
    if (RollStart.roll == 0)
        return;
    RollStart.roll = 0;
    UpdateRollActions();
}

bool TControl_Panel::CanGoBack() const
{
    return RollStart.roll > 0 && RollStart.roll == RollsRunning && Draw2D->CanPutBack(RollStart.plane);
}

qint64 TControl_Panel::FrameAsked() const
{
    return std::min(RollStart.frame + StepsAsked, RollStart.last);
}

void TControl_Panel::StepBack()
{
    if (Paused && CanGoBack())
        GoToFrame(std::max(FrameAsked() - 1, qint64(0)));
}

void TControl_Panel::ToFirstFrame()
{
    if (Paused && CanGoBack())
        GoToFrame(0);
}

void TControl_Panel::ToLastFrame()
{
    if (Paused && CanGoBack())
        GoToFrame(RollStart.last);
}

void TControl_Panel::GoToFrame(qint64 frame)
{
    // The steps asked for and not yet taken are part of the way there.
    StepsAsked = 0;
    if (frame == RollStart.frame)
        return;
    {
        // Only the frame arrived at is shown, and told to whoever follows the frames.
        const QSignalBlocker quiet(this);
        Draw2D->HoldPicture(true);
        const auto show = qScopeGuard([] { Draw2D->HoldPicture(false); });
        // Back: the roll runs again from where it began, as it ran then.
        if (frame < RollStart.frame) {
            Draw2D->PutBackPlane(RollStart.plane);
            PutBackScene(RollStart.scene);
            RollStart.frame = 0;
            DrawRollFrame();
        }
        // The roll's own steps between its waits, without waiting.
        for (; RollStart.frame < frame; ++RollStart.frame) {
            TakeRollStep();
            DrawRollFrame();
        }
    }
    emit FrameDrawn();
}
