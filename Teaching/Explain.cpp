#include "Explain.h"
#include "AidStyle.h"
#include "LineClip.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int MostArcPoints = 4000;

bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool Explainable(const TAidView &view)
{
    const TAidScene &s = view.scene;
    return view.Mapped() && s.ready && s.radius != 0 && std::isfinite(s.radius) && std::isfinite(s.turn)
        && std::isfinite(s.rolled) && Finite(s.centre) && Finite(s.lineStart) && Finite(s.lineEnd) && Finite(s.pen);
}

QFont ReadoutFont(const TAidView &view)
{
    QFont font;
    // Digits, Latin letters, φ and a few signs need no shaping, and a frame's readout
    // is laid out and drawn anew at every frame.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPixelSize(std::max(1, int(std::lround(AidStyle::ReadoutFont * view.Scale()))));
    return font;
}

// Where the readout's text starts, right of the swatch that ties R·φ to the highlight.
double SwatchRoom(const TAidView &view) { return 18 * view.Scale(); }

// A device rectangle that holds a polygon drawn with a pen of the given width.
QRectF Reach(const QPolygonF &points, double width)
{
    return points.boundingRect().adjusted(-width, -width, width, width);
}

// The picture and a margin about it: what is drawn of the explanation lies in here, so that
// the painter never meets coordinates millions of pixels away.
QRectF NearPicture(const TAidView &view)
{
    const double m = 16 * view.Scale();
    return view.shown.adjusted(-m, -m, m, m);
}

// The part of a line inside a rectangle, or a null line.
QLineF Clipped(QLineF line, const QRectF &r)
{
    return ClipLine(line, r) ? line : QLineF();
}

// A dashed line as dashes drawn one by one, so that every canvas draws it alike: the part
// shown of a whole line, its dashes counted from the whole line's start so that they stay put
// as the part shown changes.
void DashedLine(TAidCanvas &canvas, const QLineF &whole, const QLineF &shown, const QColor &colour, double width,
                double dash)
{
    const double length = whole.length();
    if (!(length > 0) || !(dash > 0))
        return;
    const QPointF unit = (whole.p2() - whole.p1()) / length;
    const double from = QPointF::dotProduct(shown.p1() - whole.p1(), unit);
    const double to = QPointF::dotProduct(shown.p2() - whole.p1(), unit);
    const double lo = std::max(0.0, std::min(from, to)), hi = std::min(length, std::max(from, to));
    for (double d = std::floor(lo / (2 * dash)) * 2 * dash; d < hi; d += 2 * dash) {
        const double d0 = std::max(d, lo), d1 = std::min(d + dash, hi);
        if (d1 > d0)
            canvas.Line(whole.p1() + d0 * unit, whole.p1() + d1 * unit, colour, width);
    }
}

} // namespace

QPointF ContactPoint(const TAidScene &scene)
{
    const QPointF a = scene.lineStart, b = scene.lineEnd, o = scene.centre;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return a;
    const double t = ((o.x() - a.x()) * dx + (o.y() - a.y()) * dy) / len2;
    return QPointF(a.x() + t * dx, a.y() + t * dy);
}

QString RoundedNumber(double v, int decimals)
{
    // Past nine figures before the point a number is told by its first four and a power of
    // ten, "1.079e13": a circle of R = 1e-300 turns by 300 figures of degrees, far wider
    // than the box, and figures that far down tell nothing more.
    if (std::abs(v) >= LargestFixed) {
        const int e = int(std::floor(std::log10(std::abs(v))));
        double mantissa = std::abs(v) / std::pow(10.0, e);
        int power = e;
        if (QString::number(mantissa, 'f', 3).startsWith(QLatin1String("10"))) {   // 9.9996 rounds to 10.000
            mantissa /= 10;
            ++power;
        }
        const QString text = QString::number(mantissa, 'f', 3) + QLatin1Char('e') + QString::number(power);
        return v < 0 ? QChar(0x2212) + text : text;
    }
    // Written at every frame, three or four of them: to_chars rounds as exactly as
    // QString::number and takes a fraction of its time, where the library has it for doubles.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
    QString text = error == std::errc() ? QString::fromLatin1(digits, end - digits) : QString::number(v, 'f', decimals);
#else
    QString text = QString::number(v, 'f', decimals);
#endif
    // A typographic minus, and never a minus zero: a minus only where something shown is not
    // a nought.
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != QLatin1Char('0') && c != QLatin1Char('.'); }))
            text.prepend(QChar(0x2212));
    }
    return text;
}

