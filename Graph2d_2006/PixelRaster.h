#pragma once

#include "HomTypes.h"

#include <QImage>

// The plane's bitmap is a QImage in Format_BGR888: three bytes a pixel at offset 3·x of its
// row, in this order.
enum TPixelByte : int { PixB = 0, PixG = 1, PixR = 2 };

// Fills every pixel with one colour, a row at a time through rowPtr.
void FillRows(QImage &image, uchar *&rowPtr, TRGB colour);

// Copies every row of from, of the image's size and format, into the image's own memory, a
// row at a time through rowPtr.
void CopyRows(const QImage &from, QImage &image, uchar *&rowPtr);

// Writes a one-pixel line from p1 to p2, both ends included, straight into the rows; rowPtr
// holds the row fetched last. A line with either end off the image is dropped whole.
// With `fixed` (Format_ARGB32, the image's size) each written pixel is also recorded there,
// opaque in its colour.
void RasterLine(QImage &image, uchar *&rowPtr, TPixelPoint p1, TPixelPoint p2, TRGB colour,
                QImage *fixed = nullptr);

// Writes back, inside area, every pixel recorded in fixed.
void RestoreFixed(QImage &image, uchar *&rowPtr, const QImage &fixed, QRect area);

// Records in fixed every pixel of the image that is not the background's colour, so that
// whatever is on the image now stays as it is.
void FixAllBut(const QImage &image, TRGB background, QImage &fixed);
// The same within one area of the image alone.
void FixAllBut(const QImage &image, TRGB background, QImage &fixed, QRect area);

// How the pen puts its colour on a pixel: over it, or as NOT (pen XOR old), which a second
// drawing undoes.
enum class TPixelOp { Copy, NotXor };

// Draws the pen's line from a to b, width pixels wide: width one-pixel lines side by side,
// offset along the minor axis. A one-pixel line has one pixel per step of its major axis,
// so the copies never share a pixel and the not-xor pen toggles each covered pixel once.
// The ends may lie anywhere in the 32-bit range: only the steps inside the image are
// visited, on exactly the pixels the whole line would have. Pixels recorded in fixed are
// left as they are.
void PenRasterLine(QImage &image, uchar *&rowPtr, const QImage &fixed, QPoint a, QPoint b,
                   int width, TRGB colour, TPixelOp op);

// The trace's line, width pixels wide, written in its colour and recorded in fixed as
// RasterLine records it. One pixel wide it is RasterLine itself; wider, it is the pen's wide
// line (PenRasterLine) over whatever was there, its pixels across each step centred on the
// exact line: an even width's extra pixel goes to the side the line passes on. Like
// RasterLine, a line with either end off the image is dropped whole.
void WideRasterLine(QImage &image, uchar *&rowPtr, TPixelPoint p1, TPixelPoint p2, int width,
                    TRGB colour, QImage &fixed);
