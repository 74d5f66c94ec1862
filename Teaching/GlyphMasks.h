#pragma once

// The aids' texts written straight into a 32-bit image's pixels from each glyph's coverage,
// rendered by Qt once and kept. A frame's readout repaints a few figures; blending whole
// glyphs through the painter's clip costs what all of their pixels do, at every frame.

#include "StrokeRaster.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QRegion>

#include <memory>
#include <unordered_map>
#include <vector>

class TGlyphMasks
{
public:
    // The text with its baseline from `at`, in the image's pixels, drawn only within clip:
    // its glyphs side by side at the font's advances, each placed to a quarter of a pixel.
    // False, drawing nothing, where a character is not in the font itself. At a place that is
    // not a number, or lies far beyond any image, nothing is drawn.
    bool Draw(QImage &image, const QRegion &clip, QPointF at, const QString &text, const QColor &colour,
              const QFont &font);

    // Each character's advance in the font, as Draw puts them; false where a character is
    // not in the font itself, or the text is empty.
    bool Advances(const QFont &font, const QString &text, std::vector<double> &advances);

private:
    struct TGlyph
    {
        quint32 index = 0;   // 0: not in the font
        QPointF advance;
    };
    struct TMask
    {
        QPoint offset;    // of its first pixel from the pen's whole pixel
        QImage coverage;  // Format_Alpha8, trimmed to the pixels inked; null for none
    };
    struct TFace
    {
        QFont font;
        QRawFont raw;
        std::unordered_map<char16_t, TGlyph> glyphs;
        std::unordered_map<quint32, TMask> masks;   // by glyph and quarter of a pixel
        qsizetype bytes = 0;                         // the masks' images
    };

    TFace &Face(const QFont &font);
    // Whether every character of the text is in the face; its glyphs then in Glyphs.
    bool Found(TFace &face, const QString &text);
    static const TGlyph &Glyph(TFace &face, QChar c);
    static const TMask &Mask(TFace &face, quint32 glyph, int quarter);

    std::vector<std::unique_ptr<TFace>> Faces;
    // Kept between calls: a text's glyphs, where they go, and the clip's rectangles about it.
    std::vector<const TGlyph *> Glyphs;
    std::vector<TCoverageAt> Placed;
    std::vector<QRect> Near;
};
