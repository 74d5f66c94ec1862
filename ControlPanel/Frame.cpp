/*
 * Draws the segment, its pen arm and the next piece of trace; a roll alternates DrawRollFrame,
 * which prepares a step, with TakeRollStep, which commits it.
 */
#include "ControlPanel.h"
#include "PlaneColours.h"

void DrawFrame(THomPoint A, THomPoint B, uchar Red, uchar Green, uchar Blue, double P)
{
    const THomPoint pen = PenPoint(A, B, P);
    Draw2D->SetPenWidth(2);
    Draw2D->PenLine(A, B, Red, Green, Blue);
    Draw2D->PenLine(A, pen, Red, Green, Blue);
    Draw2D->SetPenWidth(1);

    CurPen = pen;
    RecordFrame(TSegmentFrame{A, B, CurPen});
    // Joins the last frame's pen point to this one, so PrevPen must be set before a scene's first
    // frame.
    Draw2D->WorldPixelLine(PrevPen, CurPen, TraceRGB.R, TraceRGB.G, TraceRGB.B);
    PrevPen = CurPen;
    if (Control_Panel)
        emit Control_Panel->FrameDrawn();
}

void DrawRollFrame()
{
    DrawFrame(LineStart, LineEnd, FrameColour.R, FrameColour.G, FrameColour.B, PenFactor);
    StepScene(Draw2D->StepMatrix);
}

void TakeRollStep()
{
    // Drawn again unchanged, the not-xor lines erase themselves, so this must come before
    // CommitStep.
    DrawFrame(LineStart, LineEnd, FrameColour.R, FrameColour.G, FrameColour.B, PenFactor);
    CommitStep();
}
