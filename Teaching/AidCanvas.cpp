#include "AidCanvas.h"

#include "StrokeRaster.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QPen Stroke(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The glyphs of a text side by side at the font's advances without shaping, and those
// advances; false where the text is empty or the font lacks one of its characters (such a
// text is laid out as usual).
bool UnshapedGlyphs(const QRawFont &font, const QString &text, QList<quint32> &glyphs, QList<QPointF> &advances)
{
    glyphs = font.isValid() ? font.glyphIndexesForString(text) : QList<quint32>();
    if (glyphs.isEmpty() || glyphs.size() != text.size() || glyphs.contains(0u))
        return false;
    advances = font.advancesForGlyphIndexes(glyphs);
    return true;
}

} // namespace

TPainterCanvas::TPainterCanvas(QPainter &painter, const QRectF &clip, TGlyphMasks *masks)
    : Painter(painter), Masks(masks ? masks : &OwnMasks)
{
    Painter.save();
    Painter.setClipRect(clip, Qt::IntersectClip);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    Painter.setBrush(Qt::NoBrush);
    Showing = Painter.clipRegion();
    // Strokes are written into the pixels themselves where the painter draws plainly into an
    // image of ours: Qt's stroker and rasteriser work through the whole shape whatever the
    // clip, where a frame shows a few pixels of it.
    QPaintEngine *engine = Painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = Painter.deviceTransform();
    if (device && device->devType() == QInternal::Image && t.type() <= QTransform::TxTranslate
        && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy())
        && Painter.compositionMode() == QPainter::CompositionMode_SourceOver && Painter.opacity() == 1) {
        auto *image = static_cast<QImage *>(device);
        if (StrokableImage(*image) && image->isDetached()) {
            Pixels = image;
            Origin = QPoint(int(t.dx()), int(t.dy()));
            PixelsShowing = Showing.translated(Origin) & image->rect();
        }
    }
}

