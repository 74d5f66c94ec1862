#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

int Append(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

int Distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

} // namespace

TGifWriter::TGifWriter(QSize size, const QList<QRgb> &palette)
    : size(size), palette(palette.mid(0, 255)), line(std::size_t(std::max(size.width(), 1)))
{
    int code = 0;
    gif = EGifOpen(&out, Append, &code);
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

std::uint8_t TGifWriter::IndexOf(QRgb colour)
{
    // Pictures hold few colours in long runs: the last one looked up is the likeliest.
    colour |= 0xff000000;
    if (colour == lastColour && lastIndex != 0)
        return lastIndex;
    int best = 0;
    for (int i = 1; i < palette.size(); ++i)
        if (Distance(palette[i], colour) < Distance(palette[best], colour))
            best = i;
    lastColour = colour;
    lastIndex = std::uint8_t(best + 1);
    return lastIndex;
}

void TGifWriter::AddFrame(const QImage &picture, int delay)
{
    if (!error.isEmpty() || !gif || picture.size() != size || palette.isEmpty()) {
        if (error.isEmpty())
            error = QStringLiteral("a picture of another size, or no palette");
        return;
    }
    const QImage current = picture.convertToFormat(QImage::Format_RGB32);
    if (previous.isNull()) {
        PutRect(current, current.rect(), false, delay);
    } else {
        // The rectangle of the rows and columns that changed.
        QRect changed;
        const int rowBytes = size.width() * 4;
        for (int y = 0; y < size.height(); ++y) {
            const auto *now = reinterpret_cast<const QRgb *>(current.constScanLine(y));
            const auto *before = reinterpret_cast<const QRgb *>(previous.constScanLine(y));
            if (std::memcmp(now, before, std::size_t(rowBytes)) == 0)
                continue;
            int left = 0, right = size.width() - 1;
            while (now[left] == before[left])
                ++left;
            while (now[right] == before[right])
                --right;
            changed |= QRect(left, y, right - left + 1, 1);
        }
        // Nothing changed: one transparent pixel keeps the picture's place in time.
        PutRect(current, changed.isEmpty() ? QRect(0, 0, 1, 1) : changed, true, delay);
    }
    previous = current;
    ++frameCount;
}

void TGifWriter::PutRect(const QImage &picture, QRect rect, bool transparentUnchanged, int delay)
{
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, std::clamp(delay, 0, 65535), transparentUnchanged ? 0 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (!Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension))
        || !Check(EGifPutImageDesc(gif, rect.left(), rect.top(), rect.width(), rect.height(), false, nullptr)))
        return;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const auto *before = transparentUnchanged ? reinterpret_cast<const QRgb *>(previous.constScanLine(y)) : nullptr;
        for (int x = rect.left(); x <= rect.right(); ++x)
            line[std::size_t(x - rect.left())] = before && now[x] == before[x] ? 0 : IndexOf(now[x]);
        if (!Check(EGifPutLine(gif, line.data(), rect.width())))
            return;
    }
}

QByteArray TGifWriter::Finish()
{
    if (!gif)
        return QByteArray();
    int code = 0;
    const bool closed = EGifCloseFile(gif, &code) == GIF_OK;
    gif = nullptr;
    if (!closed && error.isEmpty())
        error = QString::fromLatin1(GifErrorString(code));
    if (!error.isEmpty())
        return QByteArray();
    return out;
}
