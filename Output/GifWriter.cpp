#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// Format_BGR888, the plane's bitmap, holds a pixel as three bytes in this order.
enum TBgrByte : int { BgrB = 0, BgrG = 1, BgrR = 2 };

int Append(GifFileType *gif, const GifByteType *data, int length)
{
    const auto &write = *static_cast<const TGifWriter::TSink *>(gif->UserData);
    return write(QByteArrayView(reinterpret_cast<const char *>(data), length)) ? length : 0;
}

int Distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

} // namespace

TGifWriter::TGifWriter(QSize size, const QList<QRgb> &palette, TSink write)
    : size(size), palette(palette.mid(0, 255)), write(std::move(write)),
      current(size, QImage::Format_RGB32), previous(size, QImage::Format_RGB32),
      line(std::size_t(std::max(size.width(), 1)))
{
    currentBits = current.bits();
    previousBits = previous.bits();
    stride = current.bytesPerLine();
    int code = 0;
    gif = EGifOpen(&this->write, Append, &code);
    if (!gif) {
        error = QString::fromLatin1(GifErrorString(code));
        return;
    }
    EGifSetGifVersion(gif, true);

    // A palette's size is a power of two; index 0 is kept for transparency.
    int entries = 2;
    while (entries < this->palette.size() + 1)
        entries *= 2;
    std::vector<GifColorType> colours(std::size_t(entries), GifColorType{255, 255, 255});
    for (qsizetype i = 0; i < this->palette.size(); ++i) {
        const QRgb c = this->palette[i];
        colours[std::size_t(i) + 1] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    ColorMapObject *map = GifMakeMapObject(entries, colours.data());
    const bool described = map && Check(EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map));
    GifFreeMapObject(map);
    if (!described)
        return;

    // The application extension that makes viewers loop: count 0, for ever.
    const GifByteType loop[] = {1, 0, 0};
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE))
        && Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"))
        && Check(EGifPutExtensionBlock(gif, 3, loop))
        && Check(EGifPutExtensionTrailer(gif));
}

TGifWriter::~TGifWriter()
{
    if (gif)
        EGifCloseFile(gif, nullptr);
}

bool TGifWriter::Check(int result)
{
    if (result == GIF_OK)
        return true;
    if (error.isEmpty())
        error = QString::fromLatin1(GifErrorString(gif ? gif->Error : 0));
    return false;
}

std::uint8_t TGifWriter::NearestIndex(QRgb colour)
{
    int best = 0;
    for (int i = 1; i < palette.size(); ++i)
        if (Distance(palette[i], colour) < Distance(palette[best], colour))
            best = i;
    lastColour = colour;
    lastIndex = std::uint8_t(best + 1);
    return lastIndex;
}

void TGifWriter::ReadRow(const QImage &picture, int y, int left, int right)
{
    QRgb *to = CurrentRow(y);
    if (picture.format() == QImage::Format_BGR888) {
        const uchar *from = picture.constScanLine(y) + 3 * left;
        for (int x = left; x <= right; ++x, from += 3)
            to[x] = qRgb(from[BgrR], from[BgrG], from[BgrB]);
        return;
    }
    // Any other format as Qt converts it.
    const QImage part = picture.copy(left, y, right - left + 1, 1).convertToFormat(QImage::Format_RGB32);
    std::memcpy(to + left, part.constScanLine(0), std::size_t(right - left + 1) * sizeof(QRgb));
}

void TGifWriter::AddFrame(const QImage &picture, int delay)
{
    AddFrame(picture, delay, {QRect(QPoint(0, 0), size)});
}

void TGifWriter::AddFrame(const QImage &picture, int delay, const std::vector<QRect> &mayHaveChanged)
{
    if (!error.isEmpty() || !gif || picture.size() != size || palette.isEmpty()) {
        if (error.isEmpty())
            error = QStringLiteral("a picture of another size, or no palette");
        return;
    }
    const QRect whole(QPoint(0, 0), size);
    if (frameCount == 0) {
        for (int y = 0; y < size.height(); ++y)
            ReadRow(picture, y, 0, size.width() - 1);
        PutRect(whole, false, delay);
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(PreviousRow(y), CurrentRow(y), std::size_t(size.width()) * sizeof(QRgb));
        ++frameCount;
        return;
    }

    // The rectangle of the rows and columns that changed.
    QRect changed;
    for (QRect area : mayHaveChanged) {
        area &= whole;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            ReadRow(picture, y, area.left(), area.right());
            const QRgb *now = CurrentRow(y);
            const QRgb *before = PreviousRow(y);
            if (std::memcmp(now + area.left(), before + area.left(), std::size_t(area.width()) * sizeof(QRgb)) == 0)
                continue;
            int left = area.left(), right = area.right();
            while (now[left] == before[left])
                ++left;
            while (now[right] == before[right])
                --right;
            changed |= QRect(left, y, right - left + 1, 1);
        }
    }
    // Nothing changed: one transparent pixel keeps the picture's place in time.
    PutRect(changed.isEmpty() ? QRect(0, 0, 1, 1) : changed, true, delay);

    // The picture before the next is this one.
    for (QRect area : mayHaveChanged) {
        area &= whole;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(PreviousRow(y) + area.left(), CurrentRow(y) + area.left(),
                        std::size_t(area.width()) * sizeof(QRgb));
    }
    ++frameCount;
}

void TGifWriter::PutRect(QRect rect, bool transparentUnchanged, int delay)
{
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, std::clamp(delay, 0, 65535), transparentUnchanged ? 0 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (!Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension))
        || !Check(EGifPutImageDesc(gif, rect.left(), rect.top(), rect.width(), rect.height(), false, nullptr)))
        return;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb *now = CurrentRow(y);
        const QRgb *before = transparentUnchanged ? PreviousRow(y) : nullptr;
        for (int x = rect.left(); x <= rect.right(); ++x)
            line[std::size_t(x - rect.left())] = before && now[x] == before[x] ? 0 : IndexOf(now[x]);
        if (!Check(EGifPutLine(gif, line.data(), rect.width())))
            return;
    }
}

bool TGifWriter::Finish()
{
    if (!gif)
        return false;
    int code = 0;
    const bool closed = EGifCloseFile(gif, &code) == GIF_OK;
    gif = nullptr;
    if (!closed && error.isEmpty())
        error = QString::fromLatin1(GifErrorString(code));
    return error.isEmpty();
}