bool TPainterCanvas::Shows(const QRectF &area) const
{
    // A pixel more about it for antialiasing.
    return !area.isEmpty() && Showing.intersects(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

TPainterCanvas::~TPainterCanvas()
{
    Painter.restore();
}

void TPainterCanvas::Line(QPointF from, QPointF to, const QColor &colour, double width)
{
    if (Pixels) {
        const QPointF ends[2] = {from + Origin, to + Origin};
        StrokePolyline(*Pixels, PixelsShowing, ends, 2, width, colour, Scratch);
        return;
    }
    Painter.setPen(Stroke(colour, width));
    Painter.drawLine(from, to);
}

void TPainterCanvas::Polyline(const QPolygonF &points, const QColor &colour, double width)
{
    if (Pixels) {
        StrokePolyline(*Pixels, PixelsShowing, points.translated(Origin).constData(), points.size(), width, colour,
                       Scratch);
        return;
    }
    // Joined mitred, which at the few degrees an arc's chords turn by is the round join to a
    // thousandth of a pixel, and strokes in a fraction of its time.
    QPen pen = Stroke(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    Painter.setPen(pen);
    // A long polyline of which a repaint shows a little, as the highlighted arc about its
    // moving end: only the runs of segments that come near what is shown are stroked, one
    // segment more each side so that every join shown is made as in the whole line. A pixel's
    // coverage comes from the edges about it, so what shows is the same. The runs go in one
    // path, filled once, as the whole line is: where they overlap (an arc's two ends when it
    // has come full circle) they are covered once, not twice.
    const double reach = width + 2;
    const auto near = [&](qsizetype i) {
        const QRectF around = QRectF(points[i], points[i + 1]).normalized().adjusted(-reach, -reach, reach, reach);
        return Showing.intersects(around.toAlignedRect());
    };
    std::vector<std::pair<qsizetype, qsizetype>> runs;   // first and last point of each
    const qsizetype segments = points.size() - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        if (!near(i))
            continue;
        qsizetype end = i + 1;
        while (end < segments && near(end))
            ++end;
        runs.emplace_back(std::max<qsizetype>(0, i - 1), std::min(segments, end + 1));
        i = end;
    }
    if (runs.empty())
        return;
    // A line that ends where it began (as the stroker tells) is stroked closed, joined there:
    // its runs through that point are one.
    const bool closed = qFuzzyCompare(points.first().x(), points.last().x())
        && qFuzzyCompare(points.first().y(), points.last().y());
    QPainterPath path;
    if (runs.size() > 1 && runs.front().first == 0 && runs.back().second == segments && closed) {
        path.moveTo(points[runs.back().first]);
        for (qsizetype k = runs.back().first + 1; k <= segments; ++k)
            path.lineTo(points[k]);
        for (qsizetype k = 1; k <= runs.front().second; ++k)
            path.lineTo(points[k]);
        runs.pop_back();
        runs.erase(runs.begin());
    }
    for (const auto &[from, to] : runs) {
        path.moveTo(points[from]);
        for (qsizetype k = from + 1; k <= to; ++k)
            path.lineTo(points[k]);
    }
    Painter.drawPath(path);
}

void TPainterCanvas::Circle(QPointF centre, double radius, const QColor &colour, double width)
{
    if (Pixels) {
        StrokeCircle(*Pixels, PixelsShowing, centre + Origin, radius, width, colour);
        return;
    }
    // The ring between two circles, filled: the same shape as the stroke, without the stroker.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(centre, radius + width / 2, radius + width / 2);
    if (radius > width / 2)
        ring.addEllipse(centre, radius - width / 2, radius - width / 2);
    Painter.fillPath(ring, colour);
}

void TPainterCanvas::Box(const QRectF &box, double corner, const QColor &fill, const QColor &frame, double frameWidth)
{
    if (Pixels) {
        FillRoundedBox(*Pixels, PixelsShowing, box.translated(Origin), corner, fill, frame, frameWidth);
        return;
    }
    // Where a repaint shows only the inside, clear of the frame and the rounded corners (the
    // readout's numbers changing), the box is its fill alone: every pixel there is covered
    // whole.
    const QRect inBox = (Showing & box.toAlignedRect()).boundingRect();
    const double edge = frameWidth / 2 + 1, round = corner + 1;
    if (!inBox.isEmpty() && (box.adjusted(edge, round, -edge, -round).contains(QRectF(inBox))
                             || box.adjusted(round, edge, -round, -edge).contains(QRectF(inBox)))) {
        Painter.fillRect(inBox, fill);
        return;
    }
    Painter.setPen(frameWidth > 0 ? QPen(frame, frameWidth) : QPen(Qt::NoPen));
    Painter.setBrush(fill);
    Painter.drawRoundedRect(box, corner, corner);
    Painter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Text(QPointF at, const QString &text, const QColor &colour, const QFont &font)
{
    if (Pixels && Masks->Draw(*Pixels, PixelsShowing, at + Origin, text, colour, font))
        return;
    Painter.setPen(colour);
    // The aids' texts are Latin, digits, φ and a few signs, all in the font itself: their
    // glyphs go side by side at the font's advances, as laid-out text without shaping puts
    // them, without laying out text at every paint. A character the font lacks takes the
    // long way, to a font that has it.
    const QRawFont raw = QRawFont::fromFont(font);
    QList<quint32> glyphs;
    QList<QPointF> advances;
    if (!UnshapedGlyphs(raw, text, glyphs, advances)) {
        Painter.setFont(font);
        Painter.drawText(at, text);
        return;
    }
    // Only the glyphs whose ink comes into what is shown: a repaint of a readout's last
    // figures need not blend the rest of its line. Each glyph is blended on its own, at its
    // own place, so those drawn come out the same.
    QList<quint32> shownGlyphs;
    QList<QPointF> positions;
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QRectF ink = raw.boundingRect(glyphs[i]).translated(at + pen).adjusted(-2, -2, 2, 2);
        if (Showing.intersects(ink.toAlignedRect())) {
            shownGlyphs << glyphs[i];
            positions << pen;
        }
        pen += advances[i];
    }
    if (shownGlyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(shownGlyphs);
    run.setPositions(positions);
    Painter.drawGlyphRun(at, run);
}
