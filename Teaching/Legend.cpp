#include "Legend.h"
#include "AidStyle.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

QFont LegendFont(const TAidView &view)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(std::lround(AidStyle::ReadoutFont * view.Scale()))));
    return font;
}

// A value as the panel's field would show it: the fewest digits that say it.
QString Value(double v)
{
    QString text = QString::number(v, 'g', 6);
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

} // namespace

QString LegendText(const TLegendEntry &entry)
{
    return QStringLiteral("R = %1, L = %2, P = %3").arg(Value(entry.radius), Value(entry.halfLength), Value(entry.penFactor));
}

TLegendWords LegendWords(const QList<TLegendEntry> &entries)
{
    TLegendWords words;
    const auto shared = [&entries](auto value) {
        return std::all_of(entries.cbegin(), entries.cend(),
                           [&](const TLegendEntry &e) { return value(e) == value(entries.constFirst()); });
    };
    const bool r = shared([](const TLegendEntry &e) { return e.radius; });
    const bool l = shared([](const TLegendEntry &e) { return e.halfLength; });
    const bool p = shared([](const TLegendEntry &e) { return e.penFactor; });
    const bool split = entries.size() > 1 && (r || l || p) && !(r && l && p);
    QStringList title;
    if (split && r)
        title << QStringLiteral("R = ") + Value(entries.constFirst().radius);
    if (split && l)
        title << QStringLiteral("L = ") + Value(entries.constFirst().halfLength);
    if (split && p)
        title << QStringLiteral("P = ") + Value(entries.constFirst().penFactor);
    words.title = title.join(QStringLiteral(", "));
    for (const TLegendEntry &e : entries) {
        QStringList says;
        if (!split || !r)
            says << QStringLiteral("R = ") + Value(e.radius);
        if (!split || !l)
            says << QStringLiteral("L = ") + Value(e.halfLength);
        if (!split || !p)
            says << QStringLiteral("P = ") + Value(e.penFactor);
        words.lines << says.join(QStringLiteral(", "));
    }
    return words;
}

TLegend LegendOf(const TAidView &view, const QRectF &keepClear)
{
    TLegend legend;
    if (view.legend.isEmpty() || !view.Mapped())
        return legend;
    const double s = view.Scale();
    const QFontMetricsF metrics(LegendFont(view));
    const double pad = 6 * s, swatch = 22 * s, gap = 6 * s;
    const double m = AidStyle::Margin * s;
    const QRectF &shown = view.shown;
    const TLegendWords words = LegendWords(view.legend);
    legend.title = words.title;
    legend.lines = words.lines;
    const int first = legend.title.isEmpty() ? 0 : 1;
    // Hundreds of traces kept would run off the picture: the last line that fits then says
    // how many are left out.
    const qsizetype fit = std::max(1.0, std::floor((shown.height() - 2 * m - 2 * pad) / metrics.lineSpacing()) - first);
    qsizetype entries = view.legend.size();
    if (entries > fit) {
        entries = std::max<qsizetype>(fit - 1, 0);
        legend.more = QStringLiteral("+ %1 more").arg(view.legend.size() - entries);
    }
    double width = legend.more.isEmpty() ? 0 : metrics.horizontalAdvance(legend.more);
    if (!legend.title.isEmpty())
        width = std::max(width, metrics.horizontalAdvance(legend.title) - swatch - gap);
    for (qsizetype i = 0; i < entries; ++i)
        width = std::max(width, metrics.horizontalAdvance(legend.lines[i]));
    const qsizetype lines = entries + (legend.more.isEmpty() ? 0 : 1);
    const QSizeF size(2 * pad + swatch + gap + width, 2 * pad + (lines + first) * metrics.lineSpacing());

    const QPointF corners[] = {QPointF(shown.right() - m - size.width(), shown.bottom() - m - size.height()),
                               QPointF(shown.left() + m, shown.bottom() - m - size.height()),
                               QPointF(shown.right() - m - size.width(), shown.top() + m),
                               shown.topLeft() + QPointF(m, m)};
    // The figure's points a corner would hide, and whether it would meet the readout.
    qsizetype fewest = -1;
    for (QPointF corner : corners) {
        const QRectF box(corner, size);
        if (!keepClear.isEmpty() && box.adjusted(-m / 2, -m / 2, m / 2, m / 2).intersects(keepClear))
            continue;
        // Points are some pixels apart along a trace: a margin about the box catches the
        // lines between them.
        const QRectF reach = box.adjusted(-2 * m, -2 * m, 2 * m, 2 * m);
        qsizetype covered = 0;
        for (QPointF p : view.figure)
            covered += reach.contains(view.OnShown(p));
        if (fewest < 0 || covered < fewest) {
            fewest = covered;
            legend.box = box;
        }
    }
    if (legend.box.isEmpty())
        legend.box = QRectF(corners[0], size);
    legend.titleAt = QPointF(legend.box.left() + pad, legend.box.top() + pad + metrics.ascent());
    for (qsizetype i = 0; i < lines; ++i) {
        const double baseline = legend.box.top() + pad + (i + first) * metrics.lineSpacing() + metrics.ascent();
        const QPointF text(legend.box.left() + pad + swatch + gap, baseline);
        if (i == entries) {
            legend.moreAt = text;
            break;
        }
        legend.swatches << QPointF(legend.box.left() + pad, baseline - metrics.xHeight() / 2);
        legend.texts << text;
    }
    return legend;
}

void DrawLegend(TAidCanvas &canvas, const TAidView &view, const TLegend &legend)
{
    if (legend.box.isEmpty())
        return;
    const double s = view.Scale();
    if (!canvas.Shows(legend.box.adjusted(-s, -s, s, s)))
        return;
    canvas.Box(legend.box, AidStyle::BoxCorner * s, AidStyle::Backing(), AidStyle::Frame(), AidStyle::FrameWidth * s);
    const QFont font = LegendFont(view);
    if (!legend.title.isEmpty())
        canvas.Text(legend.titleAt, legend.title, AidStyle::Ink(), font);
    for (qsizetype i = 0; i < view.legend.size() && i < legend.texts.size() && i < legend.lines.size(); ++i) {
        const TLegendEntry &entry = view.legend[i];
        const QPointF at = legend.swatches[i];
        canvas.Line(at, at + QPointF(22 * s, 0), entry.colour, AidStyle::HighlightWidth * s);
        canvas.Text(legend.texts[i], legend.lines[i], AidStyle::Ink(), font);
    }
    if (!legend.more.isEmpty())
        canvas.Text(legend.moreAt, legend.more, AidStyle::Ink(), font);
}
