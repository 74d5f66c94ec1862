#include "ShownPicture.h"
#include "CircleBox.h"
#include "LineClip.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Far beyond any picture, yet well inside the 32-bit pixel range: a point of the bitmap's
// range scaled up may lie past it, and a line is first cut down to it.
constexpr double Far = 1073741824.0;   // 2^30

bool Near(QPointF p) { return std::abs(p.x()) <= Far && std::abs(p.y()) <= Far; }

// Halves to even, as the bitmap's mapping rounds.
QPoint Rounded(QPointF p) { return QPoint(int(std::nearbyint(p.x())), int(std::nearbyint(p.y()))); }

// How far a wide line's pixels reach beyond the box of a piece of the exact line: the width's
// pixels lie at most half the width to one side of the line's own pixel, which lies within
// half a pixel of the exact line, whose box is rounded outwards.
int Reach(int width) { return width / 2 + 1; }

// Exactly the same point: QPointF's own == forgives small differences.
bool Same(QPointF p, QPointF q) { return p.x() == q.x() && p.y() == q.y(); }

} // namespace

bool TShownPicture::TFigure::operator==(const TFigure &o) const
{
    return kind == o.kind && Same(a, o.a) && Same(b, o.b) && width == o.width && colour == o.colour && op == o.op;
}

void TShownPicture::Reset(QSize bitmap)
{
    ++Era;
    Bitmap = bitmap;
    Background = TRGB{255, 255, 255};
    Figures.clear();
    Settled.clear();
    Pieces.clear();
    Stale = true;
    if (!Separate()) {
        Image = QImage();
        Fixed = QImage();
    }
}

bool TShownPicture::CanShowAt(QSize size) const
{
    if (size == Bitmap && Step == 0)
        return true;   // the bitmap itself
    if (size == Image.size() && !Image.isNull())
        return true;
    // Tried and let go at once: the picture asks for them again as it is drawn.
    return !NewImage(size, QImage::Format_BGR888).isNull() && !NewImage(size, QImage::Format_ARGB32).isNull();
}

bool TShownPicture::ShowAt(QSize size)
{
    if (size == Shown)
        return false;
    Shown = size;
    Stale = true;
    if (!Separate()) {
        Image = QImage();
        Fixed = QImage();
    }
    return true;
}

double TShownPicture::ScaleX() const { return Bitmap.isEmpty() ? 1.0 : double(Shown.width()) / Bitmap.width(); }
double TShownPicture::ScaleY() const { return Bitmap.isEmpty() ? 1.0 : double(Shown.height()) / Bitmap.height(); }

void TShownPicture::SetWidthStep(int step)
{
    if (step == Step)
        return;
    Step = step;
    Stale = true;
    if (!Separate()) {
        Image = QImage();
        Fixed = QImage();
    }
}

int TShownPicture::Width(int bitmapWidth) const
{
    const int grown = std::max(bitmapWidth, int(std::lround(bitmapWidth * ScaleX())));
    return std::max(1, grown + Step);
}

const QImage &TShownPicture::Picture()
{
    if (Stale && Separate())
        Redraw();
    return Image;
}

QPointF TShownPicture::Scaled(QPointF p) const
{
    return QPointF(p.x() * ScaleX(), p.y() * ScaleY());
}

bool TShownPicture::CatchUp()
{
    if (!Separate())
        return false;
    if (Held) {
        Stale = true;
        return false;
    }
    if (Stale) {
        // The record already holds the call being made: drawing it afresh includes it.
        Redraw();
        return false;
    }
    return !Image.isNull();
}

void TShownPicture::Redraw()
{
    Stale = false;
    if (Image.size() != Shown) {
        Image = NewImage(Shown, QImage::Format_BGR888);
        Fixed = NewImage(Shown, QImage::Format_ARGB32);
        if (Image.isNull() || Fixed.isNull()) {   // no memory for a picture this large
            Image = QImage();
            Fixed = QImage();
            return;
        }
    }
    // Filled by the image itself, many times faster than pixel by pixel; the bitmap is filled
    // row by row, as its clearing must be.
    Image.fill(QColor(Background.R, Background.G, Background.B));
    Fixed.fill(0);
    Redrawing = true;
    for (const std::vector<TFigure> &settled : Settled) {
        for (const TFigure &figure : settled)
            DrawFigure(figure);
        FixFigures(settled);
    }
    for (const TFigure &figure : Figures)
        DrawFigure(figure);
    for (std::size_t i = 0; i < Pieces.size(); ++i)
        DrawPiece(Pieces[i], i > 0 ? &Pieces[i - 1] : nullptr);
    Redrawing = false;
}