namespace {

// From a full turn on, the angle as whole turns and the degrees left over ("1 turn + 12.0°"),
// split after rounding to the tenth of a degree shown, so the two never disagree; below, empty.
struct TTurns
{
    qint64 whole = 0;
    QString rest;
};

TTurns WholeTurns(double turn)
{
    const double tenths = std::nearbyint(std::abs(turn) * 1800 / Pi);
    if (!(tenths >= 3600) || tenths > 1e15)
        return {};
    const qint64 t = qint64(tenths);
    return {t / 3600, RoundedNumber(double(t % 3600) / 10, 1)};
}

QString TurnsText(double turn)
{
    const TTurns turns = WholeTurns(turn);
    if (turns.whole == 0)
        return QString();
    const QChar sign = turn < 0 ? QChar(0x2212) : QLatin1Char('+');
    return QStringLiteral(" = %1%2 %3 %4 %5%6").arg(turn < 0 ? QString(QChar(0x2212)) : QString())
        .arg(turns.whole).arg(turns.whole == 1 ? QStringLiteral("turn") : QStringLiteral("turns"))
        .arg(sign).arg(turns.rest).arg(QChar(0x00B0));
}

QString TurnsSpoken(double turn)
{
    const TTurns turns = WholeTurns(turn);
    if (turns.whole == 0)
        return QString();
    return QStringLiteral(", %1%2 %3 and %4 degrees").arg(turn < 0 ? QStringLiteral("minus ") : QString())
        .arg(turns.whole).arg(turns.whole == 1 ? QStringLiteral("turn") : QStringLiteral("turns")).arg(turns.rest);
}

// The readout's lines with its own signs, whatever the font.
QStringList TypographicLines(const TAidScene &scene)
{
    const QString phi = QString(QChar(0x03C6));
    return {
        phi + QStringLiteral(" = ") + RoundedNumber(scene.turn * 180 / Pi, 1) + QChar(0x00B0) + TurnsText(scene.turn)
            + QStringLiteral(" = ") + RoundedNumber(scene.turn, 3) + QStringLiteral(" rad"),
        QStringLiteral("R") + QChar(0x00B7) + phi + QStringLiteral(" = ") + RoundedNumber(scene.rolled, 3),
        QStringLiteral("pen (x, y) = (") + RoundedNumber(scene.exactPen.x(), 3) + QStringLiteral(", ")
            + RoundedNumber(scene.exactPen.y(), 3) + QLatin1Char(')'),
    };
}

} // namespace

TReadoutSigns SignsIn(const std::function<bool(char32_t)> &has)
{
    TReadoutSigns signs;
    if (!has(0x03C6))
        signs.phi = QStringLiteral("phi");
    if (!has(0x00B0))
        signs.degree = QStringLiteral(" deg");
    if (!has(0x2212))
        signs.minus = QStringLiteral("-");
    return signs;
}

TReadoutSigns ReadoutSigns(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    return SignsIn([&raw](char32_t c) { return raw.supportsCharacter(c); });
}

QStringList ReadoutLines(const TAidScene &scene, const TReadoutSigns &signs)
{
    QStringList lines = TypographicLines(scene);
    if (signs == TReadoutSigns())
        return lines;
    for (QString &line : lines)
        line.replace(QChar(0x03C6), signs.phi).replace(QChar(0x00B0), signs.degree).replace(QChar(0x2212), signs.minus);
    return lines;
}

QString ReadoutSpoken(const TAidScene &scene)
{
    return QStringLiteral("turned angle phi %1 degrees%2, %3 radians; rolled length R times phi %4; pen at x %5, y %6")
        .arg(RoundedNumber(scene.turn * 180 / Pi, 1), TurnsSpoken(scene.turn), RoundedNumber(scene.turn, 3),
             RoundedNumber(scene.rolled, 3), RoundedNumber(scene.exactPen.x(), 3), RoundedNumber(scene.exactPen.y(), 3));
}

