#include "GifWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// The most unchanged pixels between two runs of changes in a row that are coded as one run.
constexpr int MostJoined = 256;

// A picture in Format_BGR888, as the caller hands it, holds a pixel as three bytes in this order;
// any other format is read through Qt's conversion.
enum TBgrByte : int { BgrB = 0, BgrG = 1, BgrR = 2 };

int Distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

void PutWord(std::vector<std::uint8_t> &bytes, int value)
{
    bytes.push_back(std::uint8_t(value & 0xff));
    bytes.push_back(std::uint8_t(value >> 8 & 0xff));
}

void PutText(std::vector<std::uint8_t> &bytes, const char *text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

} // namespace

TGifWriter::TGifWriter(QSize size, const QList<QRgb> &palette, TSink write)
    : size(size), palette(palette.mid(0, 255)), write(std::move(write)),
      previous(std::size_t(std::max(size.width(), 0)) * std::size_t(std::max(size.height(), 0)), 0)
{
    // A palette's size is a power of two; index 0 is kept for transparency.
    bits = 1;
    while ((1 << bits) < this->palette.size() + 1)
        ++bits;

    PutText(bytes, "GIF89a");
    PutWord(bytes, size.width());
    PutWord(bytes, size.height());
    bytes.push_back(std::uint8_t(0x80 | 7 << 4 | (bits - 1)));   // a global palette, 8 bits a channel
    bytes.push_back(0);   // background: index 0
    bytes.push_back(0);   // square pixels
    for (int i = 0; i < 1 << bits; ++i) {
        const QRgb c = i >= 1 && i <= this->palette.size() ? this->palette[i - 1] : qRgb(255, 255, 255);
        bytes.insert(bytes.end(), {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))});
    }
    // The application extension that makes viewers loop: count 0, for ever.
    bytes.insert(bytes.end(), {0x21, 0xff, 11});
    PutText(bytes, "NETSCAPE2.0");
    bytes.insert(bytes.end(), {3, 1, 0, 0, 0});
    Send();
}

bool TGifWriter::Send()
{
    if (error.isEmpty() && !bytes.empty()
        && !write(QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))))
        error = QStringLiteral("the GIF's bytes could not be written");
    bytes.clear();
    return error.isEmpty();
}

std::uint8_t TGifWriter::IndexOf(QRgb colour)
{
    colour |= 0xff000000;
    TCached &cached = cache[(colour * 2654435761u) >> 24];
    if (cached.index == 0 || cached.colour != colour)
        cached = TCached{colour, NearestIndex(colour)};
    return cached.index;
}

std::uint8_t TGifWriter::NearestIndex(QRgb colour) const
{
    int best = 0;
    for (int i = 1; i < palette.size(); ++i)
        if (Distance(palette[i], colour) < Distance(palette[best], colour))
            best = i;
    return std::uint8_t(best + 1);
}

void TGifWriter::AddFrame(const QImage &picture, int delay)
{
    AddFrame(picture, delay, {QRect(QPoint(0, 0), size)});
}

void TGifWriter::AddFrame(const QImage &picture, int delay, const std::vector<QRect> &mayHaveChanged)
{
    if (!error.isEmpty())
        return;
    if (picture.size() != size || palette.isEmpty()) {
        error = QStringLiteral("a picture of another size, or no palette");
        return;
    }
    const QRect whole(QPoint(0, 0), size);
    spans.clear();
    indices.clear();
    // The first picture is read whole: before it, no pixel has a colour.
    if (frameCount == 0)
        indices.reserve(previous.size());
    for (QRect area : frameCount == 0 ? std::vector<QRect>{whole} : mayHaveChanged)
        ReadSpans(picture, area & whole);
    MergeSpans();

    QRect rect;
    for (const TSpan &s : merged)
        rect |= QRect(s.left, s.y, s.right - s.left + 1, 1);
    // Nothing changed: one transparent pixel keeps the picture's place in time.
    PutFrame(rect.isEmpty() ? QRect(0, 0, 1, 1) : rect, frameCount > 0, delay);
    Send();
    // The first picture's indices are as many as its pixels; the others' are few.
    if (frameCount == 0) {
        std::vector<std::uint8_t>().swap(indices);
        std::vector<std::uint8_t>().swap(mergedIndices);
    }
    ++frameCount;
}

