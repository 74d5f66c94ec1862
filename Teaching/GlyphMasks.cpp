#include "GlyphMasks.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Enough for the few fonts and sizes the aids use at once; past it the oldest are let go, as
// when the picture is resized and every size changes.
constexpr std::size_t MostFaces = 8;
constexpr qsizetype MostBytes = 8 << 20;   // a face's masks, some thousands of glyphs at 2160

} // namespace

TGlyphMasks::TFace &TGlyphMasks::Face(const QFont &font)
{
    for (const auto &face : Faces)
        if (face->font == font)
            return *face;
    if (Faces.size() >= MostFaces)
        Faces.erase(Faces.begin());
    auto face = std::make_unique<TFace>();
    face->font = font;
    face->raw = QRawFont::fromFont(font);
    Faces.push_back(std::move(face));
    return *Faces.back();
}

const TGlyphMasks::TGlyph &TGlyphMasks::Glyph(TFace &face, QChar c)
{
    const auto found = face.glyphs.find(c.unicode());
    if (found != face.glyphs.end())
        return found->second;
    TGlyph glyph;
    int count = 1;
    // A half of a surrogate pair is no character of its own.
    if (face.raw.isValid() && !c.isSurrogate() && face.raw.glyphIndexesForChars(&c, 1, &glyph.index, &count)
        && count == 1 && glyph.index != 0)
        glyph.advance = face.raw.advancesForGlyphIndexes(QList<quint32>{glyph.index}).value(0);
    else
        glyph.index = 0;
    return face.glyphs.emplace(c.unicode(), glyph).first->second;
}

const TGlyphMasks::TMask &TGlyphMasks::Mask(TFace &face, quint32 glyph, int quarter)
{
    const quint32 key = glyph << 2 | quint32(quarter);
    if (const auto found = face.masks.find(key); found != face.masks.end())
        return found->second;
    TMask mask;
    const QRectF ink = face.raw.boundingRect(glyph);
    if (!ink.isEmpty() && std::isfinite(ink.width() + ink.height()) && ink.width() < 4096 && ink.height() < 4096) {
        // Drawn by Qt with a margin all round, antialiased as the painter draws text.
        const int ox = 3 - int(std::floor(ink.left())), oy = 3 - int(std::floor(ink.top()));
        QImage drawn(int(std::ceil(ink.right())) + ox + 3, int(std::ceil(ink.bottom())) + oy + 3, QImage::Format_Alpha8);
        drawn.fill(0);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setPen(Qt::black);
            QGlyphRun run;
            run.setRawFont(face.raw);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF()});
            painter.drawGlyphRun(QPointF(ox + quarter / 4.0, oy), run);
        }
        QRect inked;
        for (int y = 0; y < drawn.height(); ++y) {
            const uchar *row = drawn.constScanLine(y);
            for (int x = 0; x < drawn.width(); ++x)
                if (row[x])
                    inked |= QRect(x, y, 1, 1);
        }
        if (!inked.isEmpty()) {
            mask.offset = inked.topLeft() - QPoint(ox, oy);
            mask.coverage = drawn.copy(inked);
            face.bytes += mask.coverage.sizeInBytes();
        }
    }
    return face.masks.emplace(key, std::move(mask)).first->second;
}

bool TGlyphMasks::Found(TFace &face, const QString &text)
{
    Glyphs.clear();
    for (const QChar c : text) {
        const TGlyph &glyph = Glyph(face, c);
        if (glyph.index == 0)
            return false;
        Glyphs.push_back(&glyph);
    }
    return !text.isEmpty();
}

bool TGlyphMasks::Advances(const QFont &font, const QString &text, std::vector<double> &advances)
{
    advances.clear();
    if (!Found(Face(font), text))
        return false;
    for (const TGlyph *glyph : Glyphs)
        advances.push_back(glyph->advance.x());
    return true;
}

bool TGlyphMasks::Draw(QImage &image, const QRegion &clip, QPointF at, const QString &text, const QColor &colour,
                       const QFont &font)
{
    TFace &face = Face(font);
    if (!Found(face, text))
        return false;
    // A place beyond reckoning, or beyond any image, shows nothing.
    if (!(std::abs(at.x()) < 1e9 && std::abs(at.y()) < 1e9))
        return true;
    // Let go of the masks between texts, never while one is placed: those placed are used
    // below.
    if (face.bytes > MostBytes) {
        face.masks.clear();
        face.bytes = 0;
    }
    // Each glyph's mask where it goes: its pen at the font's advances from `at` (summed as the
    // readout's repaint sums them), to the nearest quarter of a pixel across, the baseline to
    // the nearest whole pixel.
    Placed.clear();
    QRect inked;
    const int baseline = int(std::floor(at.y() + 0.5));
    double pen = 0;
    for (const TGlyph *glyph : Glyphs) {
        const double x = at.x() + pen, whole = std::floor(x);
        const int quarter = int((x - whole) * 4 + 0.5);
        const TMask &mask = Mask(face, glyph->index, quarter % 4);
        if (!mask.coverage.isNull()) {
            const QPoint place = QPoint(int(whole) + quarter / 4, baseline) + mask.offset;
            Placed.push_back(TCoverageAt{place, &mask.coverage});
            inked |= QRect(place, mask.coverage.size());
        }
        pen += glyph->advance.x();
    }
    // The clip's rectangles about the line, once for all its glyphs.
    Near.clear();
    for (const QRect &r : clip)
        if (r.intersects(inked))
            Near.push_back(r);
    PutCoverage(image, Near, Placed, colour);
    return true;
}