namespace {

// A line with each digit a nought: as wide as the line, digits being as wide as each other,
// and the same from one frame to the next while the numbers keep their number of digits.
QString Template(QString line)
{
    for (QChar &c : line)
        if (c.isDigit())
            c = QLatin1Char('0');
    return line;
}

// The readout's size for a view, at no place yet; its lines' widths go to e. The widths of
// the frame before are taken up for lines of the same template: shaping text is slow.
QSizeF ReadoutSize(const TAidView &view, TExplanation &e, const TExplanation &previous)
{
    const double s = view.Scale();
    const QFontMetricsF metrics(e.font);
    const bool sameFont = previous.font == e.font;
    double width = 0;
    e.widths.clear();
    e.templates.clear();
    for (qsizetype i = 0; i < e.lines.size(); ++i) {
        e.templates << Template(e.lines[i]);
        const bool same = sameFont && i < previous.templates.size() && i < previous.widths.size()
            && previous.templates[i] == e.templates[i];
        e.widths << (same ? previous.widths[i] : metrics.horizontalAdvance(e.templates[i]));
        width = std::max(width, e.widths.last());
    }
    const double pad = 6 * s;
    return QSizeF(SwatchRoom(view) + width + 2 * pad, 3 * metrics.lineSpacing() + 2 * pad);
}

// Whether the highlighted pieces, the contact point or the pen come into a box.
bool Covers(const TExplanation &e, const QRectF &box, double reach, QPointF pen)
{
    const QRectF near = box.adjusted(-reach, -reach, reach, reach);
    if (near.contains(e.contact) || near.contains(pen))
        return true;
    for (const QPolygonF &run : e.arc)
        for (QPointF p : run)
            if (near.contains(p))
                return true;
    return !Clipped(e.pieceShown, near).isNull() || !Clipped(e.beyondShown, near).isNull();
}

// The arc is drawn through fixed points of its circle, at whole multiples of one step that
// divides the full turn, and through its two ends: as the roll goes on, the points already
// drawn stay where they were, and only what lies about the ends has to be drawn again.
struct TArcGrid
{
    double step = 0;     // radians: a chord that stays within an eighth of a pixel of the arc
    int perChunk = 1;    // steps in a chunk, the unit in which the arc is tested for being near the picture
};

TArcGrid ArcGridFor(const TAidView &view)
{
    const double radiusPixels = std::abs(view.scene.radius) * std::max(view.PixelsPerUnitX(), view.PixelsPerUnitY());
    // At most so many chunks a turn, and points a chunk, however far the view is zoomed.
    constexpr int MostChunks = MostArcPoints / 4, Fine = 16;
    // Chords √r pixels long leave the arc by an eighth of a pixel at most, and no chord is
    // shorter than two pixels.
    const double chord = std::max(2.0, std::sqrt(radiusPixels));
    const double wanted = std::clamp(std::ceil(2 * Pi * radiusPixels / chord), 64.0, double(MostChunks) * MostArcPoints);
    TArcGrid grid;
    if (wanted <= double(MostChunks) * Fine) {
        grid.perChunk = Fine;
        grid.step = 2 * Pi / (std::ceil(wanted / Fine) * Fine);
    } else {
        grid.perChunk = int(std::ceil(wanted / MostChunks));
        grid.step = 2 * Pi / (double(MostChunks) * grid.perChunk);
    }
    return grid;
}

// The points of the arc from one angle to another (either way round) that come near the
// picture, as runs of polyline.
QList<QPolygonF> ArcRuns(const TAidView &view, const TExplanation &e, double from, double to)
{
    QList<QPolygonF> runs;
    const double step = e.arcStep;
    if (!(step > 0) || from == to)
        return runs;
    const double radiusPixels = e.arcRadius * std::max(view.PixelsPerUnitX(), view.PixelsPerUnitY());
    const QRectF near = NearPicture(view);
    // The grid's points by their index, the same angle for the same point whatever turn the
    // index counts: the same pixels however often the contact point has gone round.
    const qint64 perTurn = qint64(std::llround(2 * Pi / step));
    const auto at = [&](double a) {
        return view.Map(QPointF(e.arcCentre.x() + e.arcRadius * std::cos(a), e.arcCentre.y() + e.arcRadius * std::sin(a)));
    };
    const auto gridAt = [&](qint64 k) { return at(double(((k % perTurn) + perTurn) % perTurn) * step); };
    const int dir = to > from ? 1 : -1;
    const double lo = std::min(from, to), hi = std::max(from, to);
    const qint64 chunk = e.arcChunk;
    // Chunks by the index of their first grid point, in the direction drawn.
    const qint64 first = qint64(std::floor(lo / step / double(chunk))), last = qint64(std::floor(hi / step / double(chunk)));
    QPolygonF run;
    for (qint64 j = dir > 0 ? first : last; dir > 0 ? j <= last : j >= first; j += dir) {
        const double c0 = std::max(lo, double(j * chunk) * step), c1 = std::min(hi, double((j + 1) * chunk) * step);
        if (!(c1 > c0))
            continue;
        // A chunk's end is a grid point, or an end of the arc.
        const auto end = [&](double a, qint64 k) { return a == double(k) * step ? gridAt(k) : at(a); };
        const QPointF p0 = end(c0, j * chunk), p1 = end(c1, (j + 1) * chunk);
        const QPointF p = dir > 0 ? p0 : p1, q = dir > 0 ? p1 : p0;
        // The arc between two points bulges from their chord by its sagitta at most.
        const double bulge = radiusPixels * (1 - std::cos((c1 - c0) / 2)) + 1;
        if (!QRectF(p, q).normalized().adjusted(-bulge, -bulge, bulge, bulge).intersects(near)) {
            if (run.size() > 1)
                runs << run;
            run.clear();
            continue;
        }
        if (run.isEmpty())
            run << p;
        // The grid points strictly inside, then the chunk's far end.
        const qint64 k0 = j * chunk, k1 = (j + 1) * chunk;
        for (qint64 k = dir > 0 ? k0 + 1 : k1 - 1; dir > 0 ? k < k1 : k > k0; k += dir) {
            const double a = double(k) * step;
            if (a > c0 && a < c1)
                run << gridAt(k);
        }
        run << q;
    }
    if (run.size() > 1)
        runs << run;
    return runs;
}

// The geometry of the explanation, all but the readout's place.
TExplanation Geometry(const TAidView &view)
{
    TExplanation e;
    if (!Explainable(view))
        return e;
    const TAidScene &scene = view.scene;
    e.shown = true;
    const QPointF c = ContactPoint(scene);
    e.contact = view.Map(c);

    // The contact point runs counter-clockwise as φ grows (clockwise for a negative φ): the
    // arc rolled so far ends at the contact point, and began φ before it.
    const double r = std::abs(scene.radius);
    const double theta = std::atan2(c.y() - scene.centre.y(), c.x() - scene.centre.x());
    const double turn = std::clamp(scene.turn, -2 * Pi, 2 * Pi);
    const TArcGrid grid = ArcGridFor(view);
    e.arcCentre = scene.centre;
    e.arcRadius = r;
    e.arcStep = grid.step;
    e.arcChunk = grid.perChunk;
    e.arcFrom = theta - turn;
    e.arcTo = theta;
    e.arc = ArcRuns(view, e, e.arcFrom, e.arcTo);
    const QRectF near = NearPicture(view);
    // The piece as long as that arc: the first end lies on the involute, so its distance
    // along the line to the contact point is R·φ. Past the segment's second end it is no
    // longer segment.
    const QPointF a = scene.lineStart, b = scene.lineEnd;
    const double len2 = QPointF::dotProduct(b - a, b - a);
    const double t = len2 > 0 ? QPointF::dotProduct(c - a, b - a) / len2 : 0;
    if (t > 0)
        e.piece = QLineF(view.Map(a), view.Map(t > 1 ? b : c));
    if (t > 1 || t < 0)
        e.beyond = QLineF(view.Map(t > 1 ? b : a), e.contact);
    e.pieceShown = Clipped(e.piece, near);
    e.beyondShown = Clipped(e.beyond, near);
    e.lines = ReadoutLines(scene);
    return e;
}

} // namespace

