#include "GifWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Format_BGR888, the plane's bitmap, holds a pixel as three bytes in this order.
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
    for (QRect area : frameCount == 0 ? std::vector<QRect>{whole} : mayHaveChanged)
        ReadSpans(picture, area & whole);
    MergeSpans();

    QRect rect;
    for (const TSpan &s : merged)
        rect |= QRect(s.left, s.y, s.right - s.left + 1, 1);
    // Nothing changed: one transparent pixel keeps the picture's place in time.
    PutFrame(rect.isEmpty() ? QRect(0, 0, 1, 1) : rect, frameCount > 0, delay);
    Send();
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
        spans.push_back(TSpan{y, area.left() + int(first), area.left() + int(last), indices.size()});
        indices.insert(indices.end(), row.begin() + std::ptrdiff_t(first), row.begin() + std::ptrdiff_t(last) + 1);
    }
}

void TGifWriter::MergeSpans()
{
    // In the order of the file, runs that overlap or touch as one: areas may overlap.
    std::sort(spans.begin(), spans.end(),
              [](const TSpan &a, const TSpan &b) { return a.y != b.y ? a.y < b.y : a.left < b.left; });
    merged.clear();
    mergedIndices.clear();
    for (const TSpan &s : spans) {
        const auto from = indices.begin() + std::ptrdiff_t(s.at);
        if (!merged.empty() && merged.back().y == s.y && s.left <= merged.back().right + 1) {
            TSpan &last = merged.back();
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

    const std::uint64_t lookedUp = lzw.PixelsLookedUp();
    lzw.Begin(std::max(bits, 2), &bytes);
    const std::size_t width = std::size_t(size.width());
    // Transparent pixels between the runs of changes are coded as one count.
    std::size_t zeros = 0;
    int x = rect.left(), y = rect.top();
    const auto skipTo = [&](int toX, int toY) {
        if (toY == y) {
            zeros += std::size_t(toX - x);
        } else {
            zeros += std::size_t(rect.right() + 1 - x) + std::size_t(toY - y - 1) * std::size_t(rect.width())
                     + std::size_t(toX - rect.left());
        }
        x = toX;
        y = toY;
    };
    for (const TSpan &s : merged) {
        skipTo(s.left, s.y);
        lzw.PutZeros(zeros);
        zeros = 0;
        const std::size_t n = std::size_t(s.right - s.left + 1);
        const std::uint8_t *now = mergedIndices.data() + s.at;
        std::uint8_t *before = previous.data() + std::size_t(s.y) * width + std::size_t(s.left);
        symbols.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool same = now[i] == before[i];
            symbols[i] = transparent && same ? 0 : now[i];
            counts.changed += transparent && !same ? 1 : 0;
        }
        lzw.Put(symbols.data(), n);
        std::memcpy(before, now, n);
        x = s.right + 1;
    }
    skipTo(rect.left(), rect.bottom() + 1);
    lzw.PutZeros(zeros);
    lzw.End();
    if (transparent) {
        counts.stored += std::uint64_t(rect.width()) * std::uint64_t(rect.height());
        counts.lookedUp += lzw.PixelsLookedUp() - lookedUp;
    }
}

bool TGifWriter::Finish()
{
    if (!error.isEmpty())
        return false;
    bytes.push_back(0x3b);
    return Send();
}