void TShownPicture::Mark(const QRect &area)
{
    if (!Redrawing && Changed && !area.isEmpty())
        Changed(area);
}

void TShownPicture::Clear(TRGB colour)
{
    ++Era;
    Background = colour;
    Figures.clear();
    Settled.clear();
    Pieces.clear();
    if (!CatchUp())
        return;
    Image.fill(QColor(colour.R, colour.G, colour.B));
    Fixed.fill(0);
    Mark(Image.rect());
}

void TShownPicture::Settle()
{
    ++Era;
    // The trace's pieces are fixed already, whenever drawn: only the figures need settling.
    Settled.push_back(std::move(Figures));
    Figures.clear();
    if (CatchUp())
        FixFigures(Settled.back());
}

void TShownPicture::FixFigures(const std::vector<TFigure> &figures)
{
    // Off the figures standing, the picture is the background or fixed already: a figure
    // erased has given back every pixel it took. So only where they lie is looked at, and a
    // settling costs what drawing them did, not a pass over the whole picture.
    for (const TFigure &figure : figures) {
        QRect areas[MostLineAreas];
        const int n = Areas(figure, areas);
        for (int i = 0; i < n; ++i)
            FixAllBut(Image, Background, Fixed, areas[i]);
    }
}

void TShownPicture::Keep(TKept &kept) const
{
    // Assigned, not made anew: a record kept again keeps its room.
    kept.figures = Figures;
    kept.pieces = Pieces.size();
    kept.era = Era;
}

bool TShownPicture::CanPutBack(const TKept &kept) const
{
    return kept.era == Era && kept.pieces <= Pieces.size();
}

void TShownPicture::PutBack(const TKept &kept)
{
    if (!CanPutBack(kept))
        return;
    Figures = kept.figures;
    Pieces.resize(kept.pieces);
    Stale = true;
}

std::size_t TShownPicture::FigureCount() const
{
    std::size_t n = Figures.size();
    for (const std::vector<TFigure> &settled : Settled)
        n += settled.size();
    return n;
}