TExplanation ExplanationOf(const TAidView &view, const TExplanation &previous)
{
    TExplanation e = Geometry(view);
    if (!e.shown)
        return e;
    // The previous frame's font has its glyphs looked up already.
    const QFont font = ReadoutFont(view);
    const bool sameFont = previous.font == font;
    e.font = sameFont ? previous.font : font;
    e.signs = sameFont ? previous.signs : ReadoutSigns(font);
    if (e.signs != TReadoutSigns())
        e.lines = ReadoutLines(view.scene, e.signs);
    // In the top left corner, unless what it explains passes there: then in the first other
    // corner that leaves it all in sight.
    const double s = view.Scale();
    const QSizeF size = ReadoutSize(view, e, previous);
    const double m = AidStyle::Margin * s;
    const QRectF &shown = view.shown;
    const QPointF corners[] = {shown.topLeft() + QPointF(m, m),
                               QPointF(shown.right() - m - size.width(), shown.top() + m),
                               QPointF(shown.left() + m, shown.bottom() - m - size.height()),
                               QPointF(shown.right() - m - size.width(), shown.bottom() - m - size.height())};
    const double reach = (AidStyle::HighlightWidth + AidStyle::ContactRadius) * s;
    const QPointF pen = view.Map(view.scene.pen);
    e.readout = QRectF(corners[0], size);
    for (QPointF corner : corners)
        if (!Covers(e, QRectF(corner, size), reach, pen)) {
            e.readout = QRectF(corner, size);
            break;
        }
    return e;
}

