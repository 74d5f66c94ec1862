#pragma once

#include "HomTypes.h"
#include "ImageMemory.h"
#include "LineClip.h"
#include "PixelRaster.h"

#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

// What the plane holds, kept as it was drawn, and the picture the window shows, drawn from it
// at the size it is shown.
//
// Every drawing on the plane is recorded here in the bitmap's own pixels, unrounded: the
// colour of the last clearing, the pen's lines and circles still standing, and the trace's
// pieces. A figure drawn a second time with the not-xor pen takes its first drawing off the
// record, as it takes it off the picture, so the record stays as small as what stands. At
// f times the bitmap's size the point recorded at p lies at p·f, the same world point, so
// the record can be drawn again at any size at any moment, by the plane's own line and
// circle code. That gives exactly what the same calls made at that size from the start would
// have given: the trace's pixels are kept whatever the pen draws over them, and the not-xor
// pen's drawings undo one another in any order.
//
// At the bitmap's own size with the widths unchanged the window shows the bitmap itself and
// nothing is drawn here. At any other size the picture is drawn call by call as the bitmap
// is, and drawn afresh when its size or the widths change.
class TShownPicture
{
public:
    // A new white bitmap of this size: everything drawn is forgotten.
    void Reset(QSize bitmap);
    // Whether the memory for a picture of this size is there to be had: the bitmap's own
    // size needs none.
    bool CanShowAt(QSize size) const;
    // The size the picture is shown at; returns whether it changed.
    bool ShowAt(QSize size);
    QSize Size() const { return Shown; }
    // Shown pixels per bitmap pixel, across and down.
    double ScaleX() const;
    double ScaleY() const;
    // Whether the picture shown is drawn here rather than being the bitmap itself.
    bool Separate() const { return Shown != Bitmap || Step != 0; }

    // Pen widths: a width w of the bitmap is drawn w·f wide, rounded but never thinner than
    // w, then made wider or thinner by the step, never below one pixel.
    void SetWidthStep(int step);
    int WidthStep() const { return Step; }
    int Width(int bitmapWidth) const;

    // The picture, drawn afresh first if its size or the widths changed; when Separate().
    const QImage &Picture();
    // Called with each area of the picture that a drawing call changed. Drawing afresh calls
    // nothing: whoever changed the size or the widths repaints the whole picture.
    std::function<void(const QRect &)> Changed;

    // The drawing, in the bitmap's pixels, unrounded; each is recorded, and drawn on the
    // picture when it is separate.
    void Clear(TRGB colour);
    void Line(QPointF a, QPointF b, int width, TRGB colour, TPixelOp op);
    void Circle(QPointF corner1, QPointF corner2, int width, TRGB colour, TPixelOp op);
    void Trace(QPointF a, QPointF b, TRGB colour);
    // Everything drawn so far stays as it is: the pen's later figures go around it, as they go
    // around the trace, and none of them takes it off, until the next clearing.
    void Settle();

    // How much the record holds: figures standing (settled or not), trace pieces.
    std::size_t FigureCount() const;
    std::size_t PieceCount() const { return Pieces.size(); }

private:
    enum class TKind { Line, Circle };
    struct TFigure
    {
        TKind kind;
        QPointF a, b;
        int width;
        TRGB colour;
        TPixelOp op;
        bool operator==(const TFigure &o) const;
    };
    struct TPiece
    {
        QPointF a, b;
        TRGB colour;
    };

public:
    // The record as it stands, kept to be put back later. Between a clearing, a reset or a
    // settling and the next, drawing only adds trace pieces and adds or takes off figures, so
    // the figures are kept whole and the pieces as their count. Put back, whatever was drawn
    // since is gone from the record, and a separate picture is drawn afresh.
    struct TKept
    {
        std::vector<TFigure> figures;
        std::size_t pieces = 0;
        unsigned era = 0;
    };
    void Keep(TKept &kept) const;
    // Whether the record has been neither cleared, reset nor settled since it was kept.
    bool CanPutBack(const TKept &kept) const;
    void PutBack(const TKept &kept);
    // While held, drawing calls are recorded and not drawn: the picture is drawn afresh from
    // the record when next asked for. Cheaper than drawing many calls one by one.
    void Hold(bool held) { Held = held; }

private:

    void Record(const TFigure &figure);
    // Brings a separate picture up to the record: a stale one is drawn afresh, the call being
    // made included. Returns whether the call is still to be drawn on it.
    bool CatchUp();
    void Redraw();
    void DrawFigure(const TFigure &figure);
    bool LineEnds(const TFigure &figure, QPoint &a, QPoint &b) const;   // false: nowhere near
    int Areas(const TFigure &figure, QRect (&areas)[MostLineAreas]) const;
    void FixFigures(const std::vector<TFigure> &figures);
    void DrawPiece(const TPiece &piece, const TPiece *previous);
    bool OnPicture(QPointF p) const;   // whether a point of the bitmap falls on the picture
    void Mark(const QRect &area);
    QPointF Scaled(QPointF p) const;

    QSize Bitmap;
    QSize Shown;
    int Step = 0;
    TRGB Background{255, 255, 255};
    std::vector<TFigure> Figures;   // the pen's figures standing, in the order drawn
    std::vector<std::vector<TFigure>> Settled;   // the figures standing at each settling
    std::vector<TPiece> Pieces;     // the trace's pieces that can show at some size
    QImage Image;                   // the picture, Format_BGR888, as the bitmap
    QImage Fixed;                   // its trace pixels, as the bitmap's
    uchar *RowPtr = nullptr;
    bool Stale = true;              // Image is not the record drawn at Shown
    unsigned Era = 0;               // clearings, resets and settlings so far
    bool Redrawing = false;
    bool Held = false;
};