void TShownPicture::Record(const TFigure &figure)
{
    // Drawn again with the not-xor pen, a figure undoes its last drawing, unless the copy pen
    // has drawn since: then both stay.
    if (figure.op == TPixelOp::NotXor) {
        for (std::size_t i = Figures.size(); i-- > 0;) {
            if (Figures[i].op != TPixelOp::NotXor)
                break;
            if (Figures[i] == figure) {
                Figures.erase(Figures.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
    Figures.push_back(figure);
}

void TShownPicture::Line(QPointF a, QPointF b, int width, TRGB colour, TPixelOp op)
{
    const TFigure figure{TKind::Line, a, b, width, colour, op};
    Record(figure);
    if (CatchUp())
        DrawFigure(figure);
}

void TShownPicture::Circle(QPointF corner1, QPointF corner2, int width, TRGB colour, TPixelOp op)
{
    const TFigure figure{TKind::Circle, corner1, corner2, width, colour, op};
    Record(figure);
    if (CatchUp())
        DrawFigure(figure);
}

void TShownPicture::Trace(QPointF a, QPointF b, TRGB colour)
{
    // A piece with an end this far off the bitmap is off the picture at every size, and is
    // never drawn; a piece just drawn is not drawn again.
    const QRectF reach(-Bitmap.width(), -Bitmap.height(), 3.0 * Bitmap.width(), 3.0 * Bitmap.height());
    if (!reach.contains(a) || !reach.contains(b))
        return;
    const TPiece piece{a, b, colour};
    if (!Pieces.empty() && Same(Pieces.back().a, a) && Same(Pieces.back().b, b) && Pieces.back().colour == colour)
        return;
    Pieces.push_back(piece);
    if (CatchUp())
        DrawPiece(piece, Pieces.size() > 1 ? &Pieces[Pieces.size() - 2] : nullptr);
}

bool TShownPicture::LineEnds(const TFigure &figure, QPoint &pa, QPoint &pb) const
{
    QPointF a = Scaled(figure.a), b = Scaled(figure.b);
    if (!Near(a) || !Near(b)) {
        QLineF line(a, b);
        if (!ClipLine(line, QRectF(-Far, -Far, 2 * Far, 2 * Far)))
            return false;
        a = line.p1();
        b = line.p2();
    }
    pa = Rounded(a);
    pb = Rounded(b);
    return true;
}

// The circle is drawn in the box given by two corners, each kept within the far range.
namespace {

QRectF FarCircleBox(QPointF a, QPointF b)
{
    const auto clamp = [](QPointF p) { return QPointF(std::clamp(p.x(), -Far, Far), std::clamp(p.y(), -Far, Far)); };
    return CircleBox(Rounded(clamp(a)), Rounded(clamp(b)));
}

} // namespace

int TShownPicture::Areas(const TFigure &figure, QRect (&areas)[MostLineAreas]) const
{
    const int width = Width(figure.width);
    if (figure.kind == TKind::Line) {
        QPoint pa, pb;
        if (!LineEnds(figure, pa, pb))
            return 0;
        const int n = LineAreas(pa, pb, Reach(width), Image.size(), areas);
        for (int i = 0; i < n; ++i)
            areas[i] &= Image.rect();
        return n;
    }
    areas[0] = CircleReach(FarCircleBox(Scaled(figure.a), Scaled(figure.b)), width, Image.rect());
    return areas[0].isEmpty() ? 0 : 1;
}

void TShownPicture::DrawFigure(const TFigure &figure)
{
    const int width = Width(figure.width);
    QRect areas[MostLineAreas];
    if (figure.kind == TKind::Line) {
        QPoint pa, pb;
        if (!LineEnds(figure, pa, pb))
            return;
        PenRasterLine(Image, RowPtr, Fixed, pa, pb, width, figure.colour, figure.op);
        const int n = Areas(figure, areas);
        for (int i = 0; i < n; ++i)
            Mark(areas[i]);
        return;
    }

    // The circle, through a canvas as the bitmap's is drawn.
    {
        QPainter canvas(&Image);
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
        canvas.setCompositionMode(figure.op == TPixelOp::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                                 : QPainter::CompositionMode_Source);
        canvas.setPen(QPen(QColor(figure.colour.R, figure.colour.G, figure.colour.B), width));
        canvas.drawEllipse(FarCircleBox(Scaled(figure.a), Scaled(figure.b)));
    }
    // The trace's pixels are kept, as on the bitmap.
    if (Areas(figure, areas) == 0)
        return;
    RestoreFixed(Image, RowPtr, Fixed, areas[0]);
    Mark(areas[0]);
}

bool TShownPicture::OnPicture(QPointF p) const
{
    const QPointF s = Scaled(p);
    return Near(s) && Image.rect().contains(Rounded(s));
}

void TShownPicture::DrawPiece(const TPiece &piece, const TPiece *previous)
{
    const int width = Width(1);
    // A dot where the piece before ended, which the roll draws as it erases each frame, adds
    // nothing to a one-pixel trace; a wider line would lay it across the trace.
    if (width > 1 && previous && Same(piece.a, piece.b) && Same(previous->b, piece.a) &&
        previous->colour == piece.colour && OnPicture(previous->a) && OnPicture(previous->b))
        return;
    const QPointF a = Scaled(piece.a), b = Scaled(piece.b);
    const QPoint pa = Rounded(a), pb = Rounded(b);
    WideRasterLine(Image, RowPtr, TPixelPoint{pa.x(), pa.y()}, TPixelPoint{pb.x(), pb.y()}, width, piece.colour, Fixed);
    QRect areas[MostLineAreas];
    const int n = LineAreas(pa, pb, Reach(width), Image.size(), areas);
    for (int i = 0; i < n; ++i)
        Mark(areas[i] & Image.rect());
}