QRectF ReadoutBox(const TAidView &view)
{
    return ExplanationOf(view).readout;
}

QList<QRectF> ExplanationAreas(const TAidView &view, const TExplanation &e)
{
    QList<QRectF> areas;
    if (!e.shown)
        return areas;
    const double s = view.Scale();
    const double reach = (AidStyle::HighlightWidth + AidStyle::ContactRadius + AidStyle::ContactWidth) * s + 2;
    const auto add = [&](const QRectF &area) {
        const QRectF on = area & view.shown;
        if (!on.isEmpty())
            areas << on;
    };
    constexpr int Chunk = 16;   // arc points, about 30 pixels, to a rectangle
    for (const QPolygonF &run : e.arc)
        for (qsizetype i = 0; i + 1 < run.size(); i += Chunk)
            add(Reach(run.mid(i, Chunk + 1), reach));
    for (const QLineF &line : {e.pieceShown, e.beyondShown}) {
        if (line.isNull())
            continue;
        const int pieces = std::clamp(int(line.length() / 32), 1, 64);
        for (int i = 0; i < pieces; ++i)
            add(Reach(QPolygonF{line.pointAt(double(i) / pieces), line.pointAt(double(i + 1) / pieces)}, reach));
    }
    add(QRectF(e.contact, QSizeF()).adjusted(-reach, -reach, reach, reach));
    add(e.readout.adjusted(-2, -2, 2, 2));
    return areas;
}

namespace {

bool Near(QPointF p, QPointF q) { return std::abs(p.x() - q.x()) < 1e-6 && std::abs(p.y() - q.y()) < 1e-6; }
bool Near(const QLineF &a, const QLineF &b) { return a.isNull() == b.isNull() && Near(a.p1(), b.p1()) && Near(a.p2(), b.p2()); }

} // namespace

