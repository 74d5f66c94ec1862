#include "ControlPanel.h"

void DrawFrame(THomPoint A, THomPoint B, uchar Red, uchar Green, uchar Blue, double P)
{
    const THomPoint pen = PenPoint(A, B, P);
    Draw2D->SetPenWidth(2);
    Draw2D->PenLine(A, B, Red, Green, Blue);
    Draw2D->PenLine(A, pen, Red, Green, Blue);
    Draw2D->SetPenWidth(1);

    // The trace is written after the segment and the arm, so the pass that erases them (the
    // same segment again, hence the same pen point) also toggles the trace piece written
    // between the two passes. Writing that piece again restores it to the trace colour.
    const bool erasing = pen.x == PrevPen.x && pen.y == PrevPen.y;
    CurPen = pen;
    if (!erasing)
        TraceFrom = PrevPen;
    Draw2D->WorldPixelLine(TraceFrom, CurPen, 0, 100, 0);
    PrevPen = CurPen;
}