void TGifWriter::ReadSpans(const QImage &picture, QRect area)
{
    if (area.isEmpty())
        return;
    row.resize(std::size_t(area.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (picture.format() == QImage::Format_BGR888) {
            const uchar *from = picture.constScanLine(y) + 3 * area.left();
            for (std::size_t i = 0; i < row.size(); ++i, from += 3)
                row[i] = IndexOf(qRgb(from[BgrR], from[BgrG], from[BgrB]));
        } else {
            // Any other format as Qt converts it.
            const QImage part = picture.copy(area.left(), y, area.width(), 1).convertToFormat(QImage::Format_RGB32);
            const QRgb *from = reinterpret_cast<const QRgb *>(part.constScanLine(0));
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = IndexOf(from[i]);
        }
        const std::uint8_t *before = previous.data() + std::size_t(y) * std::size_t(size.width()) + area.left();
        if (std::memcmp(row.data(), before, row.size()) == 0)
            continue;
        std::size_t first = 0, last = row.size() - 1;
        while (row[first] == before[first])
            ++first;
        while (row[last] == before[last])
            --last;
        // Split where changes lie far apart, as they are kept apart when areas meet: the
        // runs are then the same however the areas cut the picture.
        std::size_t start = first, changed = first;
        for (std::size_t i = first + 1; i <= last + 1; ++i) {
            if (i <= last && row[i] == before[i])
                continue;
            if (i > last || i - changed - 1 > std::size_t(MostJoined)) {
                spans.push_back(TSpan{y, area.left() + int(start), area.left() + int(changed), indices.size()});
                indices.insert(indices.end(), row.begin() + std::ptrdiff_t(start), row.begin() + std::ptrdiff_t(changed) + 1);
                start = i;
            }
            changed = i;
        }
    }
}

void TGifWriter::MergeSpans()
{
    // In the order of the file, a row's runs as one where they are near: the pixels between
    // are unchanged, and may then be coded with the colour they keep. Runs far apart stay
    // apart, so that the work grows with the changes, not with the distance between them.
    const auto before = [](const TSpan &a, const TSpan &b) { return a.y != b.y ? a.y < b.y : a.left < b.left; };
    // One run a row, in order, as the first picture's: as they are.
    if (std::adjacent_find(spans.begin(), spans.end(), [](const TSpan &a, const TSpan &b) { return a.y >= b.y; })
        == spans.end()) {
        std::swap(spans, merged);
        std::swap(indices, mergedIndices);
        return;
    }
    std::sort(spans.begin(), spans.end(), before);
    merged.clear();
    mergedIndices.clear();
    const std::size_t width = std::size_t(size.width());
    for (const TSpan &s : spans) {
        const auto from = indices.begin() + std::ptrdiff_t(s.at);
        if (!merged.empty() && merged.back().y == s.y && s.left <= merged.back().right + 1 + MostJoined) {
            TSpan &last = merged.back();
            if (s.left > last.right + 1) {
                const auto kept = previous.begin() + std::ptrdiff_t(std::size_t(s.y) * width);
                mergedIndices.insert(mergedIndices.end(), kept + last.right + 1, kept + s.left);
                last.right = s.left - 1;
            }
            if (s.right > last.right) {
                mergedIndices.insert(mergedIndices.end(), from + (last.right + 1 - s.left), from + (s.right + 1 - s.left));
                last.right = s.right;
            }
            continue;
        }
        merged.push_back(TSpan{s.y, s.left, s.right, mergedIndices.size()});
        mergedIndices.insert(mergedIndices.end(), from, from + (s.right + 1 - s.left));
    }
}

void TGifWriter::PutFrame(QRect rect, bool transparent, int delay)
{
    // The graphic control extension: left in place for the next, the delay, transparency.
    delay = std::clamp(delay, 0, 65535);
    bytes.insert(bytes.end(), {0x21, 0xf9, 4, std::uint8_t(1 << 2 | (transparent ? 1 : 0))});
    PutWord(bytes, delay);
    bytes.insert(bytes.end(), {std::uint8_t(transparent ? 0 : 0xff), 0});
    bytes.push_back(0x2c);
    PutWord(bytes, rect.left());
    PutWord(bytes, rect.top());
    PutWord(bytes, rect.width());
    PutWord(bytes, rect.height());
    bytes.push_back(0);   // the global palette, rows in order

    if (!transparent) {
        Code(rect, mergedIndices.data(), false, bytes);
        // The colour most of the first picture has is the background of the others.
        std::uint64_t many[256] = {};
        for (std::uint8_t index : mergedIndices)
            ++many[index];
        background = std::uint8_t(std::max_element(many, many + 256) - many);
    } else {
        // An unchanged pixel may be transparent or keep its colour. Of two ways to choose,
        // the one that meets fewer runs of a colour is coded: its codes are fewer and
        // longer. The background is read between the runs only where they fill the
        // rectangle well.
        const std::uint64_t lookedUp = lzw.PixelsLookedUp();
        Symbols(TUnchanged::Transparent);
        counts.changed += std::uint64_t(symbols.size() - std::size_t(std::count(symbols.begin(), symbols.end(), 0)));
        Symbols(TUnchanged::Runs);
        bool opaqueBackground = false;
        if (std::uint64_t(rect.width()) * std::uint64_t(rect.height()) <= 8 * mergedIndices.size() + 4096) {
            const std::size_t runs = Runs(rect, symbols.data(), false);
            std::swap(symbols, spare);
            Symbols(TUnchanged::Background);
            opaqueBackground = Runs(rect, symbols.data(), true) < runs;
            if (!opaqueBackground)
                std::swap(symbols, spare);
        }
        Code(rect, symbols.data(), opaqueBackground, bytes);
        counts.stored += std::uint64_t(rect.width()) * std::uint64_t(rect.height());
        counts.lookedUp += lzw.PixelsLookedUp() - lookedUp;
    }
    // The picture before the next is this one.
    const std::size_t width = std::size_t(size.width());
    for (const TSpan &s : merged)
        std::memcpy(previous.data() + std::size_t(s.y) * width + std::size_t(s.left), mergedIndices.data() + s.at,
                    std::size_t(s.right - s.left + 1));
}

void TGifWriter::Symbols(TUnchanged unchanged)
{
    symbols.resize(mergedIndices.size());
    const std::size_t width = std::size_t(size.width());
    for (const TSpan &s : merged) {
        const std::size_t n = std::size_t(s.right - s.left + 1);
        const std::uint8_t *now = mergedIndices.data() + s.at;
        const std::uint8_t *was = previous.data() + std::size_t(s.y) * width + std::size_t(s.left);
        std::uint8_t *to = symbols.data() + s.at;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = now[i] != was[i] || (unchanged == TUnchanged::Background && now[i] == background) ? now[i] : 0;
        if (unchanged != TUnchanged::Runs)
            continue;
        // A run of one colour that a changed pixel of that colour begins or ends is coded
        // whole, from each side.
        std::uint8_t run = 0;
        const auto extend = [&](std::size_t i) {
            if (now[i] != was[i])
                run = now[i];
            else if (now[i] == run)
                to[i] = run;
            else
                run = 0;
        };
        for (std::size_t i = 0; i < n; ++i)
            extend(i);
        run = 0;
        for (std::size_t i = n; i-- > 0;)
            extend(i);
    }
}

namespace {

// Counts the runs of one symbol a coding would meet: fewer, shorter codes.
struct TRunCount
{
    std::uint8_t last;
    std::size_t runs = 0;
    void Put(std::uint8_t symbol)
    {
        runs += symbol != last ? 1 : 0;
        last = symbol;
    }
    void PutRun(std::uint8_t index, std::size_t count)
    {
        if (count > 0)
            Put(index);
    }
};

} // namespace

template <class TCoder>
void TGifWriter::Traverse(QRect rect, const std::uint8_t *coded, bool opaqueBackground, TCoder &coder) const
{
    // Between the runs every pixel is unchanged: transparent, or the background where it
    // is the background. Runs of either are coded as one count.
    const std::size_t width = std::size_t(size.width());
    const auto between = [&](int y, int from, int end) {
        if (end <= from)
            return;
        if (!opaqueBackground) {
            coder.PutRun(0, std::size_t(end - from));
            return;
        }
        const std::uint8_t *p = previous.data() + std::size_t(y) * width;
        for (int x = from; x < end;) {
            const int start = x;
            while (x < end && p[x] == background)
                ++x;
            coder.PutRun(background, std::size_t(x - start));
            const int other = x;
            while (x < end && p[x] != background)
                ++x;
            coder.PutRun(0, std::size_t(x - other));
        }
    };
    int x = rect.left(), y = rect.top();
    for (const TSpan &s : merged) {
        for (; y < s.y; ++y, x = rect.left())
            between(y, x, rect.right() + 1);
        between(y, x, s.left);
        // Inside a run too, each run of one symbol goes as one count.
        const std::uint8_t *p = coded + s.at, *end = p + (s.right - s.left + 1);
        while (p < end) {
            const std::uint8_t *q = p + 1;
            while (q < end && *q == *p)
                ++q;
            coder.PutRun(*p, std::size_t(q - p));
            p = q;
        }
        x = s.right + 1;
    }
    for (; y <= rect.bottom(); ++y, x = rect.left())
        between(y, x, rect.right() + 1);
}

std::size_t TGifWriter::Runs(QRect rect, const std::uint8_t *coded, bool opaqueBackground) const
{
    const std::uint8_t runIndex = opaqueBackground ? background : 0;
    TRunCount count{runIndex};
    Traverse(rect, coded, opaqueBackground, count);
    return count.runs;
}

void TGifWriter::Code(QRect rect, const std::uint8_t *coded, bool opaqueBackground, std::vector<std::uint8_t> &to)
{
    // The codes start as narrow as the indices this picture uses allow: most use a few.
    std::uint8_t highest = opaqueBackground ? background : 0;
    for (const TSpan &s : merged)
        for (int i = 0; i <= s.right - s.left; ++i)
            highest = std::max(highest, coded[s.at + std::size_t(i)]);
    int used = 2;
    while (highest >> used != 0)
        ++used;
    lzw.Begin(used, &to);
    Traverse(rect, coded, opaqueBackground, lzw);
    lzw.End();
}

bool TGifWriter::Finish()
{
    if (!error.isEmpty())
        return false;
    bytes.push_back(0x3b);
    return Send();
}