QList<QRectF> ExplanationChanges(const TAidView &view, const TExplanation &was, const TExplanation &is,
                                 TGlyphMasks &glyphs)
{
    if (!was.shown || !is.shown || was.arcCentre != is.arcCentre || was.arcRadius != is.arcRadius
        || was.arcStep != is.arcStep || was.arcChunk != is.arcChunk || was.lines.size() != is.lines.size())
        return ExplanationAreas(view, was) + ExplanationAreas(view, is);
    QList<QRectF> areas;
    const double s = view.Scale();
    // Half a stroke and the antialiasing's pixel about the highlights, the ring's outer edge
    // about the contact point.
    const double reach = AidStyle::HighlightWidth * s / 2 + 2;
    const double ring = (AidStyle::ContactRadius + AidStyle::ContactWidth / 2) * s + 2;
    const auto add = [&](const QRectF &area) {
        const QRectF on = area & view.shown;
        if (!on.isEmpty())
            areas << on;
    };
    constexpr int Chunk = 16;
    const auto addRuns = [&](const QList<QPolygonF> &runs) {
        for (const QPolygonF &run : runs)
            for (qsizetype i = 0; i + 1 < run.size(); i += Chunk)
                add(Reach(run.mid(i, Chunk + 1), reach));
    };
    // A rectangle about two, where it is not much larger than both: the fewer rectangles a
    // repaint has, the fewer the window system's requests.
    const auto addTogether = [&](const QRectF &a, const QRectF &b) {
        const QRectF both = a | b;
        if (both.width() * both.height() <= 1.5 * (a.width() * a.height() + b.width() * b.height())) {
            add(both);
        } else {
            add(a);
            add(b);
        }
    };
    // A line where it was and where it is, in pieces of some 32 pixels, each piece of the one
    // with the same piece of the other.
    const auto addLines = [&](const QLineF &old, const QLineF &now) {
        const int pieces = std::clamp(int(std::max(old.length(), now.length()) / 32), 1, 64);
        const auto piece = [&](const QLineF &line, int i) {
            return line.isNull() ? QRectF()
                                 : Reach(QPolygonF{line.pointAt(double(i) / pieces), line.pointAt(double(i + 1) / pieces)}, reach);
        };
        for (int i = 0; i < pieces; ++i) {
            const QRectF a = piece(old, i), b = piece(now, i);
            if (a.isNull() || b.isNull())
                add(a.isNull() ? b : a);
            else
                addTogether(a, b);
        }
    };

    // The arc: between two frames its points stay on the same grid, so only what lies about
    // its ends, where one frame's arc stops and the other's goes on, is drawn differently.
    const double step = is.arcStep;
    const bool arcWas = was.arcFrom != was.arcTo && was.arcStep > 0, arcIs = is.arcFrom != is.arcTo && is.arcStep > 0;
    if (arcWas && arcIs && (was.arcTo > was.arcFrom) == (is.arcTo > is.arcFrom)) {
        // The same angles on the same turn: the contact point's angle may have passed ±π.
        const double shift = 2 * Pi * std::nearbyint((is.arcTo - was.arcTo) / (2 * Pi));
        const double wasFrom = was.arcFrom + shift, wasTo = was.arcTo + shift;
        const double lo = std::min({wasFrom, wasTo, is.arcFrom, is.arcTo}), hi = std::max({wasFrom, wasTo, is.arcFrom, is.arcTo});
        for (const auto &[a, b] : {std::pair(wasFrom, is.arcFrom), std::pair(wasTo, is.arcTo)})
            if (std::abs(a - b) > 1e-9)
                addRuns(ArcRuns(view, is, std::max(lo, std::min(a, b) - step), std::min(hi, std::max(a, b) + step)));
    } else {
        addRuns(was.arc);
        addRuns(is.arc);
    }
    if (!Near(was.contact, is.contact))
        addTogether(QRectF(was.contact, QSizeF()).adjusted(-ring, -ring, ring, ring),
                    QRectF(is.contact, QSizeF()).adjusted(-ring, -ring, ring, ring));
    if (!Near(was.pieceShown, is.pieceShown))
        addLines(was.pieceShown, is.pieceShown);
    // A dashed piece's dashes are counted from its start, which moves with the segment.
    if (!Near(was.beyond, is.beyond) || !Near(was.beyondShown, is.beyondShown))
        addLines(was.beyondShown, is.beyondShown);

    // The readout: in a box that stayed, only the characters that changed. A box that only
    // grew or shrank to the right, as a number gains a figure or a sign, is drawn anew about
    // its two right edges: to the left of its rounded corners the frame and the fill are
    // what they were.
    const QRectF &r0 = was.readout, &r1 = is.readout;
    if (r0.left() != r1.left() || r0.top() != r1.top() || r0.height() != r1.height()) {
        add(r0.adjusted(-2, -2, 2, 2));
        add(r1.adjusted(-2, -2, 2, 2));
        return areas;
    }
    if (r0.right() != r1.right()) {
        const double corner = (AidStyle::BoxCorner + AidStyle::FrameWidth) * s + 3;
        add(QRectF(QPointF(std::min(r0.right(), r1.right()) - corner, r1.top() - 2),
                   QPointF(std::max(r0.right(), r1.right()) + 2, r1.bottom() + 2)));
    }
    const QFontMetricsF metrics(is.font);
    const double pad = 6 * s;
    const double left = is.readout.left() + pad + SwatchRoom(view);
    // Glyphs may reach a little past their advance: a margin each side.
    const double margin = 3 * s;
    std::vector<double> advancesA, advancesB;
    for (qsizetype i = 0; i < is.lines.size(); ++i) {
        const QString &a = was.lines[i], &b = is.lines[i];
        if (a == b)
            continue;
        const double top = is.readout.top() + pad + double(i) * metrics.lineSpacing();
        const auto addSpan = [&](double from, double to) {
            add(QRectF(QPointF(from - margin, top - 1), QPointF(to + margin, top + metrics.lineSpacing() + 1)) & is.readout);
        };
        // The characters that changed, where they stand in either line: the text is put at
        // the characters' advances without shaping, so one that stayed where it was is drawn
        // the same. Changes a few pixels apart go as one span.
        if (!glyphs.Advances(is.font, a, advancesA) || !glyphs.Advances(is.font, b, advancesB)) {
            // Laid out as usual: the whole line.
            addSpan(left, left + std::max(was.widths.value(i), is.widths.value(i)));
            continue;
        }
        double xa = left, xb = left, from = 0, to = 0;
        bool open = false;
        for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k) {
            const double wa = k < a.size() ? advancesA[std::size_t(k)] : 0;
            const double wb = k < b.size() ? advancesB[std::size_t(k)] : 0;
            if (k >= a.size() || k >= b.size() || a[k] != b[k] || xa != xb) {
                const double l = std::min(xa, xb), r = std::max(xa + wa, xb + wb);
                if (open && l - to > 2 * margin) {
                    addSpan(from, to);
                    open = false;
                }
                from = open ? from : l;
                to = open ? std::max(to, r) : r;
                open = true;
            }
            xa += wa;
            xb += wb;
        }
        if (open)
            addSpan(from, to);
    }
    return areas;
}

void DrawExplanation(TAidCanvas &canvas, const TAidView &view, const TExplanation &e)
{
    if (!e.shown)
        return;
    const double s = view.Scale();
    const double width = AidStyle::HighlightWidth * s;
    const auto shows = [&](QPointF a, QPointF b) { return canvas.Shows(QRectF(a, b).normalized().adjusted(-width, -width, width, width)); };
    // A ring about the contact point, under the highlights, which meet there and show whole.
    const double ring = (AidStyle::ContactRadius + AidStyle::ContactWidth) * s;
    if (NearPicture(view).contains(e.contact) && canvas.Shows(QRectF(e.contact, QSizeF()).adjusted(-ring, -ring, ring, ring)))
        canvas.Circle(e.contact, AidStyle::ContactRadius * s, AidStyle::Contact(), AidStyle::ContactWidth * s);
    if (view.scene.turn != 0)
        for (const QPolygonF &run : e.arc)
            if (canvas.Shows(Reach(run, width)))
                canvas.Polyline(run, AidStyle::Highlight(), width);
    if (!e.pieceShown.isNull() && e.pieceShown.length() > 0 && shows(e.pieceShown.p1(), e.pieceShown.p2()))
        canvas.Line(e.pieceShown.p1(), e.pieceShown.p2(), AidStyle::Highlight(), width);
    if (!e.beyondShown.isNull() && e.beyondShown.length() > 0 && shows(e.beyondShown.p1(), e.beyondShown.p2()))
        DashedLine(canvas, e.beyond, e.beyondShown, AidStyle::Highlight(), width, 3 * width);

    const QRectF box = e.readout;
    if (!canvas.Shows(box.adjusted(-s, -s, s, s)))
        return;
    canvas.Box(box, AidStyle::BoxCorner * s, AidStyle::Backing(), AidStyle::Frame(), AidStyle::FrameWidth * s);
    const QFont &font = e.font;
    const QFontMetricsF metrics(font);
    const double pad = 6 * s;
    const double left = box.left() + pad + SwatchRoom(view);
    for (int i = 0; i < e.lines.size(); ++i) {
        const double top = box.top() + pad + i * metrics.lineSpacing();
        if (canvas.Shows(QRectF(box.left(), top - 2 * s, box.width(), metrics.lineSpacing() + 4 * s)))
            canvas.Text(QPointF(left, top + metrics.ascent()), e.lines[i], AidStyle::Ink(), font);
    }
    // R·φ is the length of both highlighted pieces: a swatch of their colour beside it.
    const double y = box.top() + pad + metrics.lineSpacing() + metrics.ascent() - metrics.xHeight() / 2;
    if (shows(QPointF(box.left() + pad, y), QPointF(left - 5 * s, y)))
        canvas.Line(QPointF(box.left() + pad, y), QPointF(left - 5 * s, y), AidStyle::Highlight(), width);
}
